/*
 * Plays the first-run guide inside the running game: a test starts the app, puts the player where
 * a tip is due and steps frames until the tip shows or has had time to. The Move tip belongs to
 * the map's start, Cones to the edge of a monster's sight and Ambush to a monster's back. What has
 * been seen lives in the SettingsCtl singleton and in the save's Setting table, so the tests check
 * both the screen and the database. A restart within a test is Stop, a SettingsCtl reset, then
 * StartGame, in that order.
 */
#include "game/level/GameFirstRunGuide.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GameplaySkillList.h"
#include "game/data/SettingsCtl.h"
#include "game/level/GamePauseCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/screens/GamePausePanel.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Heading 0 points along +z and 90 along +x, and the height is kept. From (2, 0, 3), heading 90
// and distance 5 lead to (7, 0, 3).
engine::Vec3 Along(engine::Vec3 from, float heading, float distance) {
  return {from.x + std::sin(heading * kDegToRad) * distance, from.y, from.z + std::cos(heading * kDegToRad) * distance};
}

class GameFirstRunGuideTest : public leveltest::GameLoopTest {
 protected:
  // The app goes down first, then the settings are dropped. The base's Stop does not reset
  // SettingsCtl, so without this the flags of one test would still be in memory for the next.
  void TearDown() override {
    GameLoopTest::TearDown();
    SettingsCtl::Instance().Reset();
  }
  GameFirstRunGuide* Guide() { return Engine().FindObjectOfType<GameFirstRunGuide>(); }
  // Gives nullopt both when there is no guide object and when no tip is up, which is why StartGame
  // first asserts that the guide exists.
  std::optional<GuideTip> Showing() { return Guide() ? Guide()->Showing() : std::nullopt; }
  engine::GameObject* TipObject() { return Find(std::string("Root/UIGameplay/") + GameFirstRunGuide::C_NAME); }
  // What the tip on screen says, or "" when none is up.
  std::string TipTitle() {
    engine::GameObject* tip = TipObject();
    if (!tip || !tip->ActiveInHierarchy()) return "";
    engine::Transform* title = tip->GetTransform().Find("Title");
    return title ? title->GetGameObject().GetComponent<engine::ui::Text>()->GetText() : "";
  }
  // The Setting rows as the database holds them now.
  std::map<std::string, std::string> SavedSettings() const {
    std::map<std::string, std::string> out;
    // A separate read-only connection sees what the game has committed, not what it merely holds
    // in memory. If opening or preparing fails, the map stays empty.
    sqlite3* db = nullptr;
    const std::string path = (_dir / "data" / "tolvek.db").string();
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_stmt* st = nullptr;
      if (sqlite3_prepare_v2(db, "SELECT Key, Value FROM Setting", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
          // The text pointers last only until the next step of the statement, so both columns are
          // copied into strings here.
          out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
      }
      // If the prepare failed, the statement is null, and finalizing null does nothing.
      sqlite3_finalize(st);
    }
    // Stands outside the branch because SQLite usually hands out a connection even when opening
    // fails, and that one has to be closed too.
    sqlite3_close(db);
    return out;
  }
  GameMonsterCtl* FirstMonster() {
    std::vector<GameMonsterCtl*> monsters = Controller()->Monsters();
    return monsters.empty() ? nullptr : monsters.front();
  }
  // Just beyond the tip of a monster's vision cone: near it, not in it.
  void StandByACone() {
    GameMonsterCtl* m = FirstMonster();
    // A fatal assertion leaves this helper alone, not the test that called it; the player then
    // simply stays where he was.
    ASSERT_NE(m, nullptr);
    const FieldOfView* eyes = m->Fow();
    ASSERT_NE(eyes, nullptr);
    // One unit past the radius along the line of sight: with a radius of 5 the player stands 6
    // away. The monster's place and heading are read at the moment of the call.
    WarpPlayer(Along(m->GetTransform().Position(), eyes->Heading(), eyes->viewRaidus + 1.f));
  }
  // At a monster's back, within the assassin's reach.
  void StandBehindAMonster() {
    GameMonsterCtl* m = FirstMonster();
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->Fow(), nullptr);
    // The sum may pass 360 without harm, since sine and cosine repeat: heading 270 gives 450, the
    // same direction as 90.
    WarpPlayer(Along(m->GetTransform().Position(), m->Fow()->Heading() + 180.f, 1.f));
  }
  // Far from every monster: where the map starts the player.
  void StandAtTheStart() { WarpPlayer(_start); }
  void BringMoment(GuideTip tip) {
    if (tip == GuideTip::Cones) StandByACone();
    if (tip == GuideTip::Ambush) StandBehindAMonster();
    if (tip == GuideTip::Move) StandAtTheStart();
  }
  // Runs until the tip shows; false when it did not within `frames`.
  bool UntilTip(GuideTip tip, int frames = 30) {
    return Until([&] { return Showing() == tip; }, frames);
  }
  // Works the joystick through the event system as a finger would: press, two frames for the press
  // to be taken in, a small shift up and to the right, then `frames` frames of holding. The
  // release comes at the shifted point, so it adds no movement of its own.
  void Drag(int frames) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    const engine::Vec2 size = events->ScreenSize();
    const engine::Vec2 at{size.x * 0.5f, size.y * 0.25f};  // the lower middle: the joystick's area
    events->PointerDown(7, at);
    Frames(2);
    events->PointerMove(7, {at.x + size.x * 0.05f, at.y + size.y * 0.02f});
    Frames(frames);
    events->PointerUp(7, {at.x + size.x * 0.05f, at.y + size.y * 0.02f});
    Frames(1);
  }
  // Press and release fall at one point with no frame between them, and the frame after lets the
  // game react. Pointer 8 keeps taps apart from the drag's pointer 7.
  void Tap(engine::Vec2 at) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    events->PointerDown(8, at);
    events->PointerUp(8, at);
    Frames(1);
  }
  void StartGame() {
    Start();
    ASSERT_NE(Guide(), nullptr) << "the main scene carries the guide";
    // Read before a test warps the player, so it is the place the map itself chose.
    _start = Player()->GetTransform().Position();
  }

  // Belongs to the map now loaded; a test that changes maps has to read it again, or
  // StandAtTheStart would warp to the old map's start.
  engine::Vec3 _start;
};

TEST(GuideGeometry, DistanceFromAPointToTheGroundAConeCovers) {
  engine::Engine engine(engine::EngineConfig{1, "content", "", 1.f / 60.f});
  engine::GameObject* eye = engine::GameObject::Create("Eye");
  eye->GetTransform().SetPosition({2.f, 0.f, 3.f});
  eye->GetTransform().SetRotation(engine::Quat::Euler(0.f, 90.f, 0.f));  // looking along +x
  auto* cone = eye->AddComponent<FieldOfView>();
  cone->viewRaidus = 5.f;
  // The opening reaches 45 degrees to either side of +x, and with a radius of 5 the tip of the
  // axis lies at x = 7.
  cone->viewAngle = 90.f;
  struct Case {
    const char* where;
    engine::Vec3 point;
    float distance;
  };
  // Offsets are taken from the eye at (2, 3) on the ground. The rim point is off by (3, 3), which
  // is 45 degrees and 4.24 away, so it is covered. The point beside the eye is off by (0, 3), 45
  // degrees from the nearer edge, so the distance is 3 times sin 45, about 2.12. Behind the eye
  // the nearest covered point is the eye itself, 3 away.
  const std::vector<Case> cases = {
      {"on the axis, inside", {5.f, 0.f, 3.f}, 0.f},
      {"on the axis, 2 beyond the tip", {9.f, 0.f, 3.f}, 2.f},
      {"inside the opening, near its rim", {2.f + 3.f, 0.f, 3.f + 3.f}, 0.f},
      {"beside the eye, off the opening", {2.f, 0.f, 6.f}, 3.f * std::sqrt(0.5f)},
      {"right behind the eye", {-1.f, 0.f, 3.f}, 3.f},
      {"height does not count", {9.f, 4.f, 3.f}, 2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_NEAR(GameFirstRunGuide::DistanceToCone(*cone, c.point), c.distance, 1e-4f);
  }
  cone->viewAngle = 360.f;  // a hearing circle
  // With a full circle the direction no longer matters: this point is 8 from the eye, less the
  // radius of 5, and the next is 3 away and so inside.
  EXPECT_NEAR(GameFirstRunGuide::DistanceToCone(*cone, {-6.f, 0.f, 3.f}), 3.f, 1e-4f);
  EXPECT_NEAR(GameFirstRunGuide::DistanceToCone(*cone, {-1.f, 0.f, 3.f}), 0.f, 1e-4f);
}

TEST_F(GameFirstRunGuideTest, EachTipShowsAtItsMomentOnceWithoutTouchingTheClockOrTheStick) {
  StartGame();
  ASSERT_TRUE(UntilTip(GuideTip::Move, 5)) << "the move tip is up as soon as the map is in play";
  EXPECT_EQ(TipTitle(), GameFirstRunGuide::Title(GuideTip::Move));
  EXPECT_EQ(SavedSettings()["guide_move"], "1") << "seen from the moment it shows, in the database";
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
  // It hides none of the HUD's own controls.
  const engine::ui::Rect tipRect = engine::ui::RectTransform::Of(*TipObject()).ScreenRect();
  int others = 0;
  for (engine::Transform* child : Find("Root/UIGameplay")->GetTransform().Children()) {
    engine::GameObject& other = child->GetGameObject();
    // The tip would overlap itself, and a hidden control cannot be covered.
    if (&other == TipObject() || !other.ActiveSelf()) continue;
    ++others;
    EXPECT_FALSE(tipRect.Overlaps(engine::ui::RectTransform::Of(other).ScreenRect())) << other.Name();
  }
  // Keeps the loop above from passing merely because it found nothing to compare.
  EXPECT_GT(others, 3);
  Frames(120);
  EXPECT_EQ(Showing(), GuideTip::Move) << "it waits for the player to move";

  // The stick steers with the tip up, and moving ends the tip.
  const engine::Vec3 before = Player()->GetTransform().Position();
  Drag(40);
  EXPECT_GT(engine::Vec3::Distance(Player()->GetTransform().Position(), before), GameFirstRunGuide::C_MOVED);
  EXPECT_EQ(Showing(), std::nullopt);
  EXPECT_EQ(TipTitle(), "");

  struct Case {
    GuideTip tip;
    std::function<void()> moment;
  };
  const std::vector<Case> cases = {
      {GuideTip::Cones, [&] { StandByACone(); }},
      {GuideTip::Ambush, [&] { StandBehindAMonster(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(GameFirstRunGuide::Flag(c.tip));
    // Away from the monsters first, so that the tip can be put down to the moment and not to where
    // the last step left the player.
    StandAtTheStart();
    Frames(5);
    EXPECT_EQ(Showing(), std::nullopt) << "far from every monster, nothing to say";
    c.moment();
    ASSERT_TRUE(UntilTip(c.tip));
    EXPECT_EQ(TipTitle(), GameFirstRunGuide::Title(c.tip));
    EXPECT_EQ(engine::Time::TimeScale(), 1.f) << "a tip never stops or slows the game";
    EXPECT_EQ(SavedSettings()[GameFirstRunGuide::Flag(c.tip)], "1");
    // The show time is turned into frames at 60 a second, with 10 to spare: 6 seconds would allow
    // 370 frames.
    ASSERT_TRUE(Until([&] { return !Showing(); }, int(GameFirstRunGuide::C_SHOW_SECONDS * 60) + 10))
        << "it goes by itself";
    // Leaving and coming back makes the moment arise anew, so a silent guide must have remembered
    // that the tip was seen.
    StandAtTheStart();
    Frames(3);
    c.moment();
    Frames(30);
    EXPECT_EQ(Showing(), std::nullopt) << "once only";
  }
}

TEST_F(GameFirstRunGuideTest, ATapPutsATipAwayAndSkipMarksEveryTipLeftAsSeenForGood) {
  StartGame();
  ASSERT_TRUE(UntilTip(GuideTip::Move, 5));
  // The pause panel over the tip: its 继续 is pressed for the panel, and the tip is still there after it.
  Engine().GetSystem<engine::AppLifecycle>()->Notify(engine::AppEvent::FocusLost);
  Frames(5);
  engine::Transform* resume = Find(GamePausePanel::C_NAME)->GetTransform().Find("ButtonResume");
  ASSERT_NE(resume, nullptr);
  // A real tap at the button's centre, not a direct OnClick, because the question is whether the
  // same tap also reaches the tip below.
  Tap(resume->GetGameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().Center());
  // Proves that the tap hit the button; had it missed, the tip still being there would show
  // nothing.
  ASSERT_FALSE(GamePauseCtl::Instance().IsPaused());
  Frames(5);
  EXPECT_EQ(Showing(), GuideTip::Move);

  const engine::Vec2 size = engine::ui::EventSystem::Current()->ScreenSize();
  Tap({size.x * 0.3f, size.y * 0.4f});
  EXPECT_EQ(Showing(), std::nullopt) << "a tap anywhere dismisses";
  StandByACone();
  ASSERT_TRUE(UntilTip(GuideTip::Cones));
  Frames(10);
  engine::Transform* skip = TipObject()->GetTransform().Find(GameFirstRunGuide::C_BUTTON_SKIP);
  ASSERT_NE(skip, nullptr);
  Tap(skip->GetGameObject().GetComponent<engine::ui::RectTransform>()->ScreenRect().Center());
  EXPECT_EQ(Showing(), std::nullopt);
  auto saved = SavedSettings();
  EXPECT_EQ(saved["guide_move"], "1");
  EXPECT_EQ(saved["guide_cones"], "1");
  EXPECT_EQ(saved["guide_ambush"], "1") << "skipped before it ever showed";
  StandBehindAMonster();
  Frames(30);
  EXPECT_EQ(Showing(), std::nullopt);

  // The next start of the app on the same save.
  Stop();
  // Empties the settings held in memory, so the flags have to come back from the database. The
  // data folder stays, as only TearDown removes it.
  SettingsCtl::Instance().Reset();
  StartGame();
  for (GuideTip tip : {GuideTip::Move, GuideTip::Cones, GuideTip::Ambush}) {
    BringMoment(tip);
    Frames(30);
    EXPECT_EQ(Showing(), std::nullopt) << GameFirstRunGuide::Flag(tip);
  }
}

TEST_F(GameFirstRunGuideTest, NoTipStartsUnderAScreenOrThePausePanelAndItComesOnceTheyAreGone) {
  StartGame();
  ASSERT_TRUE(UntilTip(GuideTip::Move, 5));
  // Puts the move tip away, so that the cases below deal with tips not yet shown.
  Tap({10.f, 10.f});
  ASSERT_EQ(Showing(), std::nullopt);
  auto* lifecycle = Engine().GetSystem<engine::AppLifecycle>();
  struct Case {
    const char* over;
    std::function<void()> open, close;
    GuideTip tip;
    std::function<void()> moment;
  };
  // The actions look their objects up when they run, since the skill list does not exist yet while
  // this table is built.
  const std::vector<Case> cases = {
      {"the skill list", [&] { Hud()->ShowSkillList(); },
       [&] { engine::Destroy(&Engine().FindObjectOfType<GameplaySkillList>()->GetGameObject()); }, GuideTip::Cones,
       [&] { StandByACone(); }},
      {"the pause panel", [&] { lifecycle->Notify(engine::AppEvent::FocusLost); },
       [&] { GamePauseCtl::Instance().Resume(); }, GuideTip::Ambush, [&] { StandBehindAMonster(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.over);
    StandAtTheStart();
    Frames(2);
    c.open();
    Frames(5);
    c.moment();
    Frames(30);
    EXPECT_EQ(Showing(), std::nullopt);
    // A tip held back must not be marked as seen, or it would be lost to the player for good.
    EXPECT_EQ(SavedSettings().count(GameFirstRunGuide::Flag(c.tip)), 0u) << "not spent where it cannot be read";
    // Places the player again from the monster's current position and heading, which may have
    // changed during the 30 frames.
    c.moment();
    c.close();
    EXPECT_TRUE(UntilTip(c.tip, 10));
    // Clears the tip so that the next case begins with none on screen.
    Tap({10.f, 10.f});
  }
}

TEST_F(GameFirstRunGuideTest, ATipSeenStaysSeenAcrossARestartAndOnlyTheUnseenOnesCome) {
  StartGame();
  ASSERT_TRUE(UntilTip(GuideTip::Move, 5));
  Frames(30);
  Stop();  // the app ends with the move tip up and nothing else seen
  SettingsCtl::Instance().Reset();
  StartGame();
  // Far more than the 5 frames within which the move tip came up on the first start.
  Frames(60);
  EXPECT_EQ(Showing(), std::nullopt) << "the move tip was seen before the restart";
  StandByACone();
  EXPECT_TRUE(UntilTip(GuideTip::Cones)) << "one not yet seen still comes";

  // A fresh save (a new data folder) starts the guide over.
  Stop();
  SettingsCtl::Instance().Reset();
  // Removed while the app is stopped and the settings are reset, so neither disk nor memory keeps
  // a flag.
  std::filesystem::remove_all(_dir / "data");
  StartGame();
  EXPECT_TRUE(UntilTip(GuideTip::Move, 5));
}

TEST_F(GameFirstRunGuideTest, NoTipOnLaterSubLevelsOrPlayThroughs) {
  struct Case {
    int32_t level, sub, passCount;
  };
  // `sub` counts from 0, so the first case is traced as "1-2 pass 0". The last one is sub-level 0
  // of level 1 with PassCount at 1.
  const std::vector<Case> cases = {{1, 1, 0}, {2, 0, 0}, {1, 0, 1}};
  StartGame();
  ASSERT_TRUE(UntilTip(GuideTip::Move, 5));
  Tap({10.f, 10.f});
  // Only the move tip is seen: on these maps the other two must stay unsaid all the same.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "-" + std::to_string(c.sub + 1) + " pass " + std::to_string(c.passCount));
    // Set before GoTo, so that the reloaded map opens with this count already in the record.
    Record().PassCount = c.passCount;
    ASSERT_TRUE(GoTo(c.level, c.sub));
    _start = Player()->GetTransform().Position();
    for (GuideTip tip : {GuideTip::Move, GuideTip::Cones, GuideTip::Ambush}) {
      BringMoment(tip);
      Frames(20);
      EXPECT_EQ(Showing(), std::nullopt) << GameFirstRunGuide::Flag(tip);
    }
  }
  // The tips were not spent in silence either: no row was written for them.
  EXPECT_EQ(SavedSettings().count("guide_cones"), 0u);
  EXPECT_EQ(SavedSettings().count("guide_ambush"), 0u);
}

}  // namespace
}  // namespace tolvek
