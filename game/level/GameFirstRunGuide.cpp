#include "game/level/GameFirstRunGuide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TouchService.h"
#include "game/actors/GameActorDisplay.h"
#include "game/actors/GamePlayerCtl.h"
#include "game/actors/GameplayJoystick.h"
#include "game/core/Log.h"
#include "game/core/Main.h"
#include "game/core/UIObject.h"
#include "game/data/DataCtl.h"
#include "game/data/SettingsCtl.h"
#include "game/level/Context.h"
#include "game/level/GamePauseCtl.h"
#include "game/level/GameplayCtl.h"
#include "game/level/GameplayUICtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr GuideTip kTips[] = {GuideTip::Move, GuideTip::Cones, GuideTip::Ambush};

engine::Vec2 Ground(engine::Vec3 v) { return {v.x, v.z}; }

float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0.f ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.f;
  t = std::clamp(t, 0.f, 1.f);
  return engine::Vec2::Distance(p, a + ab * t);
}

// Smallest difference between two headings, degrees, 0 to 180.
float HeadingGap(float a, float b) {
  float d = std::fmod(std::fabs(a - b), 360.f);
  return d > 180.f ? 360.f - d : d;
}

float HeadingOf(engine::Vec2 d) { return std::atan2(d.x, d.y) / kDegToRad; }
}  // namespace

const char* GameFirstRunGuide::Flag(GuideTip tip) {
  switch (tip) {
    case GuideTip::Move:
      return "guide_move";
    case GuideTip::Cones:
      return "guide_cones";
    case GuideTip::Ambush:
      return "guide_ambush";
  }
  return "guide_move";
}

const char* GameFirstRunGuide::Title(GuideTip tip) {
  switch (tip) {
    case GuideTip::Move:
      return "拖动摇杆移动";
    case GuideTip::Cones:
      return "别走进视野锥";
    case GuideTip::Ambush:
      return "从背后出手即伏击";
  }
  return "";
}

const char* GameFirstRunGuide::Body(GuideTip tip) {
  switch (tip) {
    case GuideTip::Move:
      return "按住屏幕任意处拖动";
    case GuideTip::Cones:
      return "慢走潜行，冲刺会被听见";
    case GuideTip::Ambush:
      return "伏击重创并击晕怪物";
  }
  return "";
}

bool GameFirstRunGuide::Seen(GuideTip tip) { return SettingsCtl::Instance().Flag(Flag(tip)); }

float GameFirstRunGuide::DistanceToCone(const FieldOfView& cone, engine::Vec3 point) {
  const engine::Vec2 origin = Ground(cone.GetTransform().Position());
  const engine::Vec2 p = Ground(point);
  const engine::Vec2 d = p - origin;
  const float distance = d.Length();
  const float half = std::clamp(cone.viewAngle, 0.f, 360.f) * 0.5f;
  const float heading = cone.Heading();
  if (distance < 1e-4f || HeadingGap(HeadingOf(d), heading) <= half) {
    return std::max(0.f, distance - cone.viewRaidus);
  }
  // Outside the opening: the nearer of the two straight edges.
  auto edge = [&](float h) {
    const engine::Vec2 dir{std::sin(h * kDegToRad), std::cos(h * kDegToRad)};
    return DistanceToSegment(p, origin, origin + dir * cone.viewRaidus);
  };
  return std::min(edge(heading - half), edge(heading + half));
}

bool GameFirstRunGuide::IsBehind(const GameMonsterCtl& monster, engine::Vec3 point) {
  const engine::Vec2 d = Ground(point) - Ground(monster.GetTransform().Position());
  if (d.Length() < 1e-4f) return false;
  float heading = 0.f;
  if (const FieldOfView* eyes = monster.Fow()) {
    heading = eyes->Heading();
  } else {
    const engine::Vec3 f = monster.GetTransform().Forward();
    heading = HeadingOf(Ground(f));
  }
  return HeadingGap(HeadingOf(d), heading) > 90.f;
}

GameplayCtl* GameFirstRunGuide::InPlay() const {
  const auto& record = DataCtl::Instance().Player;
  if (!record || record->PassCount != 0 || record->LastLevelId != 1 || record->LastSubLevelId != 0) return nullptr;
  if (!Main::HasSceneInstance() || !Main::Instance().IsLoaded()) return nullptr;
  if (GamePauseCtl::HasSceneInstance() && GamePauseCtl::Instance().IsPaused()) return nullptr;
  GameplayCtl* gameplay = GetGameObject().GetEngine().FindObjectOfType<GameplayCtl>();
  if (!gameplay || gameplay->IsStopControl() || gameplay->IsEnteringPortal()) return nullptr;
  // A screen (the skill offer, the upgrade roulette, a result) is a panel beside the HUD; the tip waits for it.
  GameplayUICtl* hud = Context::Instance().Hud();
  if (!hud) return nullptr;
  if (engine::Transform* parent = hud->GetTransform().Parent()) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
      engine::GameObject& sibling = parent->GetChild(i)->GetGameObject();
      if (&sibling == &hud->GetGameObject() || !sibling.ActiveSelf() || sibling.IsDestroyPending()) continue;
      if (sibling.GetComponent<UIObject>()) return nullptr;
    }
  }
  return gameplay;
}

std::optional<GuideTip> GameFirstRunGuide::Moment(const GameplayCtl& gameplay, const GamePlayerCtl& player) const {
  const engine::Vec3 at = player.GetTransform().Position();
  // The most particular moment first: standing behind a monster is also standing by its cone.
  if (!Seen(GuideTip::Ambush) && player.StunnedCD() <= 0.f) {
    const float reach = (player.Display() ? player.Display()->AttackRange : 1.5f) + C_REACH_LEAD;
    for (GameMonsterCtl* m : gameplay.Monsters()) {
      if (!m->CanBeTarget() || m->IsRemoved() || m->FoundTarget()) continue;
      const float d = engine::Vec2::Distance(Ground(m->GetTransform().Position()), Ground(at));
      if (d <= reach && IsBehind(*m, at)) return GuideTip::Ambush;
    }
  }
  if (!Seen(GuideTip::Cones)) {
    for (GameMonsterCtl* m : gameplay.Monsters()) {
      if (!m->CanBeTarget() || m->IsRemoved()) continue;
      for (const FieldOfView* cone : {m->Fow(), m->HearingFow()}) {
        if (!cone || !cone->GetGameObject().ActiveInHierarchy()) continue;
        if (DistanceToCone(*cone, at) > C_CONE_NEAR) continue;
        // A cone on the far side of a wall does not reach the player.
        const engine::Vec3 from = cone->GetTransform().Position();
        engine::Vec3 to{at.x - from.x, 0.f, at.z - from.z};
        const float len = to.Length();
        if (len > 1e-4f && engine::Physics::Raycast(from, to * (1.f / len), len, cone->obstacleMask)) continue;
        return GuideTip::Cones;
      }
    }
  }
  if (!Seen(GuideTip::Move)) return GuideTip::Move;
  return std::nullopt;
}

void GameFirstRunGuide::LateUpdate() {
  // Every tip seen (most runs): nothing to look for.
  if (!_showing && std::all_of(std::begin(kTips), std::end(kTips), Seen)) return;
  GameplayCtl* gameplay = InPlay();
  WatchTaps(gameplay != nullptr);
  GamePlayerCtl* player = gameplay ? gameplay->Player() : nullptr;
  if (_showing) {
    if (!_shownOn || (player && player->IsDead())) {
      // The map it was shown on is gone (the portal, a restart), or the player fell.
      Hide();
    } else if (!player) {
      return;  // paused, or a screen over the map: the tip waits under it
    } else {
      const double up = engine::Time::Now() - _shownAt;
      const float walked = engine::Vec2::Distance(Ground(player->GetTransform().Position()), Ground(_shownFrom));
      if (*_showing == GuideTip::Move ? walked >= C_MOVED : up >= C_SHOW_SECONDS) Hide();
      if (_showing && up < C_MIN_SECONDS) return;
    }
  }
  if (!player || player->IsDead()) return;
  const std::optional<GuideTip> next = Moment(*gameplay, *player);
  if (next && next != _showing) Show(*next, *gameplay, *player);
}

void GameFirstRunGuide::OnDestroy() {
  if (engine::GameObject* tip = _tip.Get()) engine::Destroy(tip);
}

engine::GameObject* GameFirstRunGuide::TipObject() {
  if (engine::GameObject* tip = _tip.Get()) return tip;
  GameplayUICtl* hud = Context::Instance().Hud();
  if (!hud) return nullptr;
  // Across the top of the map, under the skill strip, clear of the ambush countdown at the right, and above the
  // joystick's area, so no finger is taken from it; high enough to leave the player's bars free on a short screen.
  engine::GameObject& parent = hud->GetGameObject();
  auto& box = panel::Box(parent, C_NAME, {0, 0}, {820, 200});
  box.SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  box.SetAnchoredPosition({-60, -470});
  engine::GameObject& tip = box.GetGameObject();
  auto* back = tip.AddComponent<engine::ui::Image>();
  back->SetColor({0.04f, 0.05f, 0.09f, 0.7f});  // the map, and the monster the tip is about, show through
  back->RaycastTarget = false;
  _title = panel::Label(tip, "Title", "", 66, {-100, 52}, {600, 80});
  _title->SetColor({1.f, 0.85f, 0.35f, 1.f});
  _body = panel::Label(tip, "Body", "", 50, {-100, -14}, {600, 60});
  panel::Label(tip, "Hint", "轻触屏幕关闭", 40, {-100, -70}, {600, 48})->SetColor({0.7f, 0.74f, 0.8f, 1.f});
  engine::ui::Button* skip =
      panel::MakeButton(tip, C_BUTTON_SKIP, "跳过", {305, 0}, {190, 170}, {0.25f, 0.3f, 0.4f, 1.f}, 56);
  skip->OnClick.AddListener(this, [this] { SkipAll(); });
  tip.SetActive(false);
  _tip = &tip;
  return &tip;
}

void GameFirstRunGuide::Show(GuideTip tip, GameplayCtl& gameplay, const GamePlayerCtl& player) {
  engine::GameObject* object = TipObject();
  if (!object) return;
  // Seen from this moment: a kill, a restart or a crash a second later must not bring it back.
  SettingsCtl::Instance().SetFlag(Flag(tip), true);
  Log::Info(std::string("GameFirstRunGuide: tip ") + Flag(tip) + " shown");
  _showing = tip;
  _shownAt = engine::Time::Now();
  _shownAtReal = engine::Time::RealNow();
  _shownFrom = player.GetTransform().Position();
  _shownOn = engine::Weak<GameplayCtl>(&gameplay);
  if (engine::ui::Text* t = _title.Get()) t->SetText(Title(tip));
  if (engine::ui::Text* t = _body.Get()) t->SetText(Body(tip));
  object->GetTransform().SetAsLastSibling();
  object->SetActive(true);
}

void GameFirstRunGuide::Hide() {
  _showing.reset();
  _shownOn = {};
  if (engine::GameObject* tip = _tip.Get()) tip->SetActive(false);
}

void GameFirstRunGuide::Dismiss() {
  if (_showing) Hide();
}

void GameFirstRunGuide::SkipAll() {
  for (GuideTip tip : kTips) {
    if (!Seen(tip)) SettingsCtl::Instance().SetFlag(Flag(tip), true);
  }
  Hide();
}

void GameFirstRunGuide::WatchTaps(bool inPlay) {
  engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
  if (!events) return;
  const engine::ui::TouchService& touches = events->Touches();
  float scale = 1.f;
  if (GameplayUICtl* hud = Context::Instance().Hud()) {
    auto* rect = hud->GetGameObject().GetComponent<engine::ui::RectTransform>();
    if (engine::ui::Canvas* canvas = rect ? rect->RootCanvas() : nullptr) scale = canvas->ScaleFactor();
  }
  if (scale <= 0.f) scale = 1.f;
  const double now = engine::Time::RealNow();
  bool tapped = false;
  for (const engine::ui::TouchService::Touch& t : touches.Touches()) {
    if (t.TouchPhase == engine::ui::TouchService::Phase::Began) {
      // A touch on a button, a screen or the pause panel is theirs: only one on the map itself (the joystick's area
      // or bare HUD) may put the tip away. The play must have run on both sides of the touch, so a tap that resumed
      // the game or opened a panel in this frame is not taken for one.
      engine::ui::Graphic* top = events->RaycastTop(t.StartPosition);
      const bool onMap = !top || top->GetGameObject().GetComponent<GameplayJoystick>() != nullptr;
      _presses[t.Id] = {now, t.StartPosition, onMap && inPlay && _wasInPlay};
    }
    if (!t.Lifted) continue;
    auto it = _presses.find(t.Id);
    if (it == _presses.end()) continue;
    const Press press = it->second;
    _presses.erase(it);
    const bool quick = now - press.At <= C_TAP_SECONDS;
    const bool still = engine::Vec2::Distance(t.Position, press.From) / scale <= C_TAP_DISTANCE;
    // Only a tap made while the tip was up puts it away.
    if (press.OnMap && inPlay && quick && still && _showing && press.At > _shownAtReal) tapped = true;
  }
  std::erase_if(_presses, [&touches](const auto& p) { return touches.Find(p.first) == nullptr; });
  _wasInPlay = inPlay;
  if (tapped) Dismiss();
}

}  // namespace tolvek
