/*
 * Enters four presentation components in the engine's global registry, each under the name content
 * uses for it, and ties content field names to their members. A component listed without fields,
 * such as GamePostProcessing, gets no values this way.
 */
#include "game/presentation/PresentationComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/presentation/GameDamageDisplayManager.h"
#include "game/presentation/GameEffectShowcase.h"
#include "game/presentation/GamePostProcessing.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"

namespace tolvek {

void RegisterPresentationComponents() {
  auto& registry = engine::ComponentRegistry::Global();
  registry.Register<GameDamageDisplayManager>("GameDamageDisplayManager")
      .Field("_textDamageTemplate", &GameDamageDisplayManager::_textDamageTemplate);
  registry.Register<GamePostProcessing>("GamePostProcessing");
  // Order is inherited, so its member pointer has a base class's type; the cast makes it a pointer
  // into the registered class, like the fields after it. LookAt is not listed: code sets it while
  // the game runs.
  registry.Register<GamePostProcessingRadialBlur>("GamePostProcessingRadialBlur")
      .Field("Order", static_cast<int GamePostProcessingRadialBlur::*>(&GamePostProcessingRadialBlur::Order))
      .Field("_shader", &GamePostProcessingRadialBlur::_shader)
      .Field("_samples", &GamePostProcessingRadialBlur::_samples)
      .Field("_effectAmount", &GamePostProcessingRadialBlur::_effectAmount)
      .Field("_radius", &GamePostProcessingRadialBlur::_radius)
      .Field("_falloff", &GamePostProcessingRadialBlur::_falloff);
  registry.Register<GameEffectShowcase>("GameEffectShowcase")
      .Field("Period", &GameEffectShowcase::Period)
      .Field("Columns", &GameEffectShowcase::Columns)
      .Field("Spacing", &GameEffectShowcase::Spacing)
      .Field("DamageNumbers", &GameEffectShowcase::DamageNumbers);
}

}  // namespace tolvek
