/*
 * Folds the state of a running game into one 64-bit number, for comparing two runs. Of feeds the
 * values one after another into Fnv, whose running hash depends on their order as well as on the
 * values themselves. Adding, dropping or moving a value therefore changes the digest, and only
 * digests made by the same sequence of calls can be compared.
 */
#include "game/app/RunDigest.h"

#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/actors/GameActor.h"
#include "game/actors/GameBuff.h"
#include "game/data/DataCtl.h"
#include "game/monsters/FieldOfView.h"
#include "game/monsters/GameMonsterCtl.h"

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
    // Hashes the bytes of the value as they lie in memory, so T must have no padding and hold no
    // pointers. That is why vectors and rotations are passed one component at a time. 0.0 and -0.0
    // give different hashes although they compare equal.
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
  // Drawing a number moves the generator on, so it is done on a copy; drawn from the engine's own,
  // taking a digest would change the run it measures.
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
  // What a monster is doing lives in its state machine, not its pose: a monster that starts searching a frame
  // later stands where it stood for a while, and a replay must not drift apart unseen until it moves.
  for (GameMonsterCtl* m : engine.FindObjectsOfType<GameMonsterCtl>(true)) {
    f.Value(m->State()), f.Value(m->PartolIndex());
    f.Value(m->IsHearingTarget()), f.Value(m->FoundTarget()), f.Value(m->BeCheckedBody());
    f.Value(m->StunnedTime()), f.Value(m->CurrentHandUpTime());
    f.Value(m->LookAtDelayTime()), f.Value(m->LookAtHighLevelTime());
    const engine::Vec3 last = m->LastTargetPos();
    f.Value(last.x), f.Value(last.y), f.Value(last.z);
    const MonsterBasicAction& action = m->BasicAction();
    f.Value(action.Action), f.Value(action.Running), f.Value(action.Count), f.Value(action.Value);
    f.Value(action.PerActionDuration), f.Value(action.PerActionStayTime), f.Value(action.CurrentTime);
    // Only whether there is one: an address would differ between two runs that are otherwise the
    // same.
    f.Value(m->CurrentRunaway() != nullptr);
    for (const FieldOfView* cone : {m->Fow(), m->HearingFow()}) {
      // Hashed before the skip, so a missing cone still leaves its mark in the digest.
      f.Value(cone != nullptr);
      if (!cone) continue;
      f.Value(cone->viewRaidus), f.Value(cone->viewAngle), f.Value(cone->Enabled());
      f.Value(cone->visibleTargets.size());
    }
  }
  // Until a player exists, gold adds nothing to the hash.
  if (DataCtl::Instance().Player) f.Value(DataCtl::Instance().Player->Gold);
  return f.h;
}

}  // namespace tolvek
