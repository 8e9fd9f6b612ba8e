/*
 * Gathers the enabled emitters that have particles, sorts them by distance from the eye, and
 * appends their instances to one shared array. Each Build starts from empty lists.
 */
#include "engine/render/model/ParticleFrame.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/detail/StableSort.h"

namespace engine {

void ParticleFrame::Build(Engine& engine, Vec3 eye) {
  _draws.clear();
  _instances.clear();
  _order.clear();
  for (ParticleSystem* p : engine.Enabled<ParticleSystem>()) {
    if (p->ParticleCount() == 0) continue;
    // Squared distance sorts the same as distance and needs no root.
    _order.push_back({(p->Center() - eye).SqrLength(), p});
  }
  // Farthest first; ties keep creation order, so the same scene always draws the same way.
  detail::StableSortSmall(_order.begin(), _order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [distance, p] : _order) {
    Draw d;
    d.emitter = p;
    // The range is measured around the append: emitters adding 10 and 5 instances get (0, 10) and
    // (10, 5).
    d.first = _instances.size();
    p->BuildInstances(_instances);
    d.count = _instances.size() - d.first;
    d.blend = p->Blend;
    d.sprite = p->Sprite;
    d.align = p->Align;
    if (d.count > 0) _draws.push_back(d);
  }
}

}  // namespace engine
