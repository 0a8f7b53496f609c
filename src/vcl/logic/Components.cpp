/*
 * Keeps the ownership tree and the registry of component classes. A component joins its owner's
 * list when constructed and leaves it when destroyed, so either may be deleted first.
 */
#include "vcl/logic/Components.h"

#include <algorithm>
#include <map>

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner) {
  if (owner_) owner_->components_.push_back(this);
}

TComponent::~TComponent() {
  DestroyComponents();
  if (owner_) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    // Unlisted and detached before the delete, so its destructor does not call Remove on this
    // list.
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
}

void TComponent::Remove(TComponent* c) {
  components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
}

bool TComponent::SetProperty(const std::wstring& name, const FormValue& value) {
  if (!value.IsInt()) return false;
  if (name == L"Left") { DesignLeft = static_cast<int>(value.integer); return true; }
  if (name == L"Top") { DesignTop = static_cast<int>(value.integer); return true; }
  return false;
}

bool TComponent::SetEventHandler(const std::wstring&, TNotifyEvent) { return false; }

void TComponent::SetParentComponent(TComponent*) {}

namespace {
// A local static exists from its first use, so registrars in other .cpp files may run in any order
// during static initialisation.
std::map<std::wstring, TComponentFactory>& Registry() {
  static std::map<std::wstring, TComponentFactory> classes;
  return classes;
}
}  // namespace

void RegisterComponentClass(const std::wstring& className, TComponentFactory create) {
  Registry()[className] = std::move(create);
}

TComponentFactory FindComponentClass(const std::wstring& className) {
  auto it = Registry().find(className);
  return it == Registry().end() ? TComponentFactory() : it->second;
}
