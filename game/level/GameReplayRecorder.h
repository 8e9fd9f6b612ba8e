#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/level/ReplayBuffer.h"
#include "game/level/ReplayClip.h"

namespace tolvek {

class GameMonsterCtl;
class GamePlayerCtl;
class GameReplayTip;

// Keeps the last seconds of the map being played for the "why was I seen" replay: one snapshot per frame (see
// ReplayBuffer for the rate), taken at the end of the frame, after every update, so a snapshot is the state the
// frame left. The gameplay controller adds one to its map; it goes with the map.
//
// The first time on a map that a monster's sight turns it to attack, the frames up to that moment are kept as the
// spotted clip and a small 回看 tip offers them; the frames up to the assassin's death are kept as the death clip and
// nothing more is recorded. Moving to another sub-level forgets everything.
class GameReplayRecorder : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;

  // The state of the map now, as a snapshot holds it (frame number and game time of now).
  ReplaySnapshot Capture() const;
  // Forgets every frame and both clips, hides the tip and records no more.
  void Clear();

  const ReplayBuffer& Buffer() const { return _buffer; }
  // Empty until a monster's sight turned it to attack.
  const ReplayClip& SpottedClip() const { return _spotted; }
  // Empty until the assassin died.
  const ReplayClip& DeathClip() const { return _death; }
  // The clip worth showing now: the death's, else the spotting's (possibly empty).
  const ReplayClip& LatestClip() const { return _death.Empty() ? _spotted : _death; }
  // The frame the spotted clip ends at; -1 before.
  int64_t SpottedFrame() const { return _spotted.Empty() ? -1 : _spotted.Frames.back().Frame; }
  // The monster recorded in `slot`, while it exists.
  GameMonsterCtl* MonsterAt(int slot) const;
  GameReplayTip* Tip() const { return _tip.Get(); }
  bool IsRecording() const { return _recording; }

  // The recorder of the map being played, or null.
  static GameReplayRecorder* Current();

 private:
  engine::Task Record();
  void TakeSnapshot();
  ReplayClip MakeClip(ReplayClip::Reason why, int focus) const;
  void GatherWalls();

  engine::Weak<GamePlayerCtl> _player;
  std::vector<engine::Weak<GameMonsterCtl>> _monsters;  // slot = index
  std::vector<ReplayClip::Wall> _walls;
  ReplayBuffer _buffer;
  ReplayClip _spotted;
  ReplayClip _death;
  int _spotter = -1;  // slot whose sight turned it to attack this frame; taken at the frame's end
  int _striker = -1;  // slot of the monster that last struck at the assassin
  bool _recording = true;
  engine::Weak<GameReplayTip> _tip;
};

}  // namespace tolvek
