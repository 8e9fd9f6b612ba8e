/*
 * Drives the window loop by pushing SDL events and calling Step(), then checks what reached the
 * game: pointers, lifecycle events, keys, pauses, frame times and a saved screenshot. The fixture
 * builds a canvas with one pad that records pointer events, and its helpers fill in SDL events
 * with the id of the loop's window. Tests often step several times, because an event pushed during
 * one poll is handed out on the next. Lifecycle events that cannot wait are checked right after
 * the push, before any step.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/SilentAudioService.h"
#include "engine/platform/AppLifecycle.h"
#include "engine/platform/KeyboardStick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/gl/GlTestWorld.h"

namespace gltest {
namespace {

// Writes "down 0 (x, y)" and "up 0" lines for every pointer event that reaches it.
class PointerLog : public Component, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
 public:
  // Both vectors belong to the test and are used without a null check, so they must be set before
  // the first pointer event.
  std::vector<std::string>* log = nullptr;
  std::vector<Vec2>* positions = nullptr;
  void OnPointerDown(ui::PointerEventData& e) override {
    log->push_back("down " + std::to_string(e.PointerId));
    // Positions are kept for presses alone, so positions[3] is the fourth press and not the fourth
    // line of the log.
    positions->push_back(e.Position);
  }
  void OnPointerUp(ui::PointerEventData& e) override { log->push_back("up " + std::to_string(e.PointerId)); }
};

// Reads the camera's image size from an ordinary update, before anything is drawn.
class SizeProbe : public Component {
 public:
  Vec2* seen = nullptr;
  void Update() override { *seen = GetComponent<Camera>()->PixelSize; }
};

// Raises a flag that lives in the test, so it can still be read after the game has ended.
class QuitWatcher : public Component {
 public:
  bool* called = nullptr;
  void OnApplicationQuit() override { *called = true; }
};

class WindowedLoopTest : public ::testing::Test {
 protected:
  GlWorld w;
  std::vector<std::string> log;
  std::vector<Vec2> positions;
  void SetUp() override {
    REQUIRE_WINDOW(w);
    auto* canvas = GameObject::Create("Root")->AddComponent<ui::Canvas>();
    GameObject* pad = GameObject::Create("Pad", &canvas->GetTransform());
    auto& rt = ui::RectTransform::Of(*pad);
    // Anchors at opposite corners with no extra size stretch the pad over the whole canvas, so a
    // press anywhere in the window lands on it.
    rt.SetAnchors({0, 0}, {1, 1});
    rt.SetSizeDelta({0, 0});
    pad->AddComponent<ui::Image>();
    auto* rec = pad->AddComponent<PointerLog>();
    rec->log = &log;
    rec->positions = &positions;
    // Opening a window queues events of its own, such as focus changes. They are dropped here so
    // that a test starts from the events it pushes itself.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  Uint32 WindowId() { return SDL_GetWindowID(w.loop->GetWindow().Handle()); }
  // SDL_PushEvent returns 1 when the event was queued, 0 when it was filtered out and a negative
  // number on error. A failed ASSERT here leaves this helper, not the test that called it.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Pushes an event of this type alone.
  void PushType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    Push(e);
  }
  // The lifecycle events the game hears from now on, in order.
  std::vector<AppEvent>& Heard() {
    // Connects a new listener on each call, so a test should call this once and keep the
    // reference; a second call would record each event twice.
    w.engine.GetSystem<AppLifecycle>()->OnEvent.Connect(GameObject::Create("Listener"),
                                                        [this](AppEvent e) { heard.push_back(e); });
    return heard;
  }
  std::vector<AppEvent> heard;
  // x and y are fractions of the window measured from the top left, as SDL reports touches, not
  // pixels.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // All fingers share one touch device, so the finger id is what tells them apart.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.windowID = WindowId();
    Push(e);
  }
  // x and y are window coordinates from the top left. The last argument names the mouse;
  // SDL_TOUCH_MOUSEID marks a press that SDL made up from a touch.
  void Mouse(Uint32 type, int x, int y, Uint32 which) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.windowID = WindowId();
    Push(e);
  }
  void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = WindowId();
    Push(e);
  }
};

TEST_F(WindowedLoopTest, PushedTouchesAndClicksReachPointerHandlersEachUnderItsOwnId) {
  Finger(SDL_FINGERDOWN, 100, 0.25f, 0.25f);
  Mouse(SDL_MOUSEBUTTONDOWN, 67, 120, SDL_TOUCH_MOUSEID);  // SDL's copy of that touch as a mouse press
  Finger(SDL_FINGERDOWN, 200, 0.75f, 0.5f);
  ASSERT_TRUE(w.loop->Step());
  ASSERT_TRUE(w.loop->Step());
  // Three events give two lines: the made-up mouse press is dropped, or one touch would press
  // twice. SDL's finger ids 100 and 200 become the small ids 0 and 1.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0", "down 1"}));
  ASSERT_EQ(positions.size(), 2u);
  // Touches come in 0…1 from the top-left; pointers are pixels from the bottom-left.
  EXPECT_NEAR(positions[0].x, 0.25f * w.Width(), 0.5f);
  // y is flipped: 0.25 down from the top is 0.75 up from the bottom.
  EXPECT_NEAR(positions[0].y, 0.75f * w.Height(), 0.5f);
  EXPECT_NEAR(positions[1].x, 0.75f * w.Width(), 0.5f);

  Finger(SDL_FINGERUP, 100, 0.25f, 0.25f);
  Mouse(SDL_MOUSEBUTTONUP, 67, 120, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 300, 0.5f, 0.5f);  // a new finger takes the free id
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20, 0);    // the real mouse
  w.loop->Step();
  w.loop->Step();
  // Finger 100 gave back id 0 and finger 300 takes it, while finger 200 still holds 1. The mouse
  // has an id of its own, -1, and cannot collide with a finger.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0", "down 1", "up 0", "down 0", "down -1"}));
  // Fingers 200 and 300 and the mouse button.
  EXPECT_EQ(w.loop->Input().PointersDown(), 3);
  ASSERT_EQ(positions.size(), 4u);
  EXPECT_NEAR(positions[3].y, w.Height() - 20.f, 0.5f);
}

TEST_F(WindowedLoopTest, LosingFocusStopsFramesSoundAndHeldPointersUntilItReturns) {
  auto& audio = w.engine.AddSystem<SilentAudioService>();
  Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
  w.loop->Step();
  const int64_t frames = Time::FrameCount();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  // Step() returns true while paused: being away must not look like the end of the run to a caller
  // that loops on it.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w.loop->Step());
  EXPECT_TRUE(w.loop->Paused());
  EXPECT_TRUE(audio.Paused());
  EXPECT_EQ(Time::FrameCount(), frames) << "no frames while away";
  EXPECT_EQ(w.loop->Input().PointersDown(), 0) << "the finger was lifted for the game";
  SDL_Delay(300);
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  // SDL hands out events pushed during a poll on the next one.
  for (int i = 0; i < 5 && w.loop->Paused(); ++i) w.loop->Step();
  EXPECT_FALSE(w.loop->Paused());
  EXPECT_FALSE(audio.Paused());
  // The loop above stops at the step that ends the pause, and that step runs one frame; the 300 ms
  // away are not made up with extra ones.
  EXPECT_EQ(Time::FrameCount(), frames + 1);
  // No finger-up event was pushed: the "up 0" comes from losing the focus, so the game is not left
  // with a pointer held down.
  EXPECT_EQ(log, (std::vector<std::string>{"down 0", "up 0"}));
}

TEST_F(WindowedLoopTest, FocusBackgroundAndQuitReachTheGameBeforeTheLoopActsOnThem) {
  auto* lifecycle = w.engine.GetSystem<AppLifecycle>();
  ASSERT_NE(lifecycle, nullptr) << "the loop adds the lifecycle the game listens to";
  auto* listener = GameObject::Create("Listener");
  std::vector<std::string> heard;
  // Notes the loop's state at the moment of the call. That is how the test sees the order: "
  // running" on a focus loss means the game heard of it before the loop paused.
  lifecycle->OnEvent.Connect(listener, [&](AppEvent e) {
    // What the loop had done when the listener ran.
    heard.push_back(std::to_string(int(e)) + (w.loop->Paused() ? " paused" : " running") +
                    (w.engine.QuitRequested() ? " quitting" : ""));
  });
  // Several steps, so that a queued event is sure to be handed out and a wrong second report would
  // show up as well.
  auto step = [&] {
    for (int i = 0; i < 3; ++i) w.loop->Step();
  };
  w.loop->Step();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Window(SDL_WINDOWEVENT_MINIMIZED);  // already away: not told twice
  step();
  Window(SDL_WINDOWEVENT_RESTORED);
  step();
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  Push(bg);
  step();
  bg.type = SDL_APP_DIDENTERFOREGROUND;
  Push(bg);
  step();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  // Ctrl+Q asks to quit just as closing the window does, so two requests wait in the queue at
  // once.
  key.key.keysym.scancode = SDL_SCANCODE_Q;
  key.key.keysym.mod = KMOD_LCTRL;
  key.key.windowID = WindowId();
  Push(key);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);  // the window's own quit after the key: heard once
  for (int i = 0; i < 3 && !w.engine.QuitRequested(); ++i) w.loop->Step();
  // One more step after the request, to give the second quit event a chance to be reported
  // wrongly.
  w.loop->Step();
  EXPECT_TRUE(w.engine.QuitRequested());
  // Builds the expected text from the enum value, so that renumbering AppEvent does not break the
  // test.
  auto line = [](AppEvent e, const char* state) { return std::to_string(int(e)) + state; };
  EXPECT_EQ(heard, (std::vector<std::string>{
                       line(AppEvent::FocusLost, " running"),
                       line(AppEvent::Restored, " paused"),
                       line(AppEvent::WillEnterBackground, " running"),
                       line(AppEvent::EnteredForeground, " paused"),
                       line(AppEvent::QuitRequested, " running"),
                   }));
}

TEST_F(WindowedLoopTest, GoingToTheBackgroundIsHeardWhileSdlDeliversItAndOnlyOnce) {
  const std::vector<AppEvent>& heard = Heard();
  w.loop->Step();
  // A phone may stop the app as soon as SDL hands the event back: the game must have heard it by then, not at the
  // next poll.
  PushType(SDL_APP_WILLENTERBACKGROUND);
  // No Step() has run since the push. SDL calls event watchers from inside SDL_PushEvent, which is
  // how the loop can hear of this before the queue is read.
  EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::WillEnterBackground}));
  EXPECT_TRUE(w.loop->Paused());
  // The event is also still in the queue, and these steps read it from there.
  for (int i = 0; i < 3; ++i) w.loop->Step();
  EXPECT_EQ(heard.size(), 1u) << "the queued copy is not reported again";
  PushType(SDL_APP_DIDENTERFOREGROUND);
  for (int i = 0; i < 3 && w.loop->Paused(); ++i) w.loop->Step();
  EXPECT_FALSE(w.loop->Paused());

  // Sent from another thread, the event waits for the game's own thread.
  std::thread other([&] { PushType(SDL_APP_WILLENTERBACKGROUND); });
  // After the join the push is complete and this thread has not stepped yet, so the checks below
  // see just what the push itself did. It also makes reading the list free of a race.
  other.join();
  // Still the first background event and the return to the foreground.
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_FALSE(w.loop->Paused()) << "nothing of the game ran on the other thread";
  // Now the game's own thread reads the queue and the event takes effect.
  for (int i = 0; i < 3 && !w.loop->Paused(); ++i) w.loop->Step();
  EXPECT_TRUE(w.loop->Paused());
  EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::WillEnterBackground, AppEvent::EnteredForeground,
                                          AppEvent::WillEnterBackground}));
}

TEST_F(WindowedLoopTest, TheSystemEndingTheAppIsHeardAsAQuitWhileSdlDeliversItAndOnlyOnce) {
  const std::vector<AppEvent>& heard = Heard();
  w.loop->Step();
  // The process may be gone as soon as SDL hands the event back: the game saves on QuitRequested, so it hears it
  // at once, not at the next poll.
  PushType(SDL_APP_TERMINATING);
  EXPECT_EQ(heard, (std::vector<AppEvent>{AppEvent::QuitRequested}));
  // Unlike going to the background, this also has to end the run, so the request must already
  // stand when the push returns.
  EXPECT_TRUE(w.engine.QuitRequested());
  w.loop->Step();
  EXPECT_EQ(heard.size(), 1u) << "the queued copy is not reported again";
}

// Runs on the real clock instead of a fixed step, as the delays have to show up in the frame
// times.
TEST(WindowedLoopClock, RealFrameTimesAreCappedAndTimeAwayNeverReachesTheGame) {
  GlWorld w(180, 320, /*fixedStep=*/false);
  REQUIRE_WINDOW(w);
  // Sets the point in time from which the next frame is measured.
  w.loop->Step();
  SDL_Delay(400);  // a stall: one long frame, capped
  w.loop->Step();
  EXPECT_NEAR(Time::UnscaledDeltaTime(), WindowOptions{}.MaxFrameTime, 1e-4);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(w.loop->GetWindow().Handle());
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  w.loop->Step();
  // Time spent while paused; were the clock not restarted on return, the next frame would be
  // measured across it.
  SDL_Delay(400);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&e);
  for (int i = 0; i < 5 && w.loop->Paused(); ++i) w.loop->Step();
  ASSERT_FALSE(w.loop->Paused());
  EXPECT_LT(Time::UnscaledDeltaTime(), 0.1f) << "the pause is not handed to the game as a frame";
  // The first frame back still needs a length above zero.
  EXPECT_GT(Time::UnscaledDeltaTime(), 0.f);
}

TEST_F(WindowedLoopTest, AResizedWindowDrawsAndTakesPointersAtItsNewSize) {
  SDL_SetWindowSize(w.loop->GetWindow().Handle(), 360, 640);
  // The window system may apply the new size later, so this polls for up to 20 rounds of 10 ms
  // rather than expecting it at once.
  for (int i = 0; i < 20 && w.Width() != 360; ++i) {
    SDL_Delay(10);
    w.loop->Step();
  }
  ASSERT_EQ(w.Width(), 360) << "no resize event arrived";
  EXPECT_EQ(w.Height(), 640);
  Camera* cam = MakeCamera({0, 5, -5}, {0, 0, 0});
  Vec2 seen;
  cam->GetGameObject().AddComponent<SizeProbe>()->seen = &seen;
  w.loop->Step();
  // The probe reads the size in Update(), so it must be set before the game's update and not just
  // when drawing starts.
  EXPECT_EQ(seen, (Vec2{360, 640})) << "game code projecting to the screen in its first frame uses the window's size";
  auto* events = w.engine.GetSystem<ui::EventSystem>();
  EXPECT_EQ(events->ScreenSize(), (Vec2{360, 640}));
  EXPECT_EQ(w.Draw().Width, 360);
  Finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f);
  w.loop->Step();
  w.loop->Step();
  ASSERT_FALSE(positions.empty());
  // 0.5 of 360 is 180, and 0.25 from the top of 640 is 480 from the bottom. At the old size both
  // would be off.
  EXPECT_NEAR(positions.back().x, 180.f, 0.5f);
  EXPECT_NEAR(positions.back().y, 480.f, 0.5f);
}

TEST_F(WindowedLoopTest, ClosingTheWindowEndsTheGameThroughApplicationQuit) {
  bool quit = false;
  GameObject::Create("Watcher")->AddComponent<QuitWatcher>()->called = &quit;
  w.loop->Step();
  SDL_Event e{};
  e.type = SDL_QUIT;
  Push(e);
  EXPECT_FALSE(w.loop->Step());
  // Run() is entered with the quit already requested: it has to return 0 for a normal end and let
  // the components hear of it.
  EXPECT_EQ(w.loop->Run(), 0);
  EXPECT_TRUE(quit);
}

TEST_F(WindowedLoopTest, KeysSteerTheKeyboardStickAndF11TogglesFullScreen) {
  auto key = [&](SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.windowID = WindowId();
    Push(e);
  };
  // W and the up arrow both mean up. They are tracked apart, so letting go of one must not cancel
  // the other.
  key(SDL_SCANCODE_W, true);
  key(SDL_SCANCODE_UP, true);
  key(SDL_SCANCODE_W, false);  // the arrow still holds the stick up
  key(SDL_SCANCODE_LSHIFT, true);
  w.loop->Step();
  auto* stick = w.engine.GetSystem<KeyboardStick>();
  ASSERT_TRUE(stick);
  EXPECT_NEAR(stick->Axis().y, 1.f, 1e-5);
  EXPECT_TRUE(stick->Sprint());
  // Shift is still held here, and on its own it must not deflect the stick.
  key(SDL_SCANCODE_UP, false);
  key(SDL_SCANCODE_ESCAPE, true);
  w.loop->Step();
  EXPECT_FALSE(stick->Deflected());
  EXPECT_TRUE(stick->BackPressed());

  EXPECT_FALSE(w.loop->GetWindow().Fullscreen());
  key(SDL_SCANCODE_F11, true);
  w.loop->Step();
  EXPECT_TRUE(w.loop->GetWindow().Fullscreen());
  // The release makes the next F11 a new press. Both arrive in a single step, which must still
  // toggle exactly once.
  key(SDL_SCANCODE_F11, false);
  key(SDL_SCANCODE_F11, true);
  w.loop->Step();
  EXPECT_FALSE(w.loop->GetWindow().Fullscreen());
}

TEST(RunWindowed, AScreenshotRunKeepsGoingWithoutFocus) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  WindowOptions o;
  o.Width = 180;
  o.Height = 320;
  o.Frames = 3;
  o.FixedStep = true;
  // Asking for a screenshot makes this an unattended run: nobody would bring the focus back, so a
  // pause could last for ever.
  o.Screenshot = "unused.png";
  Engine engine(EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "data", 1.f / 60.f});
  WindowedLoop loop(engine, o);
  std::string error;
  ASSERT_TRUE(loop.Open(&error)) << error;
  ASSERT_TRUE(loop.Step());
  SDL_Delay(100);  // the display's own focus events for the new window arrive first
  // Pumping first moves the display's waiting events into SDL's queue; flushing alone would miss
  // those not collected yet.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  e.window.windowID = SDL_GetWindowID(loop.GetWindow().Handle());
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  // One frame has run already and two are left; the limit of 6 keeps a paused loop from hanging
  // the test.
  for (int i = 0; i < 6 && loop.Step(); ++i) {
  }
  EXPECT_FALSE(loop.Paused());
  EXPECT_EQ(loop.FramesRun(), 3) << "the run reached its last frame";
  loop.Finish();
}

TEST(RunWindowed, WritesTheLastFrameAsPngAndEnds) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
  WindowOptions o;
  o.Width = 180;
  o.Height = 320;
  o.Frames = 3;
  o.FixedStep = true;
  // The process id in the name keeps test processes running side by side from writing the same
  // file.
  o.Screenshot =
      (std::filesystem::temp_directory_path() / ("tolvek_shot_" + std::to_string(::getpid()) + ".png")).string();
  {
    Engine engine(EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "data", 1.f / 60.f});
    // Nothing else is in the scene, so the picture should be plain blue.
    MakeCamera({0, 5, -5}, {0, 0, 0}, Color{0.f, 0.f, 1.f});
    EXPECT_EQ(RunWindowed(engine, o), 0);
    EXPECT_EQ(engine.GetTime().frameCount, 3);
  }
  std::ifstream f(o.Screenshot, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(f), {}};
  // Removed before the checks, so a failing test leaves no file behind.
  std::filesystem::remove(o.Screenshot);
  std::string error;
  auto img = gl::RgbaImage::FromPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, "shot", &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->Width, 180);
  EXPECT_EQ(img->Height, 320);
  EXPECT_EQ(Diff(At(*img, 90, 160), Rgb{0, 0, 255}), 0) << "the camera's background fills the frame";

  // The folder does not exist, so the frame runs but the file cannot be written.
  o.Screenshot = "/nonexistent-folder/shot.png";
  o.Frames = 1;
  Engine again(EngineConfig{1, std::string(TOLVEK_SOURCE_DIR) + "/content", "data", 1.f / 60.f});
  EXPECT_EQ(RunWindowed(again, o), 1) << "a screenshot that cannot be written fails the run";
}

}  // namespace
}  // namespace gltest
