// Ownership of components, the application title and the focus cycle.
#include <gtest/gtest.h>

#include "vcl/logic/AppTitle.h"
#include "vcl/logic/Components.h"
#include "vcl/logic/FocusCycle.h"

namespace {

// Checks component ownership, title text and focus order by direct calls. TLogged writes its name
// to a shared log as it is destroyed, so the log's order is the order of destruction; the log is
// held by reference and must outlive the components. The title and focus checks keep no state
// between calls.
class TLogged : public TComponent {
 public:
  TLogged(TComponent* owner, std::wstring name, std::vector<std::wstring>& log)
      : TComponent(owner), log_(log) { Name = std::move(name); }
  // This body runs before the base destructor, so an owner logs its name ahead of the components
  // it still owns.
  ~TLogged() override { log_.push_back(Name); }

 private:
  std::vector<std::wstring>& log_;
};

TEST(ComponentTest, OwnerDestroysItsComponentsLastCreatedFirst) {
  std::vector<std::wstring> log;
  auto* owner = new TLogged(nullptr, L"owner", log);
  auto* a = new TLogged(owner, L"a", log);
  new TLogged(a, L"a.child", log);
  new TLogged(owner, L"b", log);
  auto* c = new TLogged(owner, L"c", log);
  delete c;  // a component destroyed early leaves its owner's list
  // Only a and b are left: c is gone, and a.child belongs to a.
  EXPECT_EQ(owner->Components().size(), 2u);
  delete owner;
  EXPECT_EQ(log, (std::vector<std::wstring>{L"c", L"owner", L"b", L"a", L"a.child"}));
}

TEST(ComponentTest, DesignPlaceOfNonVisualComponents) {
  TComponent c(nullptr);
  EXPECT_TRUE(c.SetProperty(L"Left", FormValue::Int(728)));
  EXPECT_TRUE(c.SetProperty(L"Top", FormValue::Int(8)));
  EXPECT_EQ(c.DesignLeft, 728);
  EXPECT_FALSE(c.SetProperty(L"Width", FormValue::Int(8)));
  // A known name with the wrong kind of value is refused with false, just like an unknown name.
  EXPECT_FALSE(c.SetProperty(L"Left", FormValue::Str(L"8")));
  EXPECT_FALSE(c.SetEventHandler(L"OnClick", [](TObject*) {}));
}

TEST(AppTitleTest, FileNameCutAtFirstDotRestLowerCase) {
  struct Case { const wchar_t* path; const wchar_t* title; };
  for (const Case& c : std::vector<Case>{
           {L"C:\\Apps\\Mirel_Relatorios.exe", L"Mirel_relatorios"},
           {L"C:\\a.b\\My.App.exe", L"My"},
           {L"Z:/x/ABC", L"Abc"},
           {L"mirel.EXE", L"mirel"},
           {L"C:\\x\\.exe", L""}})
    EXPECT_EQ(ApplicationTitleFromPath(c.path), c.title);
}

TEST(FocusCycleTest, WrapsAndSkipsIneligible) {
  const std::vector<bool> tabStops = {false, false, true, true};  // area, bar, Imprimir, Voltar
  EXPECT_EQ(NextInCycle(tabStops, -1, true), 2);   // the first tab stop
  EXPECT_EQ(NextInCycle(tabStops, 2, true), 3);
  EXPECT_EQ(NextInCycle(tabStops, 3, true), 2);    // wraps
  // Going back from 2 passes 1 and 0, which are no tab stops, and comes round to 3.
  EXPECT_EQ(NextInCycle(tabStops, 2, false), 3);   // wraps backwards
  EXPECT_EQ(NextInCycle(tabStops, -1, false), 3);
  EXPECT_EQ(NextInCycle({false, true}, 1, true), 1);  // alone: stays
  // As a start, -1 means no current control; as a result, it means there is no tab stop to go to.
  EXPECT_EQ(NextInCycle({false, false}, 0, true), -1);
  EXPECT_EQ(NextInCycle({}, -1, true), -1);
}

}  // namespace
