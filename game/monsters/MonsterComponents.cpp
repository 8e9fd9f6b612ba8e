/*
 * Binds the monster component types and their fields to the names used in content, all in the
 * global registry. Most fields are given as plain member pointers. Two helpers cover the rest:
 * SpriteField turns a sprite name into a sprite while the field is read, and Own adapts members
 * that GameMonsterHealthy inherits.
 */
#include "game/monsters/MonsterComponents.h"

#include "engine/assets/AssetStore.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/JsonValueText.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAssets.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameArrow.h"
#include "game/monsters/GameArrowEmitter.h"
#include "game/monsters/GameFireball.h"
#include "game/monsters/GameFireballEmitter.h"
#include "game/monsters/GameMonsterCtl.h"
#include "game/monsters/GameMonsterDisplay.h"
#include "game/monsters/GameMonsterHealthy.h"
#include "game/monsters/GameMonsterMark.h"

namespace tolvek {

namespace {
using nlohmann::json;

// Builds a reader for one sprite member of the mark. The reader returns an empty string on success
// and otherwise the reason for the failure, in which case the member keeps its former value.
std::function<std::string(GameMonsterMark&, const json&, engine::FieldContext&)> SpriteField(
    engine::ui::SpritePtr GameMonsterMark::*member) {
  // The member pointer is captured by value because the reader outlives this call: the registry
  // keeps it and runs it later for each mark.
  return [member](GameMonsterMark& mark, const json& j, engine::FieldContext&) -> std::string {
    // An explicit null is valid and clears the sprite, unlike a name that cannot be found.
    if (j.is_null()) {
      mark.*member = nullptr;
      return {};
    }
    if (!j.is_string()) return "expected a sprite name, found " + engine::JsonValueText(j);
    // Looked up in the store that is current when the field is read, not when the types are
    // registered, so the UI sprites have to be available by then.
    engine::ui::SpritePtr s = engine::ui::FindUiSprite(engine::AssetStore::Current(), j.get<std::string>());
    if (!s) return "no sprite \"" + j.get<std::string>() + "\" among the UI sprites";
    mark.*member = std::move(s);
    return {};
  };
}
// A base class's member as one of the derived type, so the registry reads it on the derived component.
template <class T, class M>
M T::*Own(M GameHealthy::*member) {
  // C++ types a member pointer by the class that declares the member, so even
  // &GameMonsterHealthy::Target has GameHealthy as its class. Converting from base to derived is
  // valid because GameMonsterHealthy derives from GameHealthy, and T has to be named by the caller
  // since no argument reveals it.
  return static_cast<M T::*>(member);
}
}  // namespace

void RegisterMonsterComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameMonsterCtl>("GameMonsterCtl")
      .Field("_runAwayPoints", &GameMonsterCtl::_runAwayPoints)
      .Field("Partols", &GameMonsterCtl::Partols);
  // Inherit refers to the base by its registered name, so that string has to stay equal to the one
  // GameActorDisplay is registered under.
  registry.Register<GameMonsterDisplay>("GameMonsterDisplay")
      .Inherit("GameActorDisplay")
      .Field("Fow", &GameMonsterDisplay::Fow)
      .Field("HearingFow", &GameMonsterDisplay::HearingFow)
      .Field("StunnedEffPlace", &GameMonsterDisplay::StunnedEffPlace)
      .Field("AlertRange", &GameMonsterDisplay::AlertRange)
      .Field("AlertnessRange", &GameMonsterDisplay::AlertnessRange)
      .Field("FollowSpeed", &GameMonsterDisplay::FollowSpeed)
      .Field("TurnSpeed", &GameMonsterDisplay::TurnSpeed)
      .Field("HandUpSpeed", &GameMonsterDisplay::HandUpSpeed)
      .Field("AttackSpaceTime", &GameMonsterDisplay::AttackSpaceTime)
      .Field("FightTurnSpeed", &GameMonsterDisplay::FightTurnSpeed)
      .Field("AlertnessTurnDelayTime", &GameMonsterDisplay::AlertnessTurnDelayTime)
      .Field("HighAlertnessDuration", &GameMonsterDisplay::HighAlertnessDuration)
      .Field("AttackMode", &GameMonsterDisplay::AttackMode);
  // Keys are matched as spelled, viewRaidus and edgeResolveInterations included, so a key can
  // change only together with the content that uses it.
  registry.Register<FieldOfView>("FieldOfView")
      .Field("viewRaidus", &FieldOfView::viewRaidus)
      .Field("viewAngle", &FieldOfView::viewAngle)
      .Field("targetMask", &FieldOfView::targetMask)
      .Field("obstacleMask", &FieldOfView::obstacleMask)
      .Field("meshResolution", &FieldOfView::meshResolution)
      .Field("edgeResolveInterations", &FieldOfView::edgeResolveInterations)
      .Field("edgeDstThreshold", &FieldOfView::edgeDstThreshold)
      .Field("viewMeshFilter", &FieldOfView::viewMeshFilter)
      .Field("viewMeshRenderer", &FieldOfView::viewMeshRenderer);
  registry.Register<GameMonsterHealthy>("GameMonsterHealthy")
      .Field("Target", Own<GameMonsterHealthy>(&GameHealthy::Target))
      .Field("Offset", Own<GameMonsterHealthy>(&GameHealthy::Offset))
      .Field("_imgHp", &GameMonsterHealthy::_imgHp)
      .Field("_imgHpCache", &GameMonsterHealthy::_imgHpCache)
      .Field("_imgMark", &GameMonsterHealthy::_imgMark)
      .Field("_imgStunnedTime", &GameMonsterHealthy::_imgStunnedTime);
  // The three sprites need SpriteField because content gives them as names; the other fields go
  // through the registry's own readers.
  registry.Register<GameMonsterMark>("GameMonsterMark")
      .Field("_sprBang", SpriteField(&GameMonsterMark::_sprBang))
      .Field("_sprQuestion", SpriteField(&GameMonsterMark::_sprQuestion))
      .Field("_sprEye", SpriteField(&GameMonsterMark::_sprEye))
      .Field("_display", &GameMonsterMark::_display)
      .Field("Target", &GameMonsterMark::Target)
      .Field("Offset", &GameMonsterMark::Offset);
  registry.Register<GameArrowEmitter>("GameArrowEmitter").Field("_arrow", &GameArrowEmitter::_arrow);
  registry.Register<GameFireballEmitter>("GameFireballEmitter").Field("_fireball", &GameFireballEmitter::_fireball);
  registry.Register<GameArrow>("GameArrow").Field("_speed", &GameArrow::_speed);
  registry.Register<GameFireball>("GameFireball")
      .Field("_explosion", &GameFireball::_explosion)
      .Field("_speed", &GameFireball::_speed);
}

}  // namespace tolvek
