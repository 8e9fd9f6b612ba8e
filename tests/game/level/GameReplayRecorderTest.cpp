/*
 * Plays the first map with a scripted walk until a monster spots the player, then checks what the
 * replay recorder kept and what the screens do with it. The fixture's walk is the common starting
 * point: a test reads the spotting clip, taps or ignores the tip, or goes on to a death and its
 * own clip. Recorder, tip, panel and time scale are live shared state, so each step is checked
 * after the frames it needs. Frame numbers and other values needed after a screen or map change
 * are copied out beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/GameActorDamage.h"
#include "game/level/GamePauseCtl.h"
#include "game/level/GameReplayRecorder.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/screens/AdManager.h"
#include "game/screens/AdResult.h"
#include "game/screens/GameMissionFailed.h"
#include "game/screens/GameReplayPanel.h"
#include "game/screens/GameReplayTip.h"
#include "tests/game/level/GameLoopSupport.h"

namespace tolvek {
namespace {

// On the first map: walk east along the south wall (sprinting a stretch), turn north and stand in the way of the
// first monster's patrol, which comes back west and sees the assassin.
constexpr const char* kWalkIntoSight =
    "200 key right down\n"
    "280 key sprint down\n"
    "340 key sprint up\n"
    "380 key right up\n"
    "380 key up down\n"
    "440 key up up\n";

// Adds to the game loop fixture the walk that gets the player spotted. Tests begin with
// UntilSpotted, except the one that plays a script from the docs.
class ReplayRecorderTest : public leveltest::GameLoopTest {
 protected:
  // Asks for the current recorder at every call, because a map change replaces it and a pointer
  // kept from before may belong to the old map.
  GameReplayRecorder* Recorder() { return GameReplayRecorder::Current(); }
  // Runs the walk until a monster's sight has turned it to attack; the frame it happened has just ended.
  void UntilSpotted() {
    // The recorder is checked before the wait because the condition dereferences it in every
    // frame. SpottedFrame is below zero until a spotting, so reaching zero or more ends the wait,
    // with 900 frames as the limit. The helper returns void because the ASSERT macros leave it
    // without a value.
    Start(kWalkIntoSight);
    ASSERT_NE(Recorder(), nullptr) << "the map has no recorder";
    ASSERT_TRUE(Until([&] { return Recorder()->SpottedFrame() >= 0; }, 900)) << "no monster spotted the assassin";
  }
  // Invokes the click event directly, so no pointer position or layout takes part. The null check
  // matters because callers pass the result of a lookup by path.
  static void Press(engine::GameObject* button) {
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::ui::Button>()->OnClick.Invoke();
  }
};

// The live objects are compared without running another frame after UntilSpotted. One more frame
// would move the actors, and the exact comparisons of positions and headings would no longer hold.
TEST_F(ReplayRecorderTest, TheSnapshotOfTheSpottingFrameIsTheLiveStateOfThatFrame) {
  UntilSpotted();
  GameReplayRecorder* recorder = Recorder();
  const ReplayClip& clip = recorder->SpottedClip();
  ASSERT_FALSE(clip.Empty());
  EXPECT_EQ(clip.Why, ReplayClip::Reason::Spotted);
  // Frames run from oldest to newest, so the last one is the spotting itself.
  const ReplaySnapshot& shot = clip.Frames.back();
  EXPECT_EQ(shot.Frame, engine::Time::FrameCount());
  EXPECT_EQ(shot.Time, engine::Time::Now());
  EXPECT_EQ(recorder->Buffer().Newest()->Frame, shot.Frame) << "the clip ends at the buffer's newest frame";

  GamePlayerCtl* player = Player();
  const engine::Vec3 at = player->GetTransform().Position();
  EXPECT_EQ(shot.Player.X, at.x);
  EXPECT_EQ(shot.Player.Z, at.z);
  const engine::Vec3 f = player->GetTransform().Forward();
  // Heading is in degrees, measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0,
  // 0) gives 90. The x component therefore goes first into atan2.
  EXPECT_FLOAT_EQ(shot.Player.Heading, std::atan2(f.x, f.z) * 180.f / 3.14159265358979f);
  EXPECT_EQ(shot.Player.Sneaking, player->IsSneaking());
  EXPECT_EQ(shot.Player.Sprinting, player->IsSprint());
  EXPECT_FALSE(shot.Player.Dead);

  // Focus is a monster's slot in the recorder, and a negative value would name no monster, so it
  // is checked before the lookup.
  ASSERT_GE(clip.Focus, 0);
  GameMonsterCtl* spotter = recorder->MonsterAt(clip.Focus);
  ASSERT_NE(spotter, nullptr);
  EXPECT_EQ(spotter->State(), MonsterState::Attack);
  EXPECT_TRUE(spotter->FoundTarget());
  const std::vector<GameMonsterCtl*> live = Controller()->Monsters();
  ASSERT_EQ(shot.MonsterCount, live.size());
  // Slots are walked from 0 to the count, so the recorder must hand them out without gaps. Each
  // slot has to lead to a live monster and also to a pose in the snapshot.
  for (int slot = 0; slot < shot.MonsterCount; ++slot) {
    GameMonsterCtl* m = recorder->MonsterAt(slot);
    ASSERT_NE(m, nullptr);
    const ReplaySnapshot::MonsterPose* pose = shot.FindMonster(slot);
    ASSERT_NE(pose, nullptr) << "slot " << slot;
    EXPECT_EQ(pose->X, m->GetTransform().Position().x) << "slot " << slot;
    EXPECT_EQ(pose->Z, m->GetTransform().Position().z) << "slot " << slot;
    EXPECT_EQ(pose->State, m->State()) << "slot " << slot;
    EXPECT_EQ(pose->Dead, m->IsDead());
    ASSERT_NE(m->Fow(), nullptr);
    EXPECT_EQ(pose->Heading, m->Fow()->Heading()) << "slot " << slot;
    EXPECT_EQ(pose->ViewAngle, m->Fow()->viewAngle);
    EXPECT_EQ(pose->ViewRange, m->Fow()->viewRaidus);
    EXPECT_EQ(pose->ViewTone, m->Fow()->Tone()) << "slot " << slot;
    ASSERT_NE(m->HearingFow(), nullptr);
    EXPECT_EQ(pose->HearingRange, m->HearingFow()->viewRaidus);
    EXPECT_EQ(pose->HearingTone, m->HearingFow()->Tone());
  }
  EXPECT_EQ(shot.FindMonster(clip.Focus)->ViewTone, ConeTone::VisionSeeing) << "the spotter's cone is red";

  // The seconds before: 5 of them, one frame each, with the sprint's noise on the way.
  EXPECT_NEAR(clip.Duration(), ReplayBuffer::C_SECONDS, 1e-6);
  // At 60 frames a second, 5 seconds span 300 steps, and counting the frames at both ends gives
  // 301.
  EXPECT_EQ(clip.Frames.size(), 301u);
  EXPECT_FALSE(clip.Walls.empty()) << "the map's walls come with the clip";
  bool heard = false, sprinted = false;
  // The sprint is only a stretch of the walk, so the last frame cannot stand for it. One frame
  // anywhere in the clip is enough to set each flag.
  for (const ReplaySnapshot& s : clip.Frames) {
    heard |= s.Player.NoiseRadius > 0.f;
    sprinted |= s.Player.Sprinting;
  }
  EXPECT_TRUE(sprinted);
  EXPECT_TRUE(heard);
}

// Follows one tip through its whole life: offered at normal speed, tapped, replaced by a panel
// that holds time at 0, and closed with the speed back at 1.
TEST_F(ReplayRecorderTest, TheTipOffersTheReplayWithoutStoppingTheGameAndHoldsItOnlyWhileOpen) {
  UntilSpotted();
  GameReplayTip* tip = Recorder()->Tip();
  ASSERT_NE(tip, nullptr) << "the first spotting offers its replay";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f) << "the tip alone changes no time";
  // It covers none of the HUD's own controls.
  const engine::ui::Rect tipRect = engine::ui::RectTransform::Of(tip->GetGameObject()).ScreenRect();
  engine::GameObject* hud = Find("Root/UIGameplay");
  ASSERT_NE(hud, nullptr);
  int others = 0;
  for (engine::Transform* child : hud->GetTransform().Children()) {
    engine::GameObject& other = child->GetGameObject();
    // The tip is itself a child of the HUD and would overlap itself, so it is skipped. Inactive
    // children are skipped too, as they are not on screen.
    if (&other == &tip->GetGameObject() || !other.ActiveSelf()) continue;
    ++others;
    EXPECT_FALSE(tipRect.Overlaps(engine::ui::RectTransform::Of(other).ScreenRect())) << other.Name();
  }
  // Keeps the loop above from passing on an empty HUD: at least four other active children must
  // have been compared.
  EXPECT_GT(others, 3);
  EXPECT_EQ(GameReplayPanel::Find(), nullptr);
  // The number is copied before the game runs on, so that a second clip replacing the first would
  // show as a changed value.
  const int64_t spottedAt = Recorder()->SpottedFrame();
  Frames(30);
  EXPECT_EQ(Recorder()->SpottedFrame(), spottedAt) << "only the first spotting of the map makes a clip";
  EXPECT_GT(Recorder()->Buffer().Newest()->Frame, spottedAt) << "the game and its recording go on";

  Press(&tip->GetGameObject());
  GameReplayPanel* panel = GameReplayPanel::Find();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Clip().Frames.back().Frame, spottedAt) << "it shows the seconds up to the spotting";
  // The tap takes effect over the next frame, so the tip's end and the held time are read only
  // after it.
  Frames(1);
  EXPECT_EQ(Recorder()->Tip(), nullptr) << "a tapped tip goes";
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.f) << "asked for, the replay holds the game behind it";
  // The playhead moves while the time scale is 0, so it must run on real time. Sixty frames are
  // one second and advance it by C_SPEED. At a quarter of normal speed a 5 second clip lasts 20
  // seconds, so the end is far off and cannot cut the measured distance short.
  const double from = panel->Playhead();
  Frames(60);
  EXPECT_NEAR(panel->Playhead() - from, GameReplayPanel::C_SPEED, 1e-4) << "one real second shows a quarter";
  Press(engine::GameObject::Find("GameReplayPanel/ButtonClose"));
  Frames(1);
  EXPECT_EQ(GameReplayPanel::Find(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f) << "closing brings the game's own speed back";
  EXPECT_FALSE(GamePauseCtl::Instance().IsPaused());
}

TEST_F(ReplayRecorderTest, AnIgnoredTipGoesByItself) {
  UntilSpotted();
  ASSERT_NE(Recorder()->Tip(), nullptr);
  // Brackets the tip's lifetime: ten frames before C_SECONDS it must still be there, and twenty
  // frames later, ten past the limit, it must be gone.
  Frames(static_cast<int>(GameReplayTip::C_SECONDS * 60.f) - 10);
  EXPECT_NE(Recorder()->Tip(), nullptr);
  Frames(20);
  EXPECT_EQ(Recorder()->Tip(), nullptr);
  EXPECT_EQ(GameReplayPanel::Find(), nullptr);
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.f);
}

// Goes from the spotting to a death, replays it from the failed screen, and then revives. The
// screen must be the same object with the same usable buttons after the panel closes.
TEST_F(ReplayRecorderTest, TheFailedScreensReplayShowsTheDeathAndClosingLeavesTheScreenAsItWas) {
  UntilSpotted();
  GameReplayRecorder* recorder = Recorder();
  const int spotter = recorder->SpottedClip().Focus;
  // The spotter's first swing, then a blow no health survives.
  ASSERT_TRUE(Until([&] { return Player()->BaseAttr().HP < Player()->BaseAttr().MaxHP; }, 300))
      << "the spotter never struck";
  // The blow is built from an amount and a flag and names no monster, which is why a real hit by
  // the spotter is awaited first. Twice the maximum health kills whatever health is left.
  Player()->Hurt(GameActorDamage{Player()->BaseAttr().MaxHP * 2, false});
  Frames(1);
  const ReplayClip& death = recorder->DeathClip();
  ASSERT_FALSE(death.Empty());
  EXPECT_EQ(death.Why, ReplayClip::Reason::Died);
  EXPECT_TRUE(death.Frames.back().Player.Dead);
  EXPECT_EQ(death.Focus, spotter) << "the monster that struck";
  // Only an upper limit is checked here, since the buffer holds no more than C_SECONDS.
  EXPECT_LE(death.Duration(), ReplayBuffer::C_SECONDS + 1e-6);
  // Copied now so that the later checks can tell whether the clip grew or was replaced while the
  // failed screen was opening.
  const int64_t diedAt = death.Frames.back().Frame;

  ASSERT_TRUE(Until([&] { return Engine().FindObjectOfType<GameMissionFailed>() != nullptr; }, 300));
  EXPECT_EQ(recorder->DeathClip().Frames.back().Frame, diedAt) << "nothing is recorded after the death";
  GameMissionFailed* failed = Engine().FindObjectOfType<GameMissionFailed>();
  engine::GameObject& screen = failed->GetGameObject();
  engine::Transform* replay = screen.GetTransform().Find("Button_Replay");
  ASSERT_NE(replay, nullptr);
  ASSERT_TRUE(replay->GetGameObject().ActiveSelf()) << "there is a death to replay";
  Frames(150);  // past the 2 s after which the exit button works
  auto* exit = screen.GetTransform().Find("Panel/Button_Exit")->GetGameObject().GetComponent<engine::ui::Button>();
  ASSERT_TRUE(exit->Interactable);

  Press(&replay->GetGameObject());
  GameReplayPanel* panel = GameReplayPanel::Find();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Clip().Frames.back().Frame, diedAt) << "the seconds up to the death";
  EXPECT_EQ(panel->Clip().Focus, spotter);
  // The scale is taken as it stands instead of being assumed to be 1, because the check is only
  // that it stays unchanged while the replay plays.
  const float scale = engine::Time::TimeScale();
  Frames(120);
  EXPECT_EQ(engine::Time::TimeScale(), scale) << "the game behind the failed screen is not held";
  Press(engine::GameObject::Find("GameReplayPanel/ButtonClose"));
  Frames(1);
  EXPECT_EQ(GameReplayPanel::Find(), nullptr);
  ASSERT_EQ(Engine().FindObjectOfType<GameMissionFailed>(), failed) << "the failed screen is still there";
  EXPECT_TRUE(exit->Interactable);
  EXPECT_TRUE(replay->GetGameObject().ActiveSelf()) << "and can replay again";

  // It still answers its advert: the revive brings the assassin back on this map.
  AdResult revive;
  // The finished advert is announced as an event rather than watched. The placement id set here is
  // what marks its result as the revive.
  revive.plancement = AdPlacement(AdManager::AD_PLAYER_RESUSCITATE_ID);
  EventManager::Notify(GameEvent::AdSomeoneCompleted, EventParams(revive));
  ASSERT_TRUE(UntilControl("map_1_1"));
  EXPECT_FALSE(Player()->IsDead());
  ASSERT_NE(Recorder(), nullptr);
  // From here on the old pointer serves only as an address to compare with and must not be
  // dereferenced, since its map has been left.
  EXPECT_NE(Recorder(), recorder) << "the map came again with a recorder of its own";
  EXPECT_TRUE(Recorder()->DeathClip().Empty());
  EXPECT_TRUE(Recorder()->SpottedClip().Empty());
}

// No button is pressed by this test, so the script itself has to contain both the walk into sight
// and the tap on the tip.
TEST_F(ReplayRecorderTest, TheReadmeInputOpensTheReplayOfTheSpotting) {
  std::ifstream in(std::string(TOLVEK_SOURCE_DIR) + "/docs/replay_input.txt");
  ASSERT_TRUE(in) << "docs/replay_input.txt";
  std::stringstream script;
  script << in.rdbuf();
  Start(script.str());
  ASSERT_TRUE(Until([] { return GameReplayPanel::Find() != nullptr; }, 900)) << "the tip was not there to tap";
  const ReplayClip& clip = GameReplayPanel::Find()->Clip();
  EXPECT_EQ(clip.Why, ReplayClip::Reason::Spotted);
  EXPECT_GE(clip.Focus, 0);
  EXPECT_TRUE(std::any_of(clip.Frames.begin(), clip.Frames.end(), [](const ReplaySnapshot& s) {
    return s.Player.NoiseRadius > 0.f;
  })) << "the picture shows the sprint's rings";
}

TEST_F(ReplayRecorderTest, MovingToTheNextSubLevelForgetsTheRecord) {
  UntilSpotted();
  // A weak reference, because the recorder may be destroyed during any of the frames that follow.
  // It lets the test check the recorder while it lives and later prove that it went.
  engine::Weak<GameReplayRecorder> old(Recorder());
  ASSERT_FALSE(old->Buffer().Empty());
  GameplayCtl::StartEnterNextLevel();
  Frames(1);
  // Whether the old recorder survives this frame is left open. If it does, it must already be
  // empty and stopped, and it is looked up again after five more frames because those can destroy
  // it.
  if (GameReplayRecorder* r = old.Get()) {
    EXPECT_TRUE(r->Buffer().Empty());
    EXPECT_TRUE(r->SpottedClip().Empty());
    EXPECT_FALSE(r->IsRecording());
    EXPECT_EQ(r->Tip(), nullptr);
    Frames(5);
    if (old.Get()) {
      EXPECT_TRUE(old->Buffer().Empty()) << "nothing more is recorded on the map being left";
    }
  }
  // Looked up by its path in the HUD, which works even if the recorder that offered the tip is
  // already gone.
  EXPECT_EQ(engine::GameObject::Find("Root/UIGameplay/" + std::string(GameReplayTip::C_NAME)), nullptr);
  const double left = engine::Time::Now();
  ASSERT_TRUE(UntilControl("map_1_2"));
  GameReplayRecorder* next = Recorder();
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(old) << "the old map's recorder went with it";
  ASSERT_FALSE(next->Buffer().Empty());
  // The oldest entry must be later than the moment of leaving. An entry carried over from the old
  // map would have an earlier time and fail here.
  EXPECT_GT(next->Buffer().At(0).Time, left) << "the new map's record starts on the new map";
  EXPECT_TRUE(next->SpottedClip().Empty());
}

}  // namespace
}  // namespace tolvek
