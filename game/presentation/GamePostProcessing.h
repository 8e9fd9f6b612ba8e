#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/core/SceneSingleton.h"
#include "game/presentation/GamePostProcessingRadialBlur.h"

namespace tolvek {

// On the game camera: switches its post-processing effects on and off by type.
class GamePostProcessing : public SceneSingleton<GamePostProcessing> {
 public:
  // The blur on this object, looked up once and kept; this call does not switch it on.
  GamePostProcessingRadialBlur* OpeRadialBlur();

  // The effect of type T on this object, switched on (null when there is none).
  template <class T>
  T* Open() {
    T* effect = GetComponent<T>();
    if (effect) effect->Open();
    return effect;
  }
  // The effect of type T on this object, switched off.
  template <class T>
  T* Close() {
    T* effect = GetComponent<T>();
    if (effect) effect->Close();
    return effect;
  }

 private:
  engine::Weak<GamePostProcessingRadialBlur> _RadialBlur;
};

}  // namespace tolvek
