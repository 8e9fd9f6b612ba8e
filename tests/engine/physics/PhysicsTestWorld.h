/*
 * Gives physics tests a ready world and short helpers for filling it. The helpers create an object
 * in the active scene, place it, set its layer and then add the collider. Sizes are set after
 * that, so tests call SyncTransforms or step a frame before they query.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

// An engine with a physics world and one active scene.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : world(engine.AddSystem<engine::PhysicsWorld>(engine)) {
    engine.Scenes().SetActiveScene(engine.Scenes().CreateScene("Test"));
  }

  engine::GameObject* Object(const std::string& name, engine::Vec3 position, int layer = 0) {
    auto* go = engine::GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    go->SetLayer(layer);
    return go;
  }
  engine::BoxCollider* Box(const std::string& name, engine::Vec3 position, engine::Vec3 size, int layer = 0) {
    auto* c = Object(name, position, layer)->AddComponent<engine::BoxCollider>();
    c->Size = size;
    return c;
  }
  engine::SphereCollider* Sphere(const std::string& name, engine::Vec3 position, float radius, int layer = 0) {
    auto* c = Object(name, position, layer)->AddComponent<engine::SphereCollider>();
    c->Radius = radius;
    return c;
  }

  // Must stay declared ahead of `world`: members are initialized in declaration order, and the
  // reference is obtained from the engine.
  engine::Engine engine;
  engine::PhysicsWorld& world;
};
