#pragma once

#include <map>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace tolvek {

class GameplayCtl;
class GamePlayerCtl;
class GameMonsterCtl;
class FieldOfView;

enum class GuideTip { Move, Cones, Ambush };

// The first-run guide: on the first sub-level of the first play-through, three short tips, each at the moment it
// matters and each once for the save: how to move (at the start, until the player moves), to keep out of the cones
// and walk to sneak (when a monster's cone first comes near), and to strike from behind for an ambush (when the
// player first stands behind an unaware monster within reach, the ambush ready).
//
// A tip counts as seen the moment it shows, in the settings table, so neither a restart of the level nor of the app
// brings it back. A tap anywhere puts the tip away; 跳过 marks every tip left as seen. The tip sits in the HUD over
// the top of the map, above the joystick's area; only its 跳过 button takes touches, and nothing here touches the
// clock, so play goes on under it. A screen or the pause panel draws over it; no tip starts under one.
class GameFirstRunGuide : public engine::Component {
 public:
  static constexpr const char* C_NAME = "GuideTip";  // the tip's object, under the HUD
  static constexpr const char* C_BUTTON_SKIP = "ButtonSkip";
  static constexpr float C_SHOW_SECONDS = 6.f;   // game seconds a tip stays up; the move tip stays until a move
  static constexpr float C_MIN_SECONDS = 2.f;    // game seconds before a later tip may take a tip's place
  static constexpr float C_MOVED = 0.5f;         // world units the player walks to end the move tip
  static constexpr float C_CONE_NEAR = 1.5f;     // world units from a cone's edge that count as near
  static constexpr float C_REACH_LEAD = 1.f;     // beyond the attack reach: the tip shows a step before the blow
  static constexpr float C_TAP_SECONDS = 0.35f;  // real seconds a touch may last and still be a tap
  static constexpr float C_TAP_DISTANCE = 40.f;  // reference pixels a tap may move

  static const char* Flag(GuideTip tip);
  static const char* Title(GuideTip tip);
  static const char* Body(GuideTip tip);

  void LateUpdate() override;
  void OnDestroy() override;

  std::optional<GuideTip> Showing() const { return _showing; }
  // Seen in this save (shown, or skipped).
  static bool Seen(GuideTip tip);
  // The tap: the tip on screen goes.
  void Dismiss();
  // 跳过: every tip not yet seen is marked seen, and the one on screen goes.
  void SkipAll();

  // Distance on the ground from `point` to the area a cone covers (0 inside it).
  static float DistanceToCone(const FieldOfView& cone, engine::Vec3 point);
  // Behind `monster`: outside the forward half of its sight.
  static bool IsBehind(const GameMonsterCtl& monster, engine::Vec3 point);

 private:
  // The first sub-level of the first play-through, on a map in play with nothing over it.
  GameplayCtl* InPlay() const;
  std::optional<GuideTip> Moment(const GameplayCtl& gameplay, const GamePlayerCtl& player) const;
  void Show(GuideTip tip, GameplayCtl& gameplay, const GamePlayerCtl& player);
  void Hide();
  engine::GameObject* TipObject();
  // Follows the touches; a tap on the map while in play puts the tip away.
  void WatchTaps(bool inPlay);

  std::optional<GuideTip> _showing;
  double _shownAt = 0.;      // game time
  double _shownAtReal = 0.;  // real time: taps must begin after it
  engine::Vec3 _shownFrom;   // where the player stood
  engine::Weak<GameplayCtl> _shownOn;
  engine::Weak<engine::GameObject> _tip;
  engine::Weak<engine::ui::Text> _title;
  engine::Weak<engine::ui::Text> _body;
  struct Press {
    double At = 0.;  // real time
    engine::Vec2 From;
    bool OnMap = false;  // went down on the map, in play
  };
  std::map<int, Press> _presses;  // touches down, by id
  bool _wasInPlay = false;        // at the last late step
};

}  // namespace tolvek
