// Drawing a typical map in a real window (run the bench under xvfb-run): the first map's dressing, 20 monster
// models with their two ground cones each, the assassin and a HUD of texts and icons. Reports the draw calls and
// triangles of a frame and the CPU time to build and submit it.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "engine/anim/AnimComponents.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/SceneRenderer.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteAssets.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "game/level/GameLayers.h"

namespace {

using namespace engine;

struct TypicalMap {
  // A cone as its field of view rebuilds it.
  struct Cone {
    std::shared_ptr<Mesh> mesh;
    Material* material;
    Vec3 at;
    float radius, angle;
  };
  std::vector<Cone> cones;
  std::unique_ptr<Engine> engine;
  std::unique_ptr<WindowedLoop> loop;
  std::string error;

  bool Build() {
    RegisterRenderComponents();
    RegisterAnimComponents();
    ui::RegisterUiComponents();
    engine = std::make_unique<Engine>(EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "data", 1 / 60.f});
    tolvek::GameLayers::Apply(*engine);
    RegisterRenderAssetKinds(engine->Assets());
    RegisterAnimAssetKinds(engine->Assets());
    ui::RegisterSpriteAssetKinds(engine->Assets());
    WindowOptions o;
    o.VSync = false;
    o.FixedStep = true;
    loop = std::make_unique<WindowedLoop>(*engine, o);
    if (!loop->Open(&error)) return false;
    auto styles = engine->Assets().WithLabel("map style");
    if (styles.empty()) {
      error = "no map style scene";
      return false;
    }
    engine->Scenes().LoadSceneAsync(styles.front()->key, LoadSceneMode::Additive);
    GameObject* cam = GameObject::Create("Camera");
    cam->SetTag(Camera::MAIN_CAMERA_TAG);
    cam->GetTransform().SetPosition({0, 10, -9});
    cam->GetTransform().LookAt({0, 0, -2});
    cam->AddComponent<Camera>();

    std::string materialError;
    auto cone = LoadSharedMaterial("m_fov_cone", materialError);
    const char* models[] = {"p_model_monster_1", "p_model_monster_2", "p_model_monster_3", "p_model_monster_4"};
    for (int i = 0; i < 20; ++i) {
      Vec3 at{-8.f + (i % 5) * 4.f, 0, -12.f + (i / 5) * 6.f};
      if (GameObject* m = engine->Assets().Instantiate(models[i % 4])) m->GetTransform().SetPosition(at);
      for (int k = 0; k < 2; ++k) cones.push_back(AddCone(at, k == 0 ? 6.f : 3.f, k == 0 ? 90.f : 360.f, cone));
    }
    if (GameObject* p = engine->Assets().Instantiate("p_model_assassin")) p->GetTransform().SetPosition({0, 0, -3});
    BuildHud();
    for (int i = 0; i < 5; ++i) engine->Frame();
    return true;
  }

  // A fan like a field-of-view cone builds: one ray every 2 degrees.
  static Cone AddCone(Vec3 at, float radius, float angle, const std::shared_ptr<const Material>& material) {
    GameObject* go = GameObject::Create("Cone");
    go->GetTransform().SetPosition(at + Vec3{0, 0.05f, 0});
    auto mesh = std::make_shared<Mesh>();
    go->AddComponent<MeshFilter>()->SetMesh(mesh);
    auto* r = go->AddComponent<MeshRenderer>();
    r->CastShadows = false;
    if (material) r->SetSharedMaterial(material);
    Material& m = r->GetMaterial();
    m.SetFloat("_Radius", radius);
    Cone c{mesh, &m, at, radius, angle};
    Rebuild(c, 0);
    return c;
  }

  // What a field of view does every frame: the fan anew (some rays stopped short by walls that `frame` moves
  // about), the mesh cleared and refilled, its normals recomputed and the origin handed to the material.
  static void Rebuild(Cone& c, int frame) {
    std::vector<Vec3> v{{0, 0, 0}};
    const int steps = int(c.angle / 2);
    for (int i = 0; i <= steps; ++i) {
      const float reach = (i + frame) % 7 == 0 ? c.radius * 0.6f : c.radius;
      v.push_back(Vec3::FromHeading(-c.angle / 2 + 2.f * i) * reach);
    }
    std::vector<int> tris;
    for (int k = 0; k + 2 < int(v.size()); ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
    c.mesh->Clear();
    c.mesh->SetVertices(std::move(v));
    c.mesh->SetTriangles(std::move(tris));
    c.mesh->RecalculateNormals();
    c.material->SetVector("_Origin", Vec4(c.at, 0));
  }

  void BuildHud() {
    auto* canvas = GameObject::Create("HUD")->AddComponent<ui::Canvas>();
    auto rect = [&](Vec2 pos, Vec2 size) -> GameObject& {
      GameObject* go = GameObject::Create("w", &canvas->GetTransform());
      auto& rt = ui::RectTransform::Of(*go);
      rt.SetSizeDelta(size);
      rt.SetAnchoredPosition(pos);
      return *go;
    };
    const char* icons[] = {"youxi_75", "youxi_79", "youxi_80",      "skill_1",       "skill_2",
                           "skill_3",  "ui_coin",  "joystick_base", "joystick_knob", "mark_eye"};
    for (int i = 0; i < 20; ++i) {
      auto* img = rect({-450.f + (i % 10) * 100.f, -700.f + (i / 10) * 110.f}, {90, 90}).AddComponent<ui::Image>();
      img->SetSprite(ui::FindUiSprite(engine->Assets(), icons[i % 10]));
    }
    const char* texts[] = {"金币 12.5K", "第1关", "怪物 20", "<color=#ffcc00>伏击</color> 3", "潜行中"};
    for (int i = 0; i < 10; ++i) {
      auto* t = rect({0, 800.f - i * 90.f}, {900, 80}).AddComponent<ui::Text>();
      t->SetText(texts[i % 5]);
      t->FontSize = 44;
    }
  }
};

void BM_DrawTypicalMap(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("skipped: no display (run the bench under xvfb-run)");
    return;
  }
  TypicalMap map;
  if (!map.Build()) {
    state.SkipWithError(map.error.c_str());
    return;
  }
  gl::GlRenderer& r = map.loop->Renderer();
  bench::AllocationCounter allocations;
  for (auto _ : state) {
    r.DrawFrame();
    // Submission only: the GPU works on in the background, as it would while the next frame runs.
    glFlush();
  }
  state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
  const auto& s = r.LastFrame();
  state.counters["draw_calls"] = s.DrawCalls;
  state.counters["scene_calls"] = s.SceneDrawCalls;
  state.counters["ui_calls"] = s.UiDrawCalls;
  state.counters["triangles"] = s.Triangles;
  map.loop->Finish();
}
BENCHMARK(BM_DrawTypicalMap)->Unit(benchmark::kMillisecond);

// Our own share of a frame, without the driver: the scene's streams and the UI's batch are built but not sent.
// Under Mesa's software rasteriser the whole frame above is mostly the driver drawing pixels. Argument 3 is the
// game's case: every cone rebuilds its fan each frame (the rebuild itself, game logic, is not timed).
void BM_BuildTypicalFrameCpu(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("skipped: no display (run the bench under xvfb-run)");
    return;
  }
  TypicalMap map;
  if (!map.Build()) {
    state.SkipWithError(map.error.c_str());
    return;
  }
  gl::GlRenderer& r = map.loop->Renderer();
  int opaque = 0;
  const bool scene = state.range(0) != 1, ui = state.range(0) != 0, rebuild = state.range(0) == 3;
  bench::AllocationCounter allocations;
  uint64_t allocated = 0;
  int frame = 0;
  for (auto _ : state) {
    if (rebuild) {
      state.PauseTiming();
      ++frame;
      for (auto& c : map.cones) TypicalMap::Rebuild(c, frame);
      state.ResumeTiming();
    }
    allocations.Restart();
    if (scene) r.Scene()->Collect(*map.engine);
    if (ui) r.Ui()->Build(*map.engine, r.ViewportWidth(), r.ViewportHeight());
    allocated += allocations.Count();
    opaque = r.Scene()->StreamTriangles(gl::SceneRenderer::Stream::Opaque);
    benchmark::DoNotOptimize(opaque);
  }
  state.SetLabel(rebuild ? "scene and UI, cones rebuilt" : scene && ui ? "scene and UI" : scene ? "scene" : "UI");
  state.counters["opaque_triangles"] = double(opaque);
  state.counters["allocs_per_frame"] = double(allocated) / double(state.iterations());
  map.loop->Finish();
}
BENCHMARK(BM_BuildTypicalFrameCpu)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A whole steady-state frame of the typical map (every stage, the draw included, nothing changing but the clock):
// reports its heap allocations.
void BM_TypicalMapFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("skipped: no display (run the bench under xvfb-run)");
    return;
  }
  TypicalMap map;
  if (!map.Build()) {
    state.SkipWithError(map.error.c_str());
    return;
  }
  bench::AllocationCounter allocations;
  for (auto _ : state) {
    map.engine->Frame();
    glFlush();
  }
  state.counters["allocs_per_frame"] = double(allocations.Count()) / double(state.iterations());
  map.loop->Finish();
}
BENCHMARK(BM_TypicalMapFrame)->Unit(benchmark::kMillisecond);

}  // namespace
