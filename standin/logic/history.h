// A browser's history: the pages shown, in order, and the one on show.
#pragma once

#include <cstddef>
#include <vector>

namespace standin {

template <class Entry>
class History {
 public:
  // A new page on show: entries after the current one are dropped.
  void Push(Entry entry) {
    if (!entries_.empty()) entries_.resize(current_ + 1);
    entries_.push_back(std::move(entry));
    current_ = entries_.size() - 1;
  }
  // The page on show loaded again: it takes the current entry's place.
  void ReplaceCurrent(Entry entry) { entries_[current_] = std::move(entry); }
  bool Empty() const { return entries_.empty(); }
  bool CanGoBack() const { return !entries_.empty() && current_ > 0; }
  // Steps back one entry (when it can) and returns the entry now on show.
  const Entry& Back() {
    if (CanGoBack()) --current_;
    return entries_[current_];
  }
  // The entry before the current one (CanGoBack() must hold).
  const Entry& Previous() const { return entries_[current_ - 1]; }
  const Entry& Current() const { return entries_[current_]; }
  size_t Size() const { return entries_.size(); }

 private:
  std::vector<Entry> entries_;
  size_t current_ = 0;
};

}  // namespace standin
