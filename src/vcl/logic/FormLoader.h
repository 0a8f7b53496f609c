// Builds a form's components from its description: each nested object is
// created by its registered class, owned by the form, placed in the object it
// is nested in, given its properties and bound to the form's fields and
// handlers by name. Any name the program does not know is an EFormError.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "vcl/logic/Components.h"
#include "vcl/logic/FormText.h"

// What a form class makes known to its description: its component fields and
// its event handlers, by name (the form's own "published" section).
class TPublishedNames {
 public:
  template <class T>
  void Field(const std::wstring& name, T*& field) {
    fields_[name] = [&field](TComponent* c) {
      field = dynamic_cast<T*>(c);
      return field != nullptr;
    };
  }
  void Method(const std::wstring& name, TNotifyEvent handler) { methods_[name] = std::move(handler); }

  // False when the field exists but the component is of another class.
  bool AssignField(const std::wstring& name, TComponent* c) const;
  TNotifyEvent FindMethod(const std::wstring& name) const;

 private:
  std::map<std::wstring, std::function<bool(TComponent*)>> fields_;
  std::map<std::wstring, TNotifyEvent> methods_;
};

// Reads a whole description into root, whose class must be the description's
// top object's class.
void ReadComponents(TComponent& root, const std::wstring& rootClassName,
                    const TPublishedNames& names, const FormObject& description);
