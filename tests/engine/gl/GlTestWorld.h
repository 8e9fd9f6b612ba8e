#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/WindowedLoop.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/Light.h"
#include "engine/render/model/Mesh.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/ProceduralMesh.h"
#include "engine/render/model/RenderComponents.h"
#include "engine/ui/SpriteAssets.h"

namespace gltest {

using namespace engine;

struct Rgb {
  int r, g, b;
};

// An engine drawing into a real window (under Xvfb in CI), stepped frame by frame with the fixed frame time.
struct GlWorld {
  explicit GlWorld(int width = 270, int height = 480, bool fixedStep = true, bool preferEs = true)
      : engine(EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "data", 1.f / 60.f}) {
    ui::RegisterSpriteAssetKinds(engine.Assets());
    RegisterRenderAssetKinds(engine.Assets());
    WindowOptions o;
    o.Width = width;
    o.Height = height;
    o.FixedStep = fixedStep;
    o.PreferEs = preferEs;
    o.VSync = false;
    loop = std::make_unique<WindowedLoop>(engine, o);
    std::string error;
    opened = loop->Open(&error);
    openError = error;
  }
  ~GlWorld() { loop->Finish(); }

  // One frame, drawn; the picture as it is before the swap.
  gl::RgbaImage Draw() {
    engine.Frame();
    return loop->Renderer().ReadPixels();
  }
  gl::GlRenderer& Renderer() { return loop->Renderer(); }
  int Width() const { return loop->Renderer().ViewportWidth(); }
  int Height() const { return loop->Renderer().ViewportHeight(); }

  Engine engine;
  std::unique_ptr<WindowedLoop> loop;
  bool opened = false;
  std::string openError;
};

#define REQUIRE_WINDOW(world)                                                      \
  do {                                                                             \
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run"; \
    ASSERT_TRUE((world).opened) << (world).openError;                              \
  } while (0)

// Pixel at (x, y) with y counted from the bottom, as screen points are.
inline Rgb At(const gl::RgbaImage& img, int x, int yUp) {
  const bool inside = x >= 0 && x < img.Width && yUp >= 0 && yUp < img.Height;
  EXPECT_TRUE(inside) << "pixel (" << x << ", " << yUp << ") is off the picture";
  if (!inside) return {-1000, -1000, -1000};
  const uint8_t* p = img.At(x, img.Height - 1 - yUp);
  return {p[0], p[1], p[2]};
}
inline Rgb At(const gl::RgbaImage& img, Vec3 screen) { return At(img, int(screen.x), int(screen.y)); }
inline int Diff(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
inline Rgb ToRgb(Color c) {
  return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// A box of `size` standing on y = 0 at `pos` (or lying as a slab when size.y is small), drawn with a lit material.
inline MeshRenderer* MakeBox(const std::string& name, Vec3 pos, Vec3 size, Color color) {
  GameObject* go = GameObject::Create(name);
  go->GetTransform().SetPosition(pos);
  auto mesh = std::make_shared<Mesh>();
  ProceduralMesh::Part part;
  part.PartShape = ProceduralMesh::Shape::Box;
  part.Size = size;
  part.Offset = {0, size.y / 2, 0};
  part.Tint = color;
  ProceduralMesh::AppendPart(*mesh, part, 0, 8);
  go->AddComponent<MeshFilter>()->SetMesh(mesh);
  return go->AddComponent<MeshRenderer>();
}

// A camera at `pos` looking at `target`, tagged as the main camera.
inline Camera* MakeCamera(Vec3 pos, Vec3 target, Color background = Color::Black()) {
  GameObject* go = GameObject::Create("Camera");
  go->SetTag(Camera::MAIN_CAMERA_TAG);
  go->GetTransform().SetPosition(pos);
  go->GetTransform().LookAt(target);
  auto* cam = go->AddComponent<Camera>();
  cam->BackgroundColor = background;
  return cam;
}

// A light shining straight down with no ambient: a face looking up shows exactly its colour × intensity.
inline Light* MakeTopLight(float intensity = 1.f, Color ambient = Color(0, 0, 0, 1)) {
  GameObject* go = GameObject::Create("Sun");
  go->GetTransform().SetPosition({0, 10, 0});
  go->GetTransform().LookAt({0, 0, 0}, Vec3::Forward());
  auto* l = go->AddComponent<Light>();
  l->Intensity = intensity;
  l->AmbientColor = ambient;
  return l;
}

}  // namespace gltest
