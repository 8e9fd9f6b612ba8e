/*
 * Plays the known effects on a grid of stands. Start launches the Run task, which loads the
 * effects if none are listed, builds the stage once and then repeats its round: fire the
 * one-shots, show damage numbers if wanted, wait Period seconds. BuildStage fills _cells, the
 * state that Run and LateUpdate share; until then it is empty and LateUpdate has nothing to move.
 * LateUpdate works apart from the task and keeps the labels at their stands as the camera sees
 * them.
 */
#include "game/presentation/GameEffectShowcase.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/model/Camera.h"
#include "engine/render/model/MeshFilter.h"
#include "engine/render/model/MeshRenderer.h"
#include "engine/render/model/ParticleSystem.h"
#include "engine/render/model/ProceduralMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/presentation/GameDamageDisplayManager.h"
#include "game/presentation/GameEffectManager.h"

namespace tolvek {

namespace {

// Makes one stand as a child of parent, at a world position. Both parts go into a single
// procedural mesh, so Parts must be set before Build.
engine::GameObject* Stand(engine::Transform& parent, engine::Vec3 at) {
  engine::GameObject* go = engine::GameObject::Create("Stand", &parent);
  go->GetTransform().SetPosition(at);
  go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>();
  auto* mesh = go->AddComponent<engine::ProceduralMesh>();
  engine::ProceduralMesh::Part base;
  base.PartShape = engine::ProceduralMesh::Shape::Cylinder;
  base.Size = {1.1f, 0.08f, 1.1f};
  base.Offset = {0, 0.04f, 0};
  base.Tint = {0.22f, 0.24f, 0.28f, 1.f};
  // A dummy the size of an actor, so effects placed on a body read as they do in play.
  engine::ProceduralMesh::Part body;
  body.PartShape = engine::ProceduralMesh::Shape::Capsule;
  body.Size = {0.45f, 1.5f, 0.45f};
  body.Offset = {0, 0.8f, 0};
  body.Tint = {0.36f, 0.4f, 0.48f, 1.f};
  mesh->Parts = {base, body};
  mesh->Build();
  return go;
}

}  // namespace

// Loading and the pause between rounds both suspend, so the work runs as a task and not in Start
// itself.
void GameEffectShowcase::Start() { StartTask(Run()); }

engine::Task GameEffectShowcase::Run() {
  GameEffectManager& effects = GameEffectManager::Instance();
  // The effects may have been loaded earlier; a filled name list skips the load. BuildStage reads
  // that list, so it has to come after.
  if (effects.EffectNames().empty()) co_await effects.Load();
  BuildStage();
  Log::Info("effects showcase: " + std::to_string(_cells.size()) + " effects, one-shots every " +
            std::to_string(Period) + " s from frame " + std::to_string(engine::Time::FrameCount()));
  for (;;) {
    // Looping effects were started by BuildStage and keep playing, so a round fires the others
    // only.
    for (Cell& cell : _cells) {
      if (!cell.looping) Fire(cell);
    }
    if (DamageNumbers && GameDamageDisplayManager::HasSceneInstance()) {
      // The numbers differ per stand: cell 0 shows 137 as Normal, cell 1 shows 274 as Skill, cell
      // 2 shows 411 as Normal.
      for (size_t i = 0; i < _cells.size(); ++i) {
        GameDamageDisplayManager::Instance().ShowDamageText(
            i % 2 ? GameDamageType::Skill : GameDamageType::Normal,
            _cells[i].stand.Get() ? &_cells[i].stand->GetTransform() : nullptr, int64_t(137) * int64_t(i + 1));
      }
    }
    co_await engine::WaitForSeconds{Period};
  }
}

void GameEffectShowcase::BuildStage() {
  const std::vector<std::string> names = GameEffectManager::Instance().EffectNames();
  // Columns can be set by content; at least 1 keeps the divisions below valid.
  const int columns = std::max(Columns, 1);
  // Rounds up so that a part-filled last row counts: 10 names in 4 columns give (10 + 3) / 4 = 3
  // rows.
  const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
  const engine::Vec3 origin = GetTransform().Position();
  engine::GameObject* canvasObject = engine::GameObject::Create("Labels");
  canvasObject->AddComponent<engine::ui::Canvas>();
  for (size_t i = 0; i < names.size(); ++i) {
    const int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    Cell cell;
    cell.name = names[i];
    // Centres the grid on this object. With 4 columns and a spacing of 2.4, column 0 lies at -1.5
    // * 2.4 = -3.6 and column 3 at +3.6; row 0 has the greatest z and later rows come down from
    // it.
    cell.at = origin + engine::Vec3{(col - (columns - 1) * 0.5f) * Spacing, 0.f, ((rows - 1) * 0.5f - row) * Spacing};
    cell.stand = Stand(GetTransform(), cell.at);
    engine::GameObject* label = engine::GameObject::Create(names[i], &canvasObject->GetTransform());
    auto& rect = engine::ui::RectTransform::Of(*label);
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta({270, 44});
    auto* text = label->AddComponent<engine::ui::Text>();
    text->SetText(names[i]);
    text->FontSize = 26;
    text->Alignment = engine::ui::TextAnchor::MiddleCenter;
    text->RaycastTarget = false;
    label->AddComponent<engine::ui::Shadow>()->EffectColor = {0, 0, 0, 0.9f};
    cell.label = text;
    // Shown once here to learn its kind: one looping particle system is enough to mark the whole
    // cell as looping. If nothing is shown, the cell stays a one-shot.
    engine::GameObject* shown = GameEffectManager::Instance().ShowEffect(cell.name, cell.at);
    if (shown) {
      for (auto* p : shown->GetComponentsInChildren<engine::ParticleSystem>()) cell.looping = cell.looping || p->Loop;
      // One-shots are shown anew each period; this first copy goes with its period.
      if (!cell.looping && shown == GameEffectManager::Instance().PreloadedInstance(cell.name)) {
        // This copy is the manager's own preloaded instance, so it is only hidden; a separate copy
        // is destroyed below.
        shown->SetActive(false);
      } else if (!cell.looping) {
        engine::Destroy(shown);
      }
    }
    _cells.push_back(std::move(cell));
  }
}

void GameEffectShowcase::Fire(Cell& cell) { GameEffectManager::Instance().ShowEffect(cell.name, cell.at, Period); }

// Places the labels anew each frame, so they stay with their stands when the camera or the canvas
// changes.
void GameEffectShowcase::LateUpdate() {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  for (Cell& cell : _cells) {
    engine::ui::Text* text = cell.label.Get();
    if (!text) continue;
    auto& rect = engine::ui::RectTransform::Of(text->GetGameObject());
    const engine::Vec3 s = camera->WorldToScreenPoint(cell.at + engine::Vec3{0, 0, -0.85f});
    const engine::ui::Canvas* canvas = rect.RootCanvas();
    // The projection is in screen units and the label needs canvas units; without a root canvas
    // the screen values are used as they are.
    rect.SetAnchoredPosition(canvas ? canvas->ScreenToCanvas({s.x, s.y}) : engine::Vec2{s.x, s.y});
  }
}

}  // namespace tolvek
