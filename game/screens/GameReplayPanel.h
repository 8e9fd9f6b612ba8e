#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/level/ReplayClip.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace tolvek {

// "Why was I seen": a recorded clip played from above in slow motion. The assassin's path (blue while sneaking,
// white while walking, yellow while sprinting; bright where the playhead has passed), the walls, every monster with
// its vision cone and hearing circle as they were at each moment, the monster the clip is about ringed, and the
// noise rings of the assassin's steps. It plays on real time, so it runs whether or not the game clock does, and
// loops until 关闭.
//
// It shows a copy of the clip and touches nothing of the game: closing it leaves what was under it as it was.
class GameReplayPanel : public engine::Component {
 public:
  static constexpr const char* C_NAME = "GameReplayPanel";
  static constexpr const char* C_TEXT_BUTTON = "回看";
  static constexpr float C_SPEED = 0.25f;      // clip seconds per real second
  static constexpr float C_END_HOLD = 1.5f;    // real seconds the last frame stays before the clip starts again
  static constexpr float C_MAP_SIZE = 1000.f;  // the square the map is drawn in, reference pixels

  // Over the game and its screens, under the pause panel. With `holdsClock` the game was held for it
  // (GamePauseCtl::HoldForPanel) and closing releases it. A panel already open is closed first.
  static GameReplayPanel* Open(ReplayClip clip, bool holdsClock);
  static GameReplayPanel* Find();

  void Update() override;
  void OnDestroy() override;
  void Close();

  const ReplayClip& Clip() const { return _clip; }
  // Clip seconds from the first frame to the moment shown.
  double Playhead() const { return _playhead; }
  // The frame shown now.
  size_t FrameIndex() const { return _frame; }
  // Shows the moment `seconds` into the clip (clamped).
  void Seek(double seconds);
  // Where a world point of the ground is drawn, in reference pixels from the map square's centre.
  engine::Vec2 ToMap(float x, float z) const;

 private:
  struct MonsterMarks {
    engine::Weak<engine::ui::Image> Cone;
    engine::Weak<engine::ui::Image> Hearing;
    engine::Weak<engine::ui::Image> Body;
    engine::Weak<engine::ui::Image> Focus;
  };
  struct PathPiece {
    engine::Weak<engine::ui::Image> Image;
    double Time = 0.0;  // clip seconds at its far end
    engine::Color Color;
  };
  struct NoiseMark {
    engine::Weak<engine::ui::Image> Image;
    double Time = 0.0;
  };

  void Build();
  void Show();

  ReplayClip _clip;
  bool _holdsClock = false;
  bool _closed = false;
  double _playhead = 0.0;
  float _endHold = 0.f;
  size_t _frame = 0;
  engine::Vec2 _centre;  // world x, z at the map square's centre
  float _scale = 1.f;    // reference pixels per world unit
  engine::Weak<engine::GameObject> _map;
  std::vector<PathPiece> _path;
  std::vector<NoiseMark> _noise;
  std::vector<MonsterMarks> _monsters;  // by slot
  engine::Weak<engine::ui::Image> _player;
  engine::Weak<engine::ui::Image> _playerFacing;
  engine::Weak<engine::ui::Image> _playerNoise;
  engine::Weak<engine::ui::Text> _time;
};

}  // namespace tolvek
