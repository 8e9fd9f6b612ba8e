#include <gtest/gtest.h>

#include <set>

#include "UiTestScene.h"
#include "engine/ui/ScrollList.h"

using namespace uitest;

namespace {

struct Entry {
  int Value = 0;
  bool Fresh = true;
};
Entry E(int value) {
  Entry e;
  e.Value = value;
  return e;
}
struct SharedState {
  int Selected = -1;
};

struct EntryCell : ScrollCell<Entry, SharedState> {
  int shown = -1;
  int selectedSeen = -2;
  int draws = 0;
  void UpdateContent(Entry& e) override {
    shown = e.Value;
    selectedSeen = Context()->Selected;
    e.Fresh = false;  // cells may mark their entry (a cooldown sweep that has started)
    ++draws;
  }
};

using EntryList = ScrollList<Entry, SharedState>;

class ScrollListFixture : public ::testing::Test {
 protected:
  ScrollListFixture() {
    Canvas* canvas = w.MakeCanvas("Root");
    // A 300-unit viewport at the screen centre: x 390..690.
    RectTransform& rt = UiWorld::MakeRect("Strip", canvas->GetTransform(), {0, 0}, {300, 82});
    rt.GetGameObject().AddComponent<Image>();  // the strip's background takes the drags
    list = rt.GetGameObject().AddComponent<EntryList>();
    list->CellSize = 100.f;
    list->SetCellFactory([this](Transform& content) {
      ++made;
      GameObject* go = GameObject::Create("Cell", &content);
      RectTransform::Of(*go).SetSizeDelta({100, 82});
      go->AddComponent<EntryCell>();
      return go;
    });
    std::vector<Entry> items;
    for (int i = 0; i < 8; ++i) items.push_back(E(i * 10));
    list->SetItems(items);
  }

  // The indexes of the cells in view, checking that each shows its own entry.
  std::set<int> Visible() {
    std::set<int> out;
    for (ScrollCellBase* c : list->VisibleCells()) {
      auto* cell = dynamic_cast<EntryCell*>(c);
      EXPECT_EQ(cell->shown, c->Index() * 10) << "cell at " << c->Index();
      EXPECT_TRUE(c->GetGameObject().ActiveSelf());
      out.insert(c->Index());
    }
    return out;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) w.engine.Frame();
  }

  UiWorld w;
  EntryList* list = nullptr;
  int made = 0;
};

}  // namespace

TEST_F(ScrollListFixture, BuildsOnlyTheCellsInViewAndReusesThem) {
  EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2}));  // cell 3 starts right at the edge: not in view
  EXPECT_EQ(made, 3);
  // Cells sit in a row from the viewport's left edge.
  EXPECT_NEAR(list->CellAt(1)->GetComponent<RectTransform>()->ScreenRect().x, 490.f, 1e-3f);

  list->SetScrollPosition(50);
  EXPECT_EQ(Visible(), (std::set<int>{0, 1, 2, 3}));
  EXPECT_NEAR(list->CellAt(3)->GetComponent<RectTransform>()->ScreenRect().x, 390.f + 300 - 50, 1e-3f);

  // Scrolling through the whole list never makes more cells than fit in view at once.
  for (float s = 0; s <= 500; s += 25) list->SetScrollPosition(s);
  EXPECT_EQ(Visible(), (std::set<int>{5, 6, 7}));
  EXPECT_EQ(made, 4);
  EXPECT_EQ(list->MadeCellCount(), 4);

  // Clamped: the list stops at its ends.
  list->SetScrollPosition(10000);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 500.f);
  list->SetScrollPosition(-30);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.f);

  // Fewer entries than fit: the extra cells wait hidden.
  list->SetItems({E(1), E(2)});
  EXPECT_EQ(list->VisibleCells().size(), 2u);
  int hidden = 0;
  for (Transform* c : list->Content->GetTransform().Children()) hidden += c->GetGameObject().ActiveSelf() ? 0 : 1;
  EXPECT_EQ(hidden, 2);
  list->SetItems({});
  EXPECT_TRUE(list->VisibleCells().empty());
  list->ScrollToIndex(3, 0.5f, 0.f);  // nothing to scroll to
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0.f);
}

TEST_F(ScrollListFixture, CellsShareTheContextAndDrawTheListsOwnEntries) {
  list->Context.Selected = 7;
  list->RefreshCells();
  for (ScrollCellBase* c : list->VisibleCells()) EXPECT_EQ(dynamic_cast<EntryCell*>(c)->selectedSeen, 7);
  EXPECT_FALSE(list->Items()[0].Fresh);
  EXPECT_TRUE(list->Items()[5].Fresh);  // never drawn yet

  auto* first = dynamic_cast<EntryCell*>(list->CellAt(0));
  int before = first->draws;
  list->Items()[0].Value = 99;
  list->RefreshCells();
  EXPECT_EQ(first->shown, 99);
  EXPECT_EQ(first->draws, before + 1);
}

TEST_F(ScrollListFixture, ScrollToIndexAlignsTheCellOverTheDuration) {
  struct Case {
    int index;
    float alignment;
    ScrollListBase::Movement movement;
    float expected;
  };
  const Case cases[] = {
      {2, 0.f, ScrollListBase::Movement::Clamped, 200.f},
      {4, 1.f, ScrollListBase::Movement::Clamped, 400.f - 200.f},
      {4, 0.5f, ScrollListBase::Movement::Clamped, 300.f},
      {7, 0.5f, ScrollListBase::Movement::Clamped, 500.f},  // the end cannot come to the middle
      {7, 0.5f, ScrollListBase::Movement::Unrestricted, 600.f},
      {0, 0.5f, ScrollListBase::Movement::Unrestricted, -100.f},
      {42, 0.f, ScrollListBase::Movement::Unrestricted, 700.f},  // clamped to the last entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " alignment " << c.alignment);
    list->MovementType = c.movement;
    list->SetScrollPosition(0);
    list->ScrollToIndex(c.index, c.alignment, 0.f);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), c.expected);
  }

  // Animated: under way after a frame, there after the duration, every cell on the way drawn from its entry.
  list->MovementType = ScrollListBase::Movement::Unrestricted;
  list->SetScrollPosition(0);
  list->ScrollToIndex(7, 0.5f, 0.3f);
  EXPECT_TRUE(list->IsScrolling());
  Frames(1);
  EXPECT_GT(list->ScrollPosition(), 0.f);
  EXPECT_LT(list->ScrollPosition(), 600.f);
  Frames(20);
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 600.f);
  auto* centred = list->CellAt(7)->GetComponent<RectTransform>();
  EXPECT_NEAR(centred->ScreenRect().Center().x, 540.f, 1e-3f);
  EXPECT_EQ(Visible(), (std::set<int>{6, 7}));

  // A new scroll replaces a running one; a game clock at 0 holds a scaled scroll.
  list->ScrollToIndex(0, 0.f, 0.3f);
  Frames(2);
  list->ScrollToIndex(3, 0.f, 0.3f);
  Time::SetTimeScale(0.f);
  float held = list->ScrollPosition();
  Frames(30);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), held);
  Time::SetTimeScale(1.f);
  Frames(20);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 300.f);
}

TEST_F(ScrollListFixture, DraggingMovesTheContentWithTheFinger) {
  w.events.PointerDown(1, {600, 960});
  w.events.PointerMove(1, {580, 960});
  w.events.PointerMove(1, {520, 960});
  w.engine.Frame();
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 80.f);
  list->ScrollToIndex(5, 0.f, 1.f);
  w.events.PointerMove(1, {500, 960});  // a drag stops a running scroll
  w.events.PointerUp(1, {500, 960});
  w.engine.Frame();
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 100.f);
}

TEST(ScrollListVertical, EntriesRunFromTheTopDown) {
  UiWorld w;
  Canvas* canvas = w.MakeCanvas("Root");
  RectTransform& rt = UiWorld::MakeRect("Column", canvas->GetTransform(), {0, 0}, {200, 250});  // y 835..1085
  auto* list = rt.GetGameObject().AddComponent<ScrollList<Entry, SharedState>>();
  list->Direction = ScrollListBase::Axis::Vertical;
  list->CellSize = 100.f;
  list->Spacing = 10.f;
  list->PaddingStart = 5.f;
  list->SetCellFactory([](Transform& content) {
    GameObject* go = GameObject::Create("Row", &content);
    RectTransform::Of(*go).SetSizeDelta({200, 100});
    go->AddComponent<EntryCell>();
    return go;
  });
  list->SetItems({E(0), E(1), E(2), E(3)});
  EXPECT_EQ(list->VisibleCells().size(), 3u);  // 5..105, 115..215, 225..325 overlap 0..250
  EXPECT_NEAR(list->CellAt(0)->GetComponent<RectTransform>()->ScreenRect().Max().y, 1085.f - 5.f, 1e-3f);
  EXPECT_NEAR(list->CellAt(1)->GetComponent<RectTransform>()->ScreenRect().Max().y, 1085.f - 115.f, 1e-3f);
  EXPECT_FLOAT_EQ(list->MaxScrollPosition(), 5.f + 4 * 100 + 3 * 10 - 250.f);
}

TEST_F(ScrollListFixture, AContentDestroyedFromOutsideIsRebuiltWithFreshCells) {
  Weak<GameObject> oldContent(&list->Content->GetGameObject());
  Destroy(oldContent.Get());
  Frames(2);  // the list's Update lays out again after the content is gone
  EXPECT_FALSE(oldContent);
  ASSERT_TRUE(list->Content);
  EXPECT_EQ(list->Content->GetTransform().Parent(), &list->GetTransform());
  list->SetScrollPosition(100);
  EXPECT_EQ(Visible(), (std::set<int>{1, 2, 3}));
  for (ScrollCellBase* c : list->VisibleCells())
    EXPECT_TRUE(c->GetTransform().IsChildOf(list->Content->GetTransform()));
}
