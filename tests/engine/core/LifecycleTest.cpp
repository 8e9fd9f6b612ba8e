/*
 * Pins down the order of component callbacks and the rules for object trees, transforms, scenes,
 * random numbers and time. Recorders append "id.callback" strings to a log reached through a
 * global pointer; a test makes a change, runs a frame and takes the log, which also empties it, so
 * each comparison covers only what happened since the last one. Objects are made through static
 * calls that are not handed an engine, so a test constructs its Engine before it creates any.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/task/Task.h"

using namespace engine;

namespace {

// Null except while a LifecycleTest runs; Note checks it, so recorders elsewhere write nothing.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
 public:
  std::string id;
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void Note(const char* what) {
    if (g_log) g_log->push_back(id + "." + what);
  }
};

// The id is set only after AddComponent returns. On an active object Awake and OnEnable have run
// by then and are logged without an id, as ".Awake", so callers that check those entries
// deactivate the object first.
Recorder* AddRecorder(GameObject* go, std::string id) {
  // Fields are set before Awake the way a template would set them, so build the object inactive first.
  auto* r = go->AddComponent<Recorder>();
  r->id = std::move(id);
  return r;
}

class LifecycleTest : public ::testing::Test {
 protected:
  // The engine is a local of the test body and is gone before TearDown, so callbacks from its
  // destruction still find a live log.
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> Take() {
    auto out = log;
    log.clear();
    return out;
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(LifecycleTest, CallbacksFollowTheFrameOrderAcrossCreationAndDestruction) {
  Engine engine;
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  AddRecorder(go, "a");
  go->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));

  // Waking does not start a component: Start waits for the next frame and comes just before the
  // first Update.
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));

  // Made during a frame: awake at once, started on the next frame only.
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      // Without this guard each frame would spawn another b and the later logs would not match.
      if (done) return;
      done = true;
      GameObject* b = GameObject::Create("b");
      b->SetActive(false);
      AddRecorder(b, "b");
      b->SetActive(true);
    }
  };
  go->AddComponent<Spawner>();
  // b wakes before the LateUpdate stage of this frame, yet has no LateUpdate entry: a component
  // that has not started is left out of both update stages.
  engine.Frame();  // Spawner starts and spawns in its first Update
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

  Destroy(go);
  EXPECT_FALSE(Take().size());  // nothing happens until the end of the frame
  // The doomed object still gets a full frame, Update and LateUpdate, before OnDisable and
  // OnDestroy close it.
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "a.OnDisable",
                                              "a.OnDestroy"}));
  // a is already gone, so only b answers; the quit callback comes ahead of disabling and
  // destruction.
  engine.Quit();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.Quit", "b.OnDisable", "b.OnDestroy"}));
}

// Each per-frame stage calls the components that have it, in creation order: one with only a LateUpdate is left
// out of Update and still called late; one that waits switched off keeps its place for when it starts; one made
// during a Start starts on the next frame; one that frees itself in its own Update leaves the walk unharmed.
TEST_F(LifecycleTest, EachStageCallsItsComponentsInCreationOrderAndWaitingStartsKeepTheirPlace) {
  Engine engine;
  struct OnlyLate : Component {
    void LateUpdate() override {
      if (g_log) g_log->push_back("b.LateUpdate");
    }
  };
  struct Spawner : Recorder {
    void Start() override {
      Recorder::Start();
      GameObject* n = GameObject::Create("n");
      n->SetActive(false);  // so that its id is set before it wakes
      AddRecorder(n, "n");
      n->SetActive(true);
    }
  };
  struct Quitter : Component {
    int updates = 0;
    void Update() override {
      // Reaches 2 on the second frame and frees the object while the Update stage is under way. n
      // was created after q, so its Update in that same frame shows that the walk carried on past
      // the gap.
      if (++updates == 2) DestroyImmediate(&GetGameObject());
    }
  };
  auto* a = GameObject::Create("a")->AddComponent<Spawner>();
  a->id = "a";
  GameObject::Create("b")->AddComponent<OnlyLate>();
  AddRecorder(GameObject::Create("c"), "c");
  GameObject* d = GameObject::Create("d");
  d->SetActive(false);
  AddRecorder(d, "d");
  GameObject::Create("q")->AddComponent<Quitter>();
  // Drops the wake-up entries of the active objects, which were logged before their ids were set.
  Take();
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "n.Awake", "n.OnEnable", "c.Start", "a.Update", "c.Update",
                                              "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}));
  engine.Frame();  // the quitter frees itself here
  EXPECT_EQ(Take(), (std::vector<std::string>{"n.Start", "a.Update", "c.Update", "n.Update", "a.LateUpdate",
                                              "b.LateUpdate", "c.LateUpdate", "n.LateUpdate"}));
  EXPECT_FALSE(GameObject::Find("q"));
  // d was created before n but wakes only now. Being awake before the frame begins, it starts in
  // that frame, and its updates fall between those of c and n.
  d->SetActive(true);
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"d.Awake", "d.OnEnable", "d.Start", "a.Update", "c.Update", "d.Update",
                                              "n.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate",
                                              "d.LateUpdate", "n.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndInactiveObjectsDoNotWake) {
  Engine engine;
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->GetTransform());
  child->SetActive(false);
  AddRecorder(child, "c");
  EXPECT_TRUE(Take().empty());  // inactive: no Awake yet
  child->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  // c is awake but has seen no frame yet, so its Start is still owed when it goes to sleep here.
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // A child keeps its own flag when a parent is switched off; only the combined state changes, and
  // so the parent's return is enough to bring the child back.
  EXPECT_TRUE(child->ActiveSelf());
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));  // no Start or Update while inactive
  // Coming back gives OnEnable without a second Awake, and the frame then delivers the Start that
  // was owed.
  parent->SetActive(true);
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
  auto* rec = child->GetComponent<Recorder>();
  // Switching off the component alone has the same effect on callbacks: OnDisable at once, then
  // nothing from the frame.
  rec->SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, ReparentingAcrossActivityWakesOrSendsTheSubtreeToSleep) {
  Engine engine;
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  GameObject* shown = GameObject::Create("shown");

  // Built under a hidden holder, as a pool keeps its spares: asleep until moved out.
  GameObject* spare = GameObject::Create("spare", &hidden->GetTransform());
  AddRecorder(spare, "s");
  GameObject* inner = GameObject::Create("inner", &spare->GetTransform());
  AddRecorder(inner, "i");
  engine.Frame();
  EXPECT_TRUE(Take().empty());
  // The move itself wakes the subtree, with no frame needed. Parents go first, and s finishes both
  // its callbacks before i begins.
  spare->GetTransform().SetParent(&shown->GetTransform());
  EXPECT_EQ(Take(), (std::vector<std::string>{"s.Awake", "s.OnEnable", "i.Awake", "i.OnEnable"}));
  engine.Frame();
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"s.Start", "i.Start", "s.Update", "i.Update", "s.LateUpdate", "i.LateUpdate"}));

  // Parked again: disabled at once, and the tasks it runs end as on deactivation.
  bool ranOn = false;
  // A coroutine's frame keeps its parameters but not the captures of the lambda it came from, so
  // the flag is passed in as an argument.
  auto wait = [](bool& ran) -> Task {
    co_await NextFrame{};
    ran = true;
  };
  TaskHandle task = spare->GetComponent<Recorder>()->StartTask(wait(ranOn));
  spare->GetTransform().SetParent(&hidden->GetTransform());
  EXPECT_EQ(Take(), (std::vector<std::string>{"s.OnDisable", "i.OnDisable"}));
  EXPECT_FALSE(task.Running());
  engine.Frame();
  EXPECT_FALSE(ranOn);
  EXPECT_TRUE(Take().empty());

  // Between parents of the same activity, or for an object inactive itself, nothing changes.
  GameObject* other = GameObject::Create("otherHidden");
  other->SetActive(false);
  // hidden and other are both inactive, so spare stays asleep across the move.
  spare->GetTransform().SetParent(&other->GetTransform());
  inner->SetActive(false);
  inner->GetTransform().SetParent(&shown->GetTransform());
  EXPECT_TRUE(Take().empty());
  // An object without a parent depends on its own flag alone, so spare wakes, without a second
  // Awake. Nothing comes from i, because inner now sits under shown and is itself inactive.
  spare->GetTransform().SetParent(nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"s.OnEnable"}));
}

TEST_F(LifecycleTest, WeakHandlesEmptyAfterEndOfFrameDestruction) {
  Engine engine;
  GameObject* go = GameObject::Create("x");
  GameObject* child = GameObject::Create("y", &go->GetTransform());
  auto* r = AddRecorder(child, "y");
  Weak<GameObject> wgo(go), wchild(child);
  Weak<Recorder> wr(r);
  Destroy(go);
  // Destroy only marks the tree, so the handles still resolve and go may still be used until the
  // frame has run.
  EXPECT_TRUE(wgo && wchild && wr);
  EXPECT_TRUE(go->IsDestroyPending());
  // The child and its component go with the parent, and the handles to them turn empty instead of
  // dangling.
  engine.Frame();
  EXPECT_FALSE(wgo);
  EXPECT_FALSE(wchild);
  EXPECT_FALSE(wr);
  EXPECT_EQ(wr.Get(), nullptr);
}

TEST(TransformTest, WorldPoseFollowsParentsAndHeadingConvention) {
  Engine engine;
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c", &p->GetTransform());
  p->GetTransform().SetPosition({1, 0, 0});
  p->GetTransform().SetEulerAngles({0, 90, 0});
  p->GetTransform().SetLocalScale({2, 2, 2});
  c->GetTransform().SetLocalPosition({0, 0, 1});
  // The local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by heading 90 to (2, 0, 0) and shifted
  // by the parent's (1, 0, 0), which gives (3, 0, 0).
  Vec3 w = c->GetTransform().Position();
  EXPECT_NEAR(w.x, 3.f, 1e-5f);  // heading 90 faces +x; scaled by 2
  EXPECT_NEAR(w.z, 0.f, 1e-5f);
  Vec3 f = p->GetTransform().Forward();
  Vec3 h = Vec3::FromHeading(90.f);
  EXPECT_NEAR(f.x, h.x, 1e-5f);
  EXPECT_NEAR(f.z, h.z, 1e-5f);
  EXPECT_NEAR(p->GetTransform().EulerAngles().y, 90.f, 1e-3f);

  // Re-parenting keeps the world pose.
  c->GetTransform().SetParent(nullptr, true);
  // With the parent gone, the child's own transform has to carry the x of 3 and the scale of 2
  // that it used to get from above.
  Vec3 w2 = c->GetTransform().Position();
  EXPECT_NEAR(w2.x, 3.f, 1e-4f);
  EXPECT_NEAR(c->GetTransform().LossyScale().x, 2.f, 1e-4f);
  EXPECT_EQ(GameObject::Find("c"), c);
}

TEST(TransformTest, EulerRoundTripsForTheGameHeadings) {
  // The yaws include both sides of the half turn and a value just short of a full one. Angles must
  // come back in the range from 0 to 360: 181 returned as -179 would be the same rotation but fail
  // here.
  for (float yaw : {0.f, 45.f, 90.f, 179.f, 181.f, 270.f, 359.f}) {
    Vec3 e = Quat::Euler({0, yaw, 0}).EulerAngles();
    EXPECT_NEAR(e.y, yaw, 1e-3f) << yaw;
  }
  // Different angle triples can describe one rotation; for this one the round trip must return the
  // triple that was put in.
  Vec3 e = Quat::Euler({30, 200, 10}).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3f);
  EXPECT_NEAR(e.y, 200, 1e-3f);
  EXPECT_NEAR(e.z, 10, 1e-3f);
}

TEST(SceneManagerTest, LoadsCompleteOnALaterFrameAndSingleLoadsReplaceButKeepKeptObjects) {
  Engine engine;
  std::vector<std::string> built;
  // Builds a scene's objects on request. The failing key returns before it is noted, so built ends
  // up naming only the scenes that were made.
  engine.Scenes().SetSceneSource([&](const std::string& key, Scene&) {
    if (key == "missing") return Status::Failure("no such scene");
    built.push_back(key);
    GameObject::Create(key + "_root");
    return Status::Success();
  });
  GameObject* kept = GameObject::Create("kept");
  DontDestroyOnLoad(kept);
  Weak<GameObject> wkept(kept);

  auto op = engine.Scenes().LoadSceneAsync("one", LoadSceneMode::Single);
  // The call only queues the load; the operation completes, and its scene can be read, after a
  // frame.
  EXPECT_FALSE(op->IsDone());
  engine.Frame();
  ASSERT_TRUE(op->IsDone());
  ASSERT_NE(op->GetScene(), nullptr);
  EXPECT_EQ(op->GetScene()->Roots().front()->Name(), "one_root");

  auto add = engine.Scenes().LoadSceneAsync("two", LoadSceneMode::Additive);
  engine.Frame();
  EXPECT_NE(GameObject::Find("one_root"), nullptr);
  EXPECT_NE(GameObject::Find("two_root"), nullptr);
  EXPECT_EQ(engine.Scenes().GetActiveScene()->Name(), "one");  // additive loads leave the active scene

  auto unload = engine.Scenes().UnloadSceneAsync(add->GetScene());
  engine.Frame();
  EXPECT_TRUE(unload->IsDone());
  EXPECT_EQ(GameObject::Find("two_root"), nullptr);

  auto bad = engine.Scenes().LoadSceneAsync("missing", LoadSceneMode::Additive);
  engine.Frame();
  EXPECT_TRUE(bad->Failed());

  // No mode is given, and the load replaces what was there: the root of "one" goes, while the
  // object marked with DontDestroyOnLoad survives.
  engine.Scenes().LoadScene("three");
  engine.Frame();
  EXPECT_EQ(GameObject::Find("one_root"), nullptr);
  EXPECT_NE(GameObject::Find("three_root"), nullptr);
  EXPECT_TRUE(wkept);
  EXPECT_EQ(built, (std::vector<std::string>{"one", "two", "three"}));
}

TEST(SceneManagerTest, DetachedObjectsStayInTheSceneOfTheirFormerRoot) {
  Engine engine;
  struct Detacher : Component {
    // Needs at least one child to detach; the scene source below creates it before adding this
    // component.
    void OnDestroy() override { GetTransform().GetChild(0)->SetParent(nullptr); }
  };
  engine.Scenes().SetSceneSource([&](const std::string& key, Scene&) {
    GameObject* root = GameObject::Create(key + "_root");
    GameObject::Create(key + "_child", &root->GetTransform());
    root->AddComponent<Detacher>();
    return Status::Success();
  });
  Scene* mainScene = engine.Scenes().GetActiveScene();
  GameObject* ui = GameObject::Create("ui");
  GameObject* bar = GameObject::Create("bar", &ui->GetTransform());
  GameObject* kept = GameObject::Create("kept");
  GameObject* keptChild = GameObject::Create("keptChild", &kept->GetTransform());
  DontDestroyOnLoad(kept);

  auto map = engine.Scenes().LoadSceneAsync("map", LoadSceneMode::Additive);
  engine.Frame();
  ASSERT_NE(map->GetScene(), nullptr);
  // With the map active, an object that joined the active scene on being detached would be told
  // apart from one that stayed in the scene of its old root.
  engine.Scenes().SetActiveScene(map->GetScene());
  bar->GetTransform().SetParent(nullptr);
  keptChild->GetTransform().SetParent(nullptr);
  EXPECT_EQ(bar->GetScene(), mainScene);
  EXPECT_EQ(keptChild->GetScene(), engine.Scenes().KeptScene());

  // The map's root detaches its child while the map goes: the child goes with the map all the same.
  Weak<GameObject> mapChild(GameObject::Find("map_root/map_child"));
  ASSERT_TRUE(mapChild);
  Weak<GameObject> wbar(bar), wkeptChild(keptChild);
  engine.Scenes().UnloadSceneAsync(map->GetScene());
  engine.Frame();
  EXPECT_FALSE(mapChild);
  EXPECT_TRUE(wbar);
  // Replaces the main scene, and bar goes with it although it no longer hangs under ui. keptChild
  // lives on because it stayed in the kept scene after leaving kept.
  engine.Scenes().LoadScene("next");
  engine.Frame();
  EXPECT_FALSE(wbar);
  EXPECT_TRUE(wkeptChild);
}

TEST(SceneManagerTest, ObjectsMadeByOnDestroyAtQuitAreClearedToo) {
  struct Spawner : Component {
    int* made = nullptr;
    void OnDestroy() override {
      ++*made;
      // Adds an object while quitting is already tearing things down. It carries no component, so
      // its own destruction makes nothing further and the clearing can end.
      GameObject::Create("leftover");
    }
  };
  // Declared outside the block so that it outlives the engine, whose component writes to it
  // through a pointer.
  int made = 0;
  {
    Engine engine;
    GameObject::Create("a")->AddComponent<Spawner>()->made = &made;
    engine.Frame();
    engine.Quit();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(engine.Objects().empty());
  }
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    int x = a.NextInt(0, 10);
    EXPECT_EQ(x, b.NextInt(0, 10));
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 10);
    differs = differs || x != c.NextInt(0, 10);
    Vec2 p = a.NextInsideUnitCircle();
    // Drawn and thrown away: b must use up as much of its sequence as a did, or the next pair of
    // NextInt calls would no longer match.
    b.NextInsideUnitCircle();
    EXPECT_LE(p.SqrLength(), 1.f);
  }
  EXPECT_TRUE(differs);
}

TEST(TimeTest, ScaledAndRealTime) {
  Engine engine;
  engine.Frame(0.1f);
  Time::SetTimeScale(0.3f);
  engine.Frame(0.1f);
  EXPECT_NEAR(Time::DeltaTime(), 0.03f, 1e-6f);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 0.1f, 1e-6f);
  Time::SetTimeScale(0.f);
  engine.Frame(0.1f);
  EXPECT_EQ(Time::DeltaTime(), 0.f);
  // Game time adds 0.1 at full speed, 0.03 at scale 0.3 and 0 while stopped, 0.13 in all; real
  // time counts 0.1 for each of the three frames.
  EXPECT_NEAR(Time::Now(), 0.13, 1e-6);
  EXPECT_NEAR(Time::RealNow(), 0.3, 1e-6);
  EXPECT_EQ(Time::FrameCount(), 3);
  EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 0.02f);

  // Scales that are no speed at all stop game time instead of poisoning it.
  for (float bad : {-1.f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(bad);
    engine.Frame(0.1f);
    EXPECT_EQ(Time::TimeScale(), 0.f) << bad;
    EXPECT_EQ(Time::DeltaTime(), 0.f) << bad;
  }
  Time::SetTimeScale(1.f);
  engine.Frame(0.1f);
  // The three frames with bad scales added nothing, so 0.13 + 0.1 = 0.23. A NaN or infinite step
  // would have stayed in the sum for good, and a scale of -1 would have run the clock backwards.
  EXPECT_NEAR(Time::Now(), 0.23, 1e-6);
}
