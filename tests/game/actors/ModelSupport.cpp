/*
 * Gives test models a skinned renderer and reads float values back from a display's material.
 */
#include "engine/core/GameObject.h"
#include "engine/render/model/Material.h"
#include "engine/render/model/SkinnedMeshRenderer.h"
#include "game/actors/GameActorDisplay.h"

namespace tolvek::actortest {

void AddSkinnedRenderer(engine::GameObject& model) { model.AddComponent<engine::SkinnedMeshRenderer>(); }

// Returns -1 when the display has no material.
float MaterialFloat(GameActorDisplay& display, const char* name) {
  engine::Material* m = display.Material();
  return m ? m->GetFloat(name, -1.f) : -1.f;
}

}  // namespace tolvek::actortest
