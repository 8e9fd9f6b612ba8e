#include "game/app/RunDigest.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameBuff.h"
#include "game/data/DataCtl.h"

namespace tolvek {

namespace {
// FNV-1a over raw bytes.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  template <class T>
  void Value(const T& v) {
    Bytes(&v, sizeof v);
  }
};
}  // namespace

uint64_t RunDigest::Of(engine::Engine& engine) {
  Fnv f;
  const auto& t = engine.GetTime();
  f.Value(t.frameCount);
  f.Value(t.time);
  f.Value(t.timeScale);
  engine::Random copy = engine.GetRandom();
  f.Value(copy.NextRaw());
  for (const auto& o : engine.Objects()) {
    f.Bytes(o->Name().data(), o->Name().size());
    f.Value(o->ActiveSelf());
    engine::Vec3 p = o->GetTransform().Position();
    engine::Quat q = o->GetTransform().Rotation();
    f.Value(p.x), f.Value(p.y), f.Value(p.z);
    f.Value(q.x), f.Value(q.y), f.Value(q.z), f.Value(q.w);
  }
  for (GameActor* actor : engine.FindObjectsOfType<GameActor>(true)) {
    const GameActorAttr& attr = actor->BaseAttr();
    f.Value(attr.HP), f.Value(attr.MaxHP), f.Value(attr.ATK);
    f.Value(actor->IsDead()), f.Value(actor->IsStoped());
    f.Value(actor->CurrentSpeed()), f.Value(actor->TimeScale());
    for (const auto& buff : actor->BuffManager().Buffs()) {
      f.Value(buff->Config.Id);
      f.Value(buff->CurrentDurationTime());
      f.Value(buff->CurrentIntervalTime());
    }
  }
  if (DataCtl::Instance().Player) f.Value(DataCtl::Instance().Player->Gold);
  return f.h;
}

}  // namespace tolvek
