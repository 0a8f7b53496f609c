/*
 * Stacks the top-aligned items, then gives the rest to client ones: in a height of 100, tops of 20
 * and 30 leave top 50, height 50.
 */
#include "vcl/logic/Align.h"

#include <algorithm>

void AlignBounds(int clientWidth, int clientHeight, std::vector<TAlignItem>& items) {
  // Top-aligned controls keep their order on screen: the one higher up first.
  std::vector<TAlignItem*> tops;
  for (auto& item : items)
    if (item.align == TAlign::alTop) tops.push_back(&item);
  // Stable, so equal tops keep their order in items.
  std::stable_sort(tops.begin(), tops.end(),
                   [](auto* a, auto* b) { return a->bounds.top < b->bounds.top; });
  int used = 0;
  for (auto* item : tops) {
    item->bounds = {0, used, clientWidth, item->bounds.height};
    used += item->bounds.height;
  }
  for (auto& item : items)
    if (item.align == TAlign::alClient)
      item.bounds = {0, used, clientWidth, std::max(0, clientHeight - used)};
}
