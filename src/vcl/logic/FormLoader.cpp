/*
 * Turns a parsed description into live components, depth first. ReadComponents checks the class
 * and sets the root's properties, then Reader creates the nested objects. Loaded runs only once
 * all of them are complete, the root last. A fault throws at once, and the components created so
 * far stay owned by the root.
 */
#include "vcl/logic/FormLoader.h"

#include <set>

bool TPublishedNames::AssignField(const std::wstring& name, TComponent* c) const {
  auto it = fields_.find(name);
  // A name without a registered field passes: a form need not keep a pointer to every component.
  return it == fields_.end() || it->second(c);
}

TNotifyEvent TPublishedNames::FindMethod(const std::wstring& name) const {
  auto it = methods_.find(name);
  return it == methods_.end() ? TNotifyEvent() : it->second;
}

namespace {

[[noreturn]] void Fail(int line, const std::wstring& what) {
  throw EFormError(L"Form description, line " + std::to_wstring(line) + L": " + what);
}

bool IsEventName(const std::wstring& name) {
  // "OnClick" is an event; "On" alone and dotted names are treated as properties.
  return name.size() > 2 && name.compare(0, 2, L"On") == 0 && name.find(L'.') == std::wstring::npos;
}

void ApplyProperties(TComponent& c, const FormObject& obj, const TPublishedNames& names) {
  for (const FormProperty& p : obj.properties) {
    if (IsEventName(p.name)) {
      if (!p.value.IsIdent()) Fail(p.line, L"event \"" + p.name + L"\" needs a handler name");
      TNotifyEvent handler = names.FindMethod(p.value.text);
      if (!handler) Fail(p.line, L"unknown handler \"" + p.value.text + L"\"");
      if (!c.SetEventHandler(p.name, handler))
        Fail(p.line, L"unknown event \"" + p.name + L"\" of class \"" + obj.className + L"\"");
    } else if (!c.SetProperty(p.name, p.value)) {
      Fail(p.line, L"unknown property \"" + p.name + L"\" of class \"" + obj.className +
                       L"\" (or a value it cannot take)");
    }
  }
}

class Reader {
 public:
  Reader(TComponent& root, const TPublishedNames& names) : root_(root), names_(names) {}

  void Children(TComponent& parent, const FormObject& obj) {
    for (const FormObject& child : obj.children) {
      TComponentFactory create = FindComponentClass(child.className);
      if (!create) Fail(child.line, L"unknown class \"" + child.className + L"\"");
      // One set serves all nesting levels, so a name must be unique in the whole form, not just
      // among siblings.
      if (!used_.insert(child.name).second)
        Fail(child.line, L"the name \"" + child.name + L"\" is used twice");
      // The root owns every component, however deep; the nesting only decides the parent.
      TComponent* c = create(&root_);
      c->Name = child.name;
      if (!names_.AssignField(child.name, c))
        Fail(child.line, L"\"" + child.name + L"\" is declared with another class than \"" +
                             child.className + L"\"");
      // The parent is set before the properties, so a SetProperty override can already rely on it.
      c->SetParentComponent(&parent);
      ApplyProperties(*c, child, names_);
      // Listed before its children are read, so a container's Loaded runs before theirs.
      loaded_.push_back(c);
      Children(*c, child);
    }
  }

  void Finish() {
    for (TComponent* c : loaded_) c->Loaded();
  }

 private:
  TComponent& root_;
  const TPublishedNames& names_;
  std::set<std::wstring> used_;
  std::vector<TComponent*> loaded_;
};

}  // namespace

void ReadComponents(TComponent& root, const std::wstring& rootClassName,
                    const TPublishedNames& names, const FormObject& description) {
  if (description.className != rootClassName)
    Fail(description.line, L"the description is of class \"" + description.className +
                               L"\", not \"" + rootClassName + L"\"");
  root.Name = description.name;
  ApplyProperties(root, description, names);
  Reader reader(root, names);
  reader.Children(root, description);
  reader.Finish();
  root.Loaded();
}
