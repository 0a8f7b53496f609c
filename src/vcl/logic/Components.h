// The component model: ownership, names, properties set by name, and the class
// registry through which a form description creates components. No windows here,
// so the form reader can be tested natively.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/logic/FormValue.h"

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);  // AOwner (may be null) destroys it
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::wstring Name;
  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  // Destroys every owned component, the last created first.
  void DestroyComponents();

  // A form description sets a property by name; false = unknown property.
  // The base knows "Left" and "Top": a non-visual component's design-time place.
  virtual bool SetProperty(const std::wstring& name, const FormValue& value);
  // Binds an event ("OnClick") to a handler; false = the component has no such event.
  virtual bool SetEventHandler(const std::wstring& name, TNotifyEvent handler);
  // For a component's SetEventHandler: binds handler to `event` when name is eventName.
  static bool BindEvent(const std::wstring& name, const wchar_t* eventName, TNotifyEvent& event,
                        TNotifyEvent handler) {
    if (name != eventName) return false;
    event = std::move(handler);
    return true;
  }
  // Places the component inside the one it is nested in by the description;
  // only controls have a parent.
  virtual void SetParentComponent(TComponent* parent);
  // Called once every component of a description has its properties.
  virtual void Loaded() {}

  int DesignLeft = 0, DesignTop = 0;

 private:
  void Remove(TComponent* c);
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
};

using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// Each layer registers its component classes from a static registrar object in
// the class's .cpp, so a description can name them as text.
void RegisterComponentClass(const std::wstring& className, TComponentFactory create);
// The same for class T, from the registrar in T's .cpp:
//   const bool registered = RegisterComponent<TGroupBox>(L"TGroupBox");
template <class T>
bool RegisterComponent(const std::wstring& className) {
  RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
  return true;
}
// Empty function when the class is unknown.
TComponentFactory FindComponentClass(const std::wstring& className);
