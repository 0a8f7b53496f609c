// Reading a form description: the tree, the values, and the errors that name
// what the program does not know.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "vcl/logic/FormLoader.h"
#include "vcl/logic/FormText.h"

namespace {

// A component that accepts any property and event, recording what it got.
class TProbe : public TComponent {
 public:
  using TComponent::TComponent;
  // Refuses one name so that the unknown-property error can be provoked; other properties are kept
  // in the order they arrive.
  bool SetProperty(const std::wstring& name, const FormValue& v) override {
    if (name == L"Unknown") return false;
    props.emplace_back(name, v);
    return true;
  }
  bool SetEventHandler(const std::wstring& name, TNotifyEvent h) override {
    if (name != L"OnClick") return false;
    onClick = std::move(h);
    return true;
  }
  // The parent is kept apart from the owner given to the constructor: a nested object has the form
  // as owner but the enclosing object as parent.
  void SetParentComponent(TComponent* p) override { parent = p; }
  std::vector<std::pair<std::wstring, FormValue>> props;
  TNotifyEvent onClick;
  TComponent* parent = nullptr;
};

// A second class, so that a description can give field a, declared as a TProbe pointer, a
// component of the wrong type.
class TOtherProbe : public TComponent {
 public:
  using TComponent::TComponent;
};

// Initialising this constant registers both classes; without that, the reader would report their
// names as unknown classes.
const bool registered = [] {
  RegisterComponentClass(L"TProbe", [](TComponent* o) { return new TProbe(o); });
  RegisterComponentClass(L"TOtherProbe", [](TComponent* o) { return new TOtherProbe(o); });
  return true;
}();

// What one reading needs. The form owns the components that a and b point to, so they are not
// deleted here. The names refer to this object's own members, so a Root must stay where it was
// built.
struct Root {
  TProbe form{nullptr};
  TProbe* a = nullptr;
  TProbe* b = nullptr;
  int clicks = 0;
  TPublishedNames names;
  Root() {
    // The variable itself is bound, not its present null: the reading stores the created component
    // in it.
    names.Field(L"a", a);
    names.Field(L"b", b);
    names.Method(L"aClick", [this](TObject*) { ++clicks; });
  }
  // The text is parsed in full before ReadComponents runs, so a syntax error is thrown before any
  // component is created. The class name here must match the one on the description's first line.
  void Read(const std::string& text) { ReadComponents(form, L"TProbe", names, ParseFormText(text)); }
};

TEST(FormReaderTest, BuildsTheTreeInOrderWithValuesAndBindings) {
  Root root;
  root.Read(
      "object Main: TProbe\n"
      "  Caption = 'Relat'#243'rios ''x'''\n"
      "  Width = -11\n"
      "  Color = clBtnFace\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  object a: TProbe\n"
      "    OnClick = aClick\n"
      "    object b: TProbe\n"
      "    end\n"
      "  end\n"
      "  object c: TProbe\n"
      "  end\n"
      "end\n");
  ASSERT_EQ(root.form.Name, L"Main");
  ASSERT_EQ(root.form.props.size(), 4u);
  // Quoted pieces and character codes join into one text: #243 is the accented o, and a doubled
  // quote inside quotes stands for one.
  EXPECT_EQ(root.form.props[0].second.text, L"Relat\u00f3rios 'x'");
  EXPECT_TRUE(root.form.props[1].second.IsInt());
  EXPECT_EQ(root.form.props[1].second.integer, -11);
  EXPECT_TRUE(root.form.props[2].second.IsIdent());
  // A dotted name reaches the component whole; the reader does not split it.
  EXPECT_EQ(root.form.props[3].first, L"Font.Style");
  EXPECT_EQ(root.form.props[3].second.items, (std::vector<std::wstring>{L"fsBold", L"fsItalic"}));

  // Owned by the form, in description order; nested objects get their parent.
  const auto& owned = root.form.Components();
  // The form owns b too, although b is nested in a; c is created even though no field is published
  // for it.
  ASSERT_EQ(owned.size(), 3u);
  EXPECT_EQ(owned[0]->Name, L"a");
  EXPECT_EQ(owned[1]->Name, L"b");
  EXPECT_EQ(owned[2]->Name, L"c");
  EXPECT_EQ(root.a, owned[0]);
  EXPECT_EQ(root.b, owned[1]);
  EXPECT_EQ(root.b->parent, root.a);
  EXPECT_EQ(root.a->parent, &root.form);
  ASSERT_TRUE(root.a->onClick);
  root.a->onClick(root.a);
  EXPECT_EQ(root.clicks, 1);
}

TEST(FormReaderTest, NamesWhatItDoesNotKnow) {
  struct Case {
    const char* text;
    const wchar_t* message;
  };
  const std::vector<Case> cases = {
      {"object M: TProbe\n object a: TNoSuchClass\n end\nend", L"line 2: unknown class \"TNoSuchClass\""},
      {"object M: TProbe\n object a: TProbe\n  Unknown = 1\n end\nend", L"line 3: unknown property \"Unknown\" of class \"TProbe\""},
      {"object M: TProbe\n object a: TProbe\n  OnClick = NoSuchHandler\n end\nend", L"line 3: unknown handler \"NoSuchHandler\""},
      {"object M: TProbe\n object a: TProbe\n  OnPaint = aClick\n end\nend", L"line 3: unknown event \"OnPaint\" of class \"TProbe\""},
      {"object M: TProbe\n OnClick = 'aClick'\nend", L"line 2: event \"OnClick\" needs a handler name"},
      {"object M: TOtherForm\nend", L"line 1: the description is of class \"TOtherForm\", not \"TProbe\""},
      {"object M: TProbe\n object a: TOtherProbe\n end\nend", L"line 2: \"a\" is declared with another class than \"TOtherProbe\""},
      {"object M: TProbe\n object c: TProbe\n end\n object c: TProbe\n end\nend", L"line 4: the name \"c\" is used twice"},
      {"object M: TProbe\n Caption = 'open\nend", L"line 2: unterminated text"},
      {"object M: TProbe\n Width 3\nend", L"line 2: \"=\" was expected"},
      {"object M: TProbe\n Width = 3\n", L"line 3: \"end\" is missing for \"M\""},
      {"object M: TProbe\nend\nend", L"line 3: text after the last \"end\""},
      {"thing M: TProbe\nend", L"line 1: \"object\" was expected"},
  };
  for (const Case& c : cases) {
    // A new Root for each case, so that components and names left by a failed reading cannot
    // affect the next.
    Root root;
    try {
      root.Read(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const EFormError& e) {
      // Only a part of the message has to match, so the reader may put other text around it.
      EXPECT_NE(e.Message().find(c.message), std::wstring::npos)
          << "got: " << std::string(e.Message().begin(), e.Message().end());
    }
  }
}

// The program's own description, as the window layer will read it.
TEST(FormReaderTest, TheMainWindowDescription) {
  // tests/unit/<this file> -> src/app/uPrincipal.form
  std::string path = __FILE__;
  // The path is cut at the last "tests/unit/", so the compiler must have been given this file with
  // forward slashes; otherwise nothing is cut and the open below fails.
  path = path.substr(0, path.rfind("tests/unit/")) + "src/app/uPrincipal.form";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing alone creates no components, so the window's classes need not be registered here.
  const FormObject form = ParseFormText(text.str());
  EXPECT_EQ(form.className, L"TForm1");
  auto prop = [](const FormObject& o, const std::wstring& name) -> FormValue {
    for (const auto& p : o.properties)
      if (p.name == name) return p.value;
    // A missing property fails the test but returns an empty value, so the checks after it still
    // run.
    ADD_FAILURE() << "missing property";
    return {};
  };
  EXPECT_EQ(prop(form, L"Caption").text, L"MIREL Relat\u00f3rios");
  EXPECT_EQ(prop(form, L"ClientWidth").integer, 806);
  EXPECT_EQ(prop(form, L"ClientHeight").integer, 457);
  EXPECT_EQ(prop(form, L"Font.Height").integer, -11);
  EXPECT_EQ(prop(form, L"Font.Name").text, L"Tahoma");
  // At this stage an event is still an ordinary property whose text is the handler's name.
  EXPECT_EQ(prop(form, L"OnShow").text, L"FormShow");

  std::vector<std::wstring> order;
  for (const auto& c : form.children) {
    order.push_back(c.name + L":" + c.className);
    // Only two levels are walked, each parent ahead of its children; anything nested deeper would
    // not show in the list.
    for (const auto& g : c.children) order.push_back(g.name + L":" + g.className);
  }
  EXPECT_EQ(order, (std::vector<std::wstring>{L"CEFWindowParent1:TCEFWindowParent", L"grp1:TGroupBox",
                                              L"btn1:TBitBtn", L"btn2:TBitBtn", L"Chromium1:TChromium"}));
  const FormObject& grp1 = form.children[1];
  EXPECT_EQ(prop(grp1, L"Caption").text, L"");
  EXPECT_EQ(prop(grp1.children[0], L"Caption").text, L"Imprimir");
  EXPECT_EQ(prop(grp1.children[0], L"OnClick").text, L"btn1Click");
  EXPECT_EQ(prop(grp1.children[1], L"Caption").text, L"Voltar");
  EXPECT_EQ(prop(grp1.children[1], L"OnClick").text, L"btn2Click");
}

}  // namespace
