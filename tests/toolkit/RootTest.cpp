#include "ToolkitFixture.h"
#include "engine/Draw2D.h"
#include "engine/Input.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "toolkit/Gestures.h"
#include "toolkit/Painter.h"
#include "toolkit/UITimers.h"
#include "toolkit/UITween.h"
#include "toolkit/UIWidgets.h"
#include "toolkit/UIWindow.h"

using namespace toolkit;

namespace {
class Tracker : public UIWindow {
 public:
  std::vector<std::string>* calls;
  explicit Tracker(std::vector<std::string>* c) : calls(c) {}

 protected:
  void OnInit() override { calls->push_back("init"); }
  // The entry is written before the base call, so "show" stays ahead of "shown" even when the base
  // reaches OnShown at once.
  void DoShowAnimation() override {
    calls->push_back("show");
    UIWindow::DoShowAnimation();
  }
  void OnShown() override { calls->push_back("shown"); }
  void OnHide() override { calls->push_back("hide"); }
};
class LateSource : public IUISource {
 public:
  // Holds the completion callback instead of calling it, so the test decides when loading ends.
  // Set isLoaded before running it, so that a window asking loaded() from inside the callback gets
  // true.
  std::function<void()> pending;
  bool isLoaded = false;
  const std::string& fileName() const override { return _name; }
  bool loaded() const override { return isLoaded; }
  void Load(std::function<void()> done) override { pending = std::move(done); }
  std::string _name = "Late";
};
}  // namespace

TEST_F(ToolkitTest, WindowWaitsForItsSourcesThenInitsShowsAndHides) {
  std::vector<std::string> calls;
  auto* w = New<Tracker>(&calls);
  auto src = std::make_unique<LateSource>();
  // Taken before the move, because src is empty afterwards. The pointer is good only while the
  // window keeps the source.
  LateSource* s = src.get();
  w->AddUISource(std::move(src));
  w->Show();
  // The window already counts as showing while it waits, although none of its hooks has run.
  EXPECT_TRUE(w->isShowing());
  EXPECT_TRUE(calls.empty());
  s->isLoaded = true;
  s->pending();
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "show", "shown"}));
  EXPECT_EQ(root().GetTopWindow(), w);
  w->Hide();
  EXPECT_FALSE(w->isShowing());
  w->Show();  // later shows skip the build
  EXPECT_EQ(calls, (std::vector<std::string>{"init", "show", "shown", "hide", "show", "shown"}));
}

TEST_F(ToolkitTest, TouchCaptureKeepsMovesAndEndWithTheCapturer) {
  auto* w = New<UIWindow>();
  w->SetSize(720, 1280);
  auto* pad = New<UIGraph>();
  pad->DrawRect(100, 100, 0, {}, {1, 1, 1, 1});
  pad->SetTouchable(true);
  // The pad now covers x 300 to 400 and y 600 to 700. The first touch has engine y 1280 - 650 =
  // 630, which the root turns into 650 from the top, so it lands inside.
  pad->SetXY(300, 600);
  w->AddChild(pad);
  w->Show();
  std::vector<std::string> got;
  float lastX = -1;
  pad->onTouchBegin.Add([&](EventContext& c) {
    got.push_back("begin");
    // Without the capture, the move and the release at x = 40 would miss the pad, whose left edge
    // is at 300.
    c.CaptureTouch();
  });
  pad->onTouchMove.Add([&](EventContext& c) {
    got.push_back("move");
    lastX = c.inputEvent->x;
  });
  pad->onTouchEnd.Add([&](EventContext&) { got.push_back("end"); });
  w->onClick.Add([&](EventContext&) { got.push_back("click@window"); });

  // Engine touches are pixels from the bottom left; the root turns them around.
  engine::Input::PushTouch(engine::TouchPhase::Began, {350, 1280 - 650});
  Step();
  engine::Input::PushTouch(engine::TouchPhase::Moved, {40, 1280 - 650});  // far outside the pad
  Step();
  engine::Input::PushTouch(engine::TouchPhase::Ended, {40, 1280 - 650});
  Step();
  EXPECT_EQ(got, (std::vector<std::string>{"begin", "move", "end"}));  // no click: released elsewhere
  EXPECT_FLOAT_EQ(lastX, 40);

  got.clear();
  // These points are already in root space, so y is not turned around and no Step is needed. Both
  // lie on the pad, which makes a click; only the window listens for it.
  root().ProcessPointer(PointerPhase::Down, {350, 650});
  root().ProcessPointer(PointerPhase::Up, {355, 652});
  EXPECT_EQ(got, (std::vector<std::string>{"begin", "end", "click@window"}));  // clicks bubble
}

TEST_F(ToolkitTest, HandlersChangedDuringADispatchAreSkippedOrWaitForTheNext) {
  EventListener ev("onClick");
  std::vector<int> calls;
  // The handlers capture these by reference because an id is known only once Add has returned.
  int second = 0, self = 0;
  ev.Add([&](EventContext&) {
    calls.push_back(1);
    ev.Remove(second);
    ev.Add([&](EventContext&) { calls.push_back(4); });
  });
  second = ev.Add([&](EventContext&) { calls.push_back(2); });
  self = ev.Add([&](EventContext&) {
    calls.push_back(3);
    ev.Remove(self);  // its own callable stays alive to the end of this call
    calls.push_back(30);
  });
  ev.Call(nullptr);
  EXPECT_EQ(calls, (std::vector<int>{1, 3, 30}));
  calls.clear();
  // Only the first handler and the one it added are left. Removing the second again, with an id
  // that is already gone, changes nothing.
  ev.Call(nullptr);
  EXPECT_EQ(calls, (std::vector<int>{1, 4}));  // the handler added by the first, and the one it adds now waits
}

TEST_F(ToolkitTest, TimersAndTweensRunOnTheUnscaledClock) {
  root();
  engine::Time::SetTimeScale(0);  // the game paused: the UI keeps going
  int fired = 0;
  // The second argument is the number of firings: 1 stops after one, while 0 repeats until the
  // timer is removed.
  UITimers::inst().Add(1.0f, 1, {this, "once"}, [&](const std::any&) { ++fired; });
  UITimers::inst().Add(0.5f, 0, {this, "again"}, [&](const std::any&) { ++fired; });
  // Adding 100 tells this callback from the one it replaces: if both were alive, the first half
  // second would give 101.
  UITimers::inst().Add(0.5f, 0, {this, "again"}, [&](const std::any&) { fired += 100; });  // same key replaces
  auto* obj = New<UIGraph>();
  float completedAt = -1;
  UITween::To(engine::Vector2(0, 0), engine::Vector2(100, 0), 0.5f)
      .SetEase(tween::Ease::OutQuart)
      .SetTarget(obj, TweenProperty::XY)
      .OnComplete([&](Tweener&) { completedAt = obj->x(); });
  auto& killed = UITween::To(0.0f, 1.0f, 0.5f).SetTarget(obj, TweenProperty::Alpha);
  // Watches the tweener without keeping it alive. After the kill the plain reference must not be
  // used once frames have run, but this one can still be asked.
  engine::Ref<Tweener> killedRef(&killed);
  killed.Kill(false);
  Step(6, 0.05f);                       // 0.3 s
  // At 0.3 of 0.5 seconds a linear tween stands at 60; quart-out gives 1 - 0.4^4 = 0.974, so x is
  // about 97.
  EXPECT_GT(obj->x(), 60);              // quart-out runs ahead of linear
  EXPECT_FLOAT_EQ(obj->alpha(), 1.0f);  // the killed tween never touched it
  Step(5, 0.05f);
  // The end value is written before OnComplete runs, so the callback reads 100 from the object.
  EXPECT_FLOAT_EQ(completedAt, 100);
  // At 0.55 s the repeating timer has fired once. By 1.05 s it has fired again and the single one
  // has joined in: 100 + 100 + 1 = 201.
  EXPECT_EQ(fired, 100);
  Step(10, 0.05f);
  EXPECT_EQ(fired, 201);
  EXPECT_FALSE(killedRef);
  UITimers::inst().Remove({this, "again"});
  EXPECT_FALSE(UITimers::inst().Exists({this, "again"}));
  engine::Time::SetTimeScale(1);
}

TEST_F(ToolkitTest, RootFollowsTheScreenAndDisposedObjectsAreFreedAtFrameEnd) {
  engine::Draw2D::SetSurfaceSize(1440, 2560);
  Step();
  EXPECT_FLOAT_EQ(root().contentScaleFactor(), 2.0f);
  EXPECT_EQ(root().size(), engine::Vector2(720, 1280));
  // A touch at the surface's centre is the design's centre.
  EXPECT_EQ(root().ScreenToRoot({720, 1280}), engine::Vector2(360, 640));
  auto* w = New<UIWindow>();
  w->SetSize(root().width(), root().height());
  w->AddRelation(&root(), RelationType::Size);
  engine::Draw2D::SetDesignSize({720, 1560});  // a taller design space
  Step();
  EXPECT_EQ(w->height(), 1560);

  int before = LiveObjectCount();
  engine::Ref<UIObject> ref(w);
  w->Dispose();
  EXPECT_TRUE(ref);  // still readable during this frame
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(LiveObjectCount(), before - 1);
}

TEST_F(ToolkitTest, PaintingModeDrawsIntoATextureAndTellsListeners) {
  auto* g = New<UIGraph>();
  g->DrawRect(20, 10, 0, {}, {1, 0, 0, 1});
  g->SetXY(100, 100);
  root().AddChild(g);
  int paints = 0;
  g->onPaint.Add([&](EventContext&) { ++paints; });
  // The first argument names the requestor and the second is a margin on each side. The 20 by 10
  // graph thus gets a 24 by 14 texture, drawn from 100 - 2 = 98. The next request gives no margin,
  // and this one stays in force.
  g->EnterPaintingMode(2048, 2);
  g->EnterPaintingMode(4096);
  RecordingPainter screen;
  root().Render(screen);
  ASSERT_EQ(paints, 1);
  auto tex = g->paintingTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 24);
  // With the margin, the red area spans x 2 to 22 and y 2 to 12 in the texture, so this pixel is
  // near its middle.
  EXPECT_EQ(tex->GetPixel32(12, 6), (engine::Color32{255, 0, 0, 255}));
  EXPECT_EQ(tex->GetPixel32(0, 0).a, 0);  // the margin stays clear
  // The screen shows the texture, not the graph's own rectangle.
  ASSERT_EQ(screen.commands().size(), 1u);
  EXPECT_EQ(screen.commands()[0].kind, RecordingPainter::Kind::Texture);
  EXPECT_EQ(screen.commands()[0].rect, (Rect{98, 98, 24, 14}));
  g->LeavePaintingMode(2048);
  EXPECT_TRUE(g->paintingMode());  // still held by the other requestor
  g->LeavePaintingMode(4096);
  EXPECT_FALSE(g->paintingMode());
}

TEST_F(ToolkitTest, SwipeAndLongPressGestures) {
  auto* w = New<UIWindow>();
  w->SetSize(720, 1280);
  w->Show();
  SwipeGesture swipe(w);
  LongPressGesture press(w);
  press.trigger = 0.5f;
  int presses = 0, ends = 0;
  press.onAction.Add([&](EventContext&) { ++presses; });
  swipe.onEnd.Add([&](EventContext&) { ++ends; });
  // A quick swipe: 200 units right in a quarter second, no long press.
  root().ProcessPointer(PointerPhase::Down, {100, 600});
  // 15 frames of 1/60 s are 0.25 s, below the press trigger of 0.5 s. The speed is then 200 / 0.25
  // = 800 units a second.
  Step(15, 1.0f / 60);
  root().ProcessPointer(PointerPhase::Move, {300, 600});
  root().ProcessPointer(PointerPhase::Up, {300, 600});
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(swipe.delta(), engine::Vector2(200, 0));
  EXPECT_NEAR(swipe.velocity().x, 800, 5);
  // Waits about 0.67 s after the release, beyond the trigger, to show that lifting the finger
  // ended the wait for a long press.
  Step(40, 1.0f / 60);
  EXPECT_EQ(presses, 0);
  // Held still: the long press fires once.
  root().ProcessPointer(PointerPhase::Down, {100, 600});
  Step(40, 1.0f / 60);
  root().ProcessPointer(PointerPhase::Up, {100, 600});
  EXPECT_EQ(presses, 1);
}
