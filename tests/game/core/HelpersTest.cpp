/*
 * Checks the small helpers of the core layer against fixed tables and seeds: short number texts,
 * colour parsing, list shuffling, removal of child objects, and the event registrations held by a
 * UI panel. The shuffle tests create an Engine with a chosen seed because the helper draws from
 * that engine's generator, which makes results repeatable. The panel tests work on the static
 * event bus, so their fixture clears it before and after, and they run a frame wherever a deferred
 * destruction has to take effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/BigIntegerFormatter.h"
#include "game/core/ListEx.h"
#include "game/core/StringEx.h"
#include "game/core/TransformEx.h"
#include "game/core/UIObject.h"
#include "game/core/Utils.h"

namespace tolvek {
namespace {

// The value is scaled by thousands and cut to two decimals, then trailing zeros are dropped. 12345
// is 12.345k and becomes 12.34k; 1005000 is 1.005M, is cut to 1.00 and prints as 1M. INT64_MAX is
// about 9.22 times 10^18, six steps of a thousand, which is suffix index 6, "ab".
TEST(BigIntegerFormatterTest, FormatsWithSuffixes) {
  struct Case {
    int64_t number;
    const char* text;
  };
  const Case cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1k"},
      {1234, "1.23k"},
      {1999, "1.99k"},  // cut, not rounded
      {12345, "12.34k"},
      {100000, "100k"},
      {1050000, "1.05M"},
      {1005000, "1M"},
      {1000000000, "1B"},
      {1000000000000, "1T"},
      {1000000000000000, "1aa"},
      {INT64_MAX, "9.22ab"},
      {-1234, "-1.23k"},
      {-999, "-999"},
  };
  for (const Case& tc : cases) {
    EXPECT_EQ(BigIntegerFormatter::FormatWithSuffix(tc.number), tc.text) << tc.number;
    // The wrapper must give the same text as the formatter for the same number.
    EXPECT_EQ(Utils::FormatNumber(tc.number), tc.text) << tc.number;
  }
}

// The index is the power of a thousand. Pairs aa to zz fill 5 to 680, as 26 * 26 = 676 entries.
// Then come the single letters without k at 681 to 705, doubled letters at 706 to 731, and tripled
// ones from 732. The suffix "aa" therefore occurs twice, at 5 and at 706.
TEST(BigIntegerFormatterTest, SuffixListGrowsAsWritten) {
  struct Case {
    int index;
    const char* suffix;
  };
  // Asked out of order on purpose: the list must extend the same way whatever was asked first.
  const Case cases[] = {
      {706, "aa"},  // first doubled letter, after the 25 single letters
      {0, ""},     {1, "k"},    {4, "T"},    {5, "aa"},    {6, "ab"},  {30, "az"},
      {31, "ba"},  {680, "zz"}, {681, "a"},  {690, "j"},   {691, "l"},  // single letters skip "k"
      {705, "z"},  {707, "bb"}, {731, "zz"}, {732, "aaa"},
  };
  for (const Case& tc : cases) EXPECT_EQ(BigIntegerFormatter::GetSuffixForNumber(tc.index), tc.suffix) << tc.index;
}

TEST(StringExTest, ParsesHtmlColours) {
  struct Case {
    const char* text;
    engine::Color expected;
  };
  // A three-digit colour doubles each digit, so #f80 reads as ff 88 00 and its green is 136/255.
  // An eight-digit one carries alpha in the last pair, so 80 gives 128/255; without that pair
  // alpha is 1.
  const Case cases[] = {
      {"#ff7e61", {1.f, 126.f / 255.f, 97.f / 255.f, 1.f}},
      {"#FF7E61", {1.f, 126.f / 255.f, 97.f / 255.f, 1.f}},
      {"#00000080", {0.f, 0.f, 0.f, 128.f / 255.f}},
      {"#f80", {1.f, 136.f / 255.f, 0.f, 1.f}},
      {"#ffffff00", {1.f, 1.f, 1.f, 0.f}},
  };
  for (const Case& tc : cases) {
    engine::Color c = StringEx::ToColor(tc.text);
    EXPECT_FLOAT_EQ(c.r, tc.expected.r) << tc.text;
    EXPECT_FLOAT_EQ(c.g, tc.expected.g) << tc.text;
    EXPECT_FLOAT_EQ(c.b, tc.expected.b) << tc.text;
    EXPECT_FLOAT_EQ(c.a, tc.expected.a) << tc.text;
  }
}

TEST(StringExTest, MalformedColourIsLoggedAndGivesWhite) {
  std::vector<std::string> errors;
  engine::Log::SetQuiet(true);
  engine::Log::SetSink([&](char level, std::string_view m) {
    if (level == 'E') errors.emplace_back(m);
  });
  // The six strings cover empty text, a missing '#', wrong lengths and non-hex digits. Each goes
  // through two calls, yet six errors are expected in total, one per string, so errors[3] belongs
  // to "#gg0000".
  for (const char* bad : {"", "ff7e61", "#ff7e6", "#gg0000", "#ff7e61ff00", "#"}) {
    EXPECT_FALSE(StringEx::TryParseColor(bad).has_value()) << bad;
    EXPECT_EQ(StringEx::ToColor(bad), engine::Color::White()) << bad;
  }
  // The sink refers to the local `errors`, so it must be detached before the test returns.
  engine::Log::SetSink(nullptr);
  engine::Log::SetQuiet(false);
  ASSERT_EQ(errors.size(), 6u);
  EXPECT_NE(errors[3].find("#gg0000"), std::string::npos);
}

TEST(ListExTest, ShortListsDrawNothing) {
  for (size_t size : {0u, 1u}) {
    engine::Engine engine(engine::EngineConfig{.seed = 42});
    std::vector<int> list(size, 7);
    ListEx::Shuffle(list);
    EXPECT_EQ(list, std::vector<int>(size, 7));
    // The generator is where a fresh one of the same seed starts.
    engine::Random reference(42);
    // A single draw inside Shuffle would shift the sequence, and the next raw value would differ
    // from the first one of a fresh generator.
    EXPECT_EQ(engine.GetRandom().NextRaw(), reference.NextRaw()) << size;
  }
}

TEST(ListExTest, ShuffleIsAPermutationThatReplaysWithTheSeed) {
  std::vector<int> first;
  // A new engine for each run restarts the generator at the same seed, so the second shuffle must
  // repeat the first exactly.
  for (int run = 0; run < 2; ++run) {
    engine::Engine engine(engine::EngineConfig{.seed = 7});
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ListEx::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    if (run == 0) {
      first = list;
    } else {
      EXPECT_EQ(list, first);
    }
  }
  // Rules out a shuffle that leaves the list alone, which would pass the permutation and replay
  // checks above.
  EXPECT_NE(first, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(ListExTest, EveryOrderOfThreeIsReachable) {
  // Fisher-Yates with k drawn from [0, n): each of the 6 orders comes up about equally often.
  engine::Engine engine(engine::EngineConfig{.seed = 3});
  std::map<std::vector<int>, int> seen;
  // 6000 shuffles over 6 orders give about 1000 each. The bounds of 800 and 1200 leave wide room
  // for chance, and the fixed seed makes the result the same on each run.
  for (int i = 0; i < 6000; ++i) {
    std::vector<int> list{1, 2, 3};
    ListEx::Shuffle(list);
    ++seen[list];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (auto& [order, count] : seen) {
    EXPECT_GT(count, 800);
    EXPECT_LT(count, 1200);
  }
}

TEST(TransformExTest, DestroysEveryChildAtTheEndOfTheFrameOrAtOnce) {
  for (bool immediate : {false, true}) {
    engine::Engine engine;
    engine::GameObject* parent = engine::GameObject::Create("parent");
    for (const char* name : {"a", "b", "c"}) {
      engine::GameObject* child = engine::GameObject::Create(name, &parent->GetTransform());
      engine::GameObject::Create("grandchild", &child->GetTransform());
    }
    TransformEx::DestroyAllChildren(parent->GetTransform(), immediate);
    // The deferred form still shows all three children until the frame has run; the immediate form
    // has already detached them.
    EXPECT_EQ(parent->GetTransform().ChildCount(), immediate ? 0 : 3);
    engine.Frame();
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    EXPECT_EQ(engine.Objects().size(), 1u) << "grandchildren go with their parents";
  }
}

// Holds two registrations for one id with another id between them, so a gold event raises `gold`
// by 2 and the tests can see which of the duplicates was removed.
class TwoEventPanel : public UIObject {
 public:
  int gold = 0;
  void Awake() override {
    On(GameEvent::GameplayGoldChanged, [this](const EventParams&) { ++gold; });
    On(GameEvent::AdSomeoneCompleted, [](const EventParams&) {});
    On(GameEvent::GameplayGoldChanged, [this](const EventParams&) { ++gold; });
  }
};

class UIObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { EventManager::Clear(); }
  void TearDown() override { EventManager::Clear(); }
  // A member, so it is destroyed after TearDown has cleared the bus; panels still alive then are
  // destroyed with no registrations left on it.
  engine::Engine engine;
};

// Two panels with two gold registrations each make 4. Destroying one leaves 2 for gold and 1 for
// the other id, all belonging to the surviving panel.
TEST_F(UIObjectTest, DestroyedPanelLeavesNoRegistration) {
  auto* panel = engine::GameObject::Create("panel")->AddComponent<TwoEventPanel>();
  auto* other = engine::GameObject::Create("other")->AddComponent<TwoEventPanel>();
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged), 4u);
  panel->Destroy();
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged, panel), 2u) << "gone at the end of the frame";
  engine.Frame();
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged), 2u);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::AdSomeoneCompleted), 1u);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayGoldChanged, other), 2u);
  other->Emit(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(other->gold, 2);
}

// Off takes the earliest registration of the id: gold, ad, gold becomes ad, gold. One later event
// then raises `gold` to 1 instead of 2.
TEST_F(UIObjectTest, OffRemovesOneRegistrationAndIgnoresUnheldIds) {
  auto* panel = engine::GameObject::Create("panel")->AddComponent<TwoEventPanel>();
  panel->Off(GameEvent::GameplayDashTime);
  panel->Off(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(panel->RegisteredEvents(),
            (std::vector<GameEvent>{GameEvent::AdSomeoneCompleted, GameEvent::GameplayGoldChanged}));
  panel->Emit(GameEvent::GameplayGoldChanged);
  EXPECT_EQ(panel->gold, 1);
  // A registration of the same target made around the panel base is not the panel's to remove.
  EventManager::AddListener(GameEvent::GameplayDashTime, panel, [](const EventParams&) {});
  panel->Off(GameEvent::GameplayDashTime);
  EXPECT_EQ(EventManager::ListenerCount(GameEvent::GameplayDashTime, panel), 1u);
}

}  // namespace
}  // namespace tolvek
