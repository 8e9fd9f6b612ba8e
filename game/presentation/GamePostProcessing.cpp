/*
 * Looks up the radial blur component on demand and remembers it weakly.
 */
#include "game/presentation/GamePostProcessing.h"

namespace tolvek {

GamePostProcessingRadialBlur* GamePostProcessing::OpeRadialBlur() {
  if (!_RadialBlur) _RadialBlur = GetComponent<GamePostProcessingRadialBlur>();
  return _RadialBlur.Get();
}

}  // namespace tolvek
