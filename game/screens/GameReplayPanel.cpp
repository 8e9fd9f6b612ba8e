/*
 * Draws a recorded clip as a flat map and plays it on unscaled time. Open stores the clip, Build
 * works out the scale and creates the walls, path, noise marks and one set of images per monster
 * slot, and Show repaints them for the current playhead. Update and Seek move the playhead and
 * then call Show, which finds the frame afresh each time, so jumping back works like playing on. A
 * hold on the game clock is given back once, by Close or by OnDestroy, whichever comes first.
 */
#include "game/screens/GameReplayPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/Context.h"
#include "game/level/GamePauseCtl.h"
#include "game/presentation/GameConePalette.h"
#include "game/screens/detail/PanelWidgets.h"

namespace tolvek {

namespace {
constexpr int C_SORT_ORDER = 19000;  // over the HUD and the result screens; under the pause panel (20000)
constexpr float kRadToDeg = 180.f / 3.14159265358979f;
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kPathStep = 0.12f;       // world units between two points of the drawn path
constexpr double kNoiseMarkEvery = 0.4;  // clip seconds between two noise rings left on the path
constexpr double kNoisePulse = 0.5;      // clip seconds of one ring spreading from the assassin
constexpr float kPathWidth = 9.f;        // reference pixels

const engine::Color kSneak{0.45f, 0.75f, 1.f, 1.f};
const engine::Color kWalk{0.95f, 0.95f, 0.95f, 1.f};
const engine::Color kSprint{1.f, 0.82f, 0.25f, 1.f};
const engine::Color kNoise{1.f, 0.82f, 0.25f, 1.f};
const engine::Color kFocus{1.f, 0.9f, 0.2f, 1.f};

engine::Color WithAlpha(engine::Color c, float a) {
  c.a = a;
  return c;
}

// Sprinting wins when both flags are set, in the same order as StealthColor, so a change of mode
// is also a change of colour.
int StealthMode(const ReplaySnapshot::PlayerPose& p) { return p.Sprinting ? 2 : p.Sneaking ? 1 : 0; }

engine::Color StealthColor(const ReplaySnapshot::PlayerPose& p) {
  return p.Sprinting ? kSprint : p.Sneaking ? kSneak : kWalk;
}

// The position and size given here are placeholders that Place overwrites. Raycasts are off so
// that the marks take no touches.
engine::ui::Image* MakeImage(engine::GameObject& parent, const std::string& name, const char* sprite,
                             engine::Color color) {
  engine::ui::RectTransform& rt = panel::Box(parent, name, {0, 0}, {10, 10});
  auto* image = rt.GetGameObject().AddComponent<engine::ui::Image>();
  if (sprite) image->SetSprite(Context::Instance().UIAtlas.GetSprite(sprite));
  image->SetColor(color);
  image->RaycastTarget = false;
  return image;
}

void Place(engine::ui::Image* image, engine::Vec2 pos, engine::Vec2 size, float degrees = 0.f) {
  auto& rt = engine::ui::RectTransform::Of(image->GetGameObject());
  rt.SetAnchoredPosition(pos);
  rt.SetSizeDelta(size);
  image->GetTransform().SetLocalEulerAngles({0.f, 0.f, degrees});
}

// Show runs on every update, so SetActive is called only when the state really changes.
void SetShown(const engine::Weak<engine::ui::Image>& image, bool shown) {
  if (engine::ui::Image* i = image.Get(); i && i->GetGameObject().ActiveSelf() != shown) {
    i->GetGameObject().SetActive(shown);
  }
}
}  // namespace

GameReplayPanel* GameReplayPanel::Open(ReplayClip clip, bool holdsClock) {
  if (GameReplayPanel* old = Find()) old->Close();
  engine::GameObject* root = panel::Overlay(C_NAME, C_SORT_ORDER, {0.02f, 0.03f, 0.06f, 0.94f});
  auto* self = root->AddComponent<GameReplayPanel>();
  // The clip has to be in place before Build, which sizes the map from it, and Show needs the
  // images that Build makes.
  self->_clip = std::move(clip);
  self->_holdsClock = holdsClock;
  self->Build();
  self->Show();
  return self;
}

GameReplayPanel* GameReplayPanel::Find() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().FindObjectOfType<GameReplayPanel>() : nullptr;
}

// At 50 pixels per unit, a point 2 units right of the centre and 1 below it lands at (100, -50).
engine::Vec2 GameReplayPanel::ToMap(float x, float z) const {
  // Seen from above with +z up the screen, as the game's camera looks.
  return {(x - _centre.x) * _scale, (z - _centre.y) * _scale};
}

void GameReplayPanel::Build() {
  engine::GameObject& root = GetGameObject();
  panel::Label(root, "Title", C_TEXT_BUTTON, 96, {0, 800}, {900, 140});
  const char* why = _clip.Why == ReplayClip::Reason::Died ? "倒下前的 5 秒" : "被发现前的 5 秒";
  panel::Label(root, "TextWhy", why, 46, {0, 690}, {1000, 80})->SetColor({0.85f, 0.85f, 0.9f, 1.f});

  // The part of the ground worth seeing: everyone who moved in the clip, with room for the widest cone.
  float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX, reach = 1.5f;
  auto take = [&](float x, float z) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minZ = std::min(minZ, z);
    maxZ = std::max(maxZ, z);
  };
  int slots = 0;
  for (const ReplaySnapshot& s : _clip.Frames) {
    take(s.Player.X, s.Player.Z);
    for (int i = 0; i < s.MonsterCount; ++i) {
      const ReplaySnapshot::MonsterPose& m = s.Monsters[i];
      take(m.X, m.Z);
      // The margin lies between 1.5 and 8 units. A view range above 8 counts as 8, so one
      // far-sighted monster cannot shrink the whole map.
      reach = std::max(reach, std::min(m.ViewRange, 8.f));
      // Slots may have gaps, so the count is the highest slot plus one: slots 0 and 4 give five
      // sets of marks.
      slots = std::max(slots, m.Slot + 1);
    }
  }
  // The bounds start inverted, so an empty clip needs one point to give a usable centre and
  // extent.
  if (_clip.Frames.empty()) take(0.f, 0.f);
  _centre = {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f};
  // The longer side decides, taken as at least 4 units, with the margin added at both ends. A span
  // of 10 by 6 with a reach of 5 gives 20 units, so 1000 / 20 = 50 pixels per unit.
  const float extent = std::max({maxX - minX, maxZ - minZ, 4.f}) + 2.f * reach;
  _scale = C_MAP_SIZE / extent;
  const float half = extent * 0.5f;

  engine::ui::RectTransform& area = panel::Box(root, "Map", {0, 40}, {C_MAP_SIZE, C_MAP_SIZE});
  engine::GameObject& map = area.GetGameObject();
  _map = &map;
  map.AddComponent<engine::ui::Image>()->SetColor({0.09f, 0.11f, 0.13f, 1.f});

  for (const ReplayClip::Wall& w : _clip.Walls) {
    // Cut to the square: the UI has no clipping of its own.
    const float x0 = std::max(w.MinX, _centre.x - half), x1 = std::min(w.MaxX, _centre.x + half);
    const float z0 = std::max(w.MinZ, _centre.y - half), z1 = std::min(w.MaxZ, _centre.y + half);
    // A wall wholly outside the square comes out of the cut with equal or crossed edges.
    if (x1 <= x0 || z1 <= z0) continue;
    Place(MakeImage(map, "Wall", "ui_white", {0.36f, 0.38f, 0.44f, 1.f}), ToMap((x0 + x1) * 0.5f, (z0 + z1) * 0.5f),
          {(x1 - x0) * _scale, (z1 - z0) * _scale});
  }

  const double t0 = _clip.Frames.empty() ? 0.0 : _clip.Frames.front().Time;
  // Far enough in the past that the first noisy frame leaves a mark.
  double lastMark = -1e9;
  for (const ReplaySnapshot& s : _clip.Frames) {
    // Thins the rings out: noisy frames at 0.0, 0.3 and 0.5 seconds leave marks at 0.0 and 0.5.
    if (s.Player.NoiseRadius <= 0.f || s.Time - lastMark < kNoiseMarkEvery) continue;
    lastMark = s.Time;
    engine::ui::Image* ring = MakeImage(map, "NoiseMark", "ui_ring", WithAlpha(kNoise, 0.28f));
    const float d = 2.f * s.Player.NoiseRadius * _scale;
    Place(ring, ToMap(s.Player.X, s.Player.Z), {d, d});
    // Stored from the start of the clip, the same scale as the playhead it is compared with.
    _noise.push_back({ring, s.Time - t0});
  }

  _monsters.resize(slots);
  // Made in layers instead of monster by monster: all hearing circles, then all cones, then the
  // path, then the bodies and the player. Keep this order if siblings are drawn in the order they
  // were created, or cones would cover bodies.
  for (MonsterMarks& m : _monsters) m.Hearing = MakeImage(map, "Hearing", "ui_ring", kWalk);
  for (MonsterMarks& m : _monsters) {
    engine::ui::Image* cone = MakeImage(map, "Cone", "ui_circle", kWalk);
    // The rotation in Show relies on a fill that starts at the top and runs clockwise; changing
    // either would swing the cones off their headings.
    cone->Type = engine::ui::ImageType::Filled;
    cone->Method = engine::ui::FillMethod::Radial360;
    cone->Origin = engine::ui::FillOrigin::Top;
    cone->FillClockwise = true;
    m.Cone = cone;
  }

  // Joins recorded frames into pieces, each starting at the frame where the last one ended. With
  // steps of 0.05 units, frames 1 and 2 lie 0.05 and 0.10 from frame 0 and are passed over; frame
  // 3 at 0.15 ends the piece, and the next one starts there. The last frame ends a piece whatever
  // its distance.
  for (size_t i = 1; i < _clip.Frames.size();) {
    // From the last drawn point to the first frame far enough from it (or where the stealth state changed).
    const ReplaySnapshot& from = _clip.Frames[i - 1];
    size_t j = i;
    auto moved = [&](const ReplaySnapshot& s) {
      return std::hypot(s.Player.X - from.Player.X, s.Player.Z - from.Player.Z);
    };
    while (j + 1 < _clip.Frames.size() && moved(_clip.Frames[j]) < kPathStep &&
           StealthMode(_clip.Frames[j].Player) == StealthMode(from.Player)) {
      ++j;
    }
    const ReplaySnapshot& to = _clip.Frames[j];
    i = j + 1;
    const float len = moved(to);
    // A player standing still gives a piece with no length or direction to draw.
    if (len <= 1e-4f) continue;
    const engine::Vec2 a = ToMap(from.Player.X, from.Player.Z), b = ToMap(to.Player.X, to.Player.Z);
    // The far end sets the colour, so a piece cut short by a change of mode already shows the new
    // one.
    const engine::Color color = StealthColor(to.Player);
    engine::ui::Image* piece = MakeImage(map, "Path", "ui_white", color);
    // The extra half width lets neighbouring pieces overlap slightly, which closes the gaps at
    // bends.
    Place(piece, (a + b) * 0.5f, {len * _scale + kPathWidth * 0.5f, kPathWidth},
          std::atan2(b.y - a.y, b.x - a.x) * kRadToDeg);
    _path.push_back({piece, to.Time - t0, color});
  }

  for (size_t slot = 0; slot < _monsters.size(); ++slot) {
    // Other slots keep an empty Focus pointer, which Show skips.
    if (static_cast<int>(slot) == _clip.Focus) _monsters[slot].Focus = MakeImage(map, "Focus", "ui_ring", kFocus);
    _monsters[slot].Body = MakeImage(map, "Monster", "ui_circle", kWalk);
  }
  _playerNoise = MakeImage(map, "Noise", "ui_ring", kNoise);
  _player = MakeImage(map, "Player", "ui_circle", {0.3f, 0.9f, 1.f, 1.f});
  _playerFacing = MakeImage(map, "Facing", "ui_white", {0.3f, 0.9f, 1.f, 1.f});

  panel::Label(root, "Legend", "线：你的路线（蓝 潜行 · 白 行走 · 黄 冲刺）  扇形：视野  圈：脚步声", 32, {0, -500},
               {1040, 60})
      ->SetColor({0.75f, 0.78f, 0.85f, 1.f});
  _time = panel::Label(root, "TextTime", "", 44, {0, -580}, {1000, 70});
  panel::MakeButton(root, "ButtonClose", "关闭", {0, -740}, {560, 170}, {0.25f, 0.3f, 0.4f, 1.f}, 64)
      ->OnClick.AddListener(this, [this] { Close(); });
}

void GameReplayPanel::Seek(double seconds) {
  _playhead = std::clamp(seconds, 0.0, _clip.Duration());
  // Restarts the hold, so a seek to the end shows the last frame for its full time.
  _endHold = 0.f;
  Show();
}

void GameReplayPanel::Update() {
  if (_closed) return;
  const float dt = engine::Time::UnscaledDeltaTime();
  const double duration = _clip.Duration();
  // The advance below is capped at the duration, so the playhead lands exactly on it and this
  // branch takes over. A clip with no duration stays here and simply keeps its one moment on
  // screen.
  if (_playhead >= duration) {
    _endHold += dt;
    if (_endHold >= C_END_HOLD) {
      _endHold = 0.f;
      _playhead = 0.0;
    }
  } else {
    // At a quarter of real speed, a 5-second clip plays for 20 seconds.
    _playhead = std::min(duration, _playhead + static_cast<double>(dt * C_SPEED));
  }
  Show();
}

void GameReplayPanel::Show() {
  if (_clip.Frames.empty()) {
    if (engine::ui::Text* t = _time.Get()) t->SetText("没有可回看的记录");
    SetShown(_player, false);
    SetShown(_playerFacing, false);
    SetShown(_playerNoise, false);
    return;
  }
  const double t0 = _clip.Frames.front().Time;
  const auto& frames = _clip.Frames;
  // Searches from the first frame for the last one at or before the playhead: with frames at 0.0,
  // 0.1 and 0.2 and a playhead of 0.15, that is frame 1. The 1e-9 absorbs rounding when the
  // playhead sits right on a frame's time.
  _frame = 0;
  while (_frame + 1 < frames.size() && frames[_frame + 1].Time - t0 <= _playhead + 1e-9) ++_frame;
  const ReplaySnapshot& s = frames[_frame];

  for (const PathPiece& piece : _path) {
    if (engine::ui::Image* i = piece.Image.Get()) {
      // A piece lights up once the playhead reaches its far end; until then it stays faint, so the
      // whole route can be seen from the start.
      i->SetColor(WithAlpha(piece.Color, piece.Time <= _playhead + 1e-9 ? 1.f : 0.22f));
    }
  }
  for (const NoiseMark& mark : _noise) SetShown(mark.Image, mark.Time <= _playhead + 1e-9);

  const ConePalette palette = GameConePalette::CurrentPalette();
  // Notes which slots this frame holds. A monster recorded in other frames may be absent here, and
  // the loop further down hides its marks.
  std::vector<bool> present(_monsters.size(), false);
  for (int k = 0; k < s.MonsterCount; ++k) {
    const ReplaySnapshot::MonsterPose& m = s.Monsters[k];
    if (m.Slot >= _monsters.size()) continue;
    present[m.Slot] = true;
    MonsterMarks& marks = _monsters[m.Slot];
    const engine::Vec2 at = ToMap(m.X, m.Z);
    const bool focus = m.Slot == _clip.Focus;
    if (engine::ui::Image* body = marks.Body.Get()) {
      SetShown(marks.Body, true);
      // Death outranks focus: a dead monster is grey even when the clip is about it.
      body->SetColor(m.Dead  ? engine::Color{0.35f, 0.35f, 0.35f, 1.f}
                     : focus ? engine::Color{1.f, 0.35f, 0.3f, 1.f}
                             : engine::Color{0.85f, 0.6f, 0.6f, 1.f});
      Place(body, at, {34.f, 34.f});
    }
    if (engine::ui::Image* ring = marks.Focus.Get()) Place(ring, at, {72.f, 72.f});
    const bool cone = !m.Dead && m.ViewRange > 0.f && m.ViewAngle > 0.f;
    SetShown(marks.Cone, cone);
    if (engine::ui::Image* c = marks.Cone.Get(); c && cone) {
      const float d = 2.f * m.ViewRange * _scale;
      // An angle of 90 fills a quarter of the disc. With a heading of 30 the turn is -(30 - 45) =
      // 15 degrees counter-clockwise, so the sector runs from -15 to 75, with 30 in the middle.
      c->FillAmount = std::min(m.ViewAngle, 360.f) / 360.f;
      c->SetColor(WithAlpha(GameConePalette::ToneColor(palette, m.ViewTone), focus ? 0.6f : 0.42f));
      // The fill sweeps clockwise from straight up, which is heading 0; turn it to centre on the heading.
      Place(c, at, {d, d}, -(m.Heading - std::min(m.ViewAngle, 360.f) * 0.5f));
    }
    const bool ears = !m.Dead && m.HearingRange > 0.f;
    SetShown(marks.Hearing, ears);
    if (engine::ui::Image* h = marks.Hearing.Get(); h && ears) {
      const float d = 2.f * m.HearingRange * _scale;
      h->SetColor(WithAlpha(GameConePalette::ToneColor(palette, m.HearingTone), 0.55f));
      Place(h, at, {d, d});
    }
  }
  for (size_t slot = 0; slot < _monsters.size(); ++slot) {
    if (present[slot]) continue;
    SetShown(_monsters[slot].Body, false);
    SetShown(_monsters[slot].Cone, false);
    SetShown(_monsters[slot].Hearing, false);
    SetShown(_monsters[slot].Focus, false);
  }

  const engine::Vec2 at = ToMap(s.Player.X, s.Player.Z);
  if (engine::ui::Image* p = _player.Get()) {
    SetShown(_player, true);
    p->SetColor(s.Player.Dead ? engine::Color{1.f, 0.25f, 0.25f, 1.f} : engine::Color{0.3f, 0.9f, 1.f, 1.f});
    Place(p, at, {40.f, 40.f});
  }
  if (engine::ui::Image* f = _playerFacing.Get()) {
    SetShown(_playerFacing, true);
    const float h = s.Player.Heading * kDegToRad;
    // Heading 0 points up the map and grows clockwise, hence sine for x and cosine for y: heading
    // 90 points right.
    const engine::Vec2 dir{std::sin(h), std::cos(h)};
    // The bar is 26 long and centred 28 pixels out, so it spans 15 to 41 and sticks out beyond the
    // player's disc of radius 20.
    Place(f, at + dir * 28.f, {26.f, 8.f}, std::atan2(dir.y, dir.x) * kRadToDeg);
  }
  const bool loud = s.Player.NoiseRadius > 0.f;
  SetShown(_playerNoise, loud);
  if (engine::ui::Image* n = _playerNoise.Get(); n && loud) {
    // Rings spread from the assassin while it can be heard, out to where the widest ears on the map reach.
    const float phase = static_cast<float>(std::fmod(s.Time - t0, kNoisePulse) / kNoisePulse);
    // The ring grows from 15% to its full size as it fades. Halfway through a pulse it is at 57.5%
    // of the size with an alpha of 0.55.
    const float d = 2.f * s.Player.NoiseRadius * _scale * (0.15f + 0.85f * phase);
    n->SetColor(WithAlpha(kNoise, 0.9f * (1.f - phase) + 0.1f));
    Place(n, at, {d, d});
  }

  if (engine::ui::Text* t = _time.Get()) {
    char line[96];
    // Counts down to the last frame. The minus sign is dropped near the end, where the rounded
    // value would read "-0.0".
    const double left = frames.back().Time - s.Time;
    std::snprintf(line, sizeof line, "%s%.1f 秒 · 慢放 %.2f×", left > 0.05 ? "-" : "", left, C_SPEED);
    t->SetText(line);
  }
}

void GameReplayPanel::Close() {
  if (_closed) return;
  _closed = true;
  if (_holdsClock && GamePauseCtl::HasSceneInstance()) GamePauseCtl::Instance().ReleaseForPanel();
  // Cleared so that OnDestroy, which follows for the same panel, does not release the hold a
  // second time.
  _holdsClock = false;
  GetGameObject().SetActive(false);
  engine::Destroy(&GetGameObject());
}

void GameReplayPanel::OnDestroy() {
  // Gone without 关闭 (the app ending): the game must not stay held.
  if (_holdsClock && GamePauseCtl::HasSceneInstance()) GamePauseCtl::Instance().ReleaseForPanel();
  _holdsClock = false;
}

}  // namespace tolvek
