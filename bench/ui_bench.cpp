// The UI: laying out marked-up text, and one frame of the UI root (input,
// timers, tweens, drawing) with the game's screens built from the package.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "game/screens/PreloadBinder.h"
#include "game/ui/MyUBBParser.h"
#include "game/ui/UITool.h"
#include "toolkit/Painter.h"
#include "toolkit/UIRoot.h"
#include "toolkit/UIText.h"

namespace {

void BM_RichTextLayout(benchmark::State& state) {
  bench_support::TempDir dir("ui");
  engine::EngineOptions o;
  o.dataDir = dir.path();
  o.logToStderr = false;
  engine::Engine engine(o);
  // The game's parser is installed before any text is set, so the markup is read by the same
  // parser the game uses.
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  auto* t = toolkit::New<toolkit::UIText>();
  t->ubbEnabled = true;
  // With automatic height the width of 600 is what the text wraps to, and the 10 is only a
  // starting height.
  t->autoSize = toolkit::AutoSizeType::Height;
  t->SetSize(600, 10);
  std::string text;
  for (int i = 0; i < 10; ++i) text += "Run [b]faster[/b] with [color=#ff8800]cheetah legs[/color][br][/br]";
  for (auto _ : state) {
    t->SetText(text);
    // Reading the height uses the result of the layout, and DoNotOptimize keeps the compiler from
    // dropping that read.
    benchmark::DoNotOptimize(t->textHeight());
  }
  state.SetLabel("10 marked-up lines, wrapped at 600 units (target < 0.5 ms)");
}
BENCHMARK(BM_RichTextLayout)->Unit(benchmark::kMicrosecond);

void BM_UIRootFrameWithScreens(benchmark::State& state) {
  bench_support::TempDir dir("ui");
  engine::EngineOptions o;
  o.dataDir = dir.path();
  o.logToStderr = false;
  engine::Engine engine(o);
  toolkit::UBBParser::SetInstance(std::make_unique<ui::MyUBBParser>());
  // The order matters: the generated classes are bound and the package is loaded before
  // CreateInstance builds screens from it.
  UI::Preload::PreloadBinder::BindAll();
  ui::UITool::LoadUIPack("Preload", false);
  toolkit::UIRoot& root = toolkit::UIRoot::inst();
  // The three calls return different pointer types, and a braced list needs a single one, hence
  // the casts to the common base.
  for (auto* c : {static_cast<toolkit::UIComponent*>(UI::Preload::UIPreloadFrame::CreateInstance()),
                  static_cast<toolkit::UIComponent*>(UI::Preload::UIGamingFrame::CreateInstance()),
                  static_cast<toolkit::UIComponent*>(UI::Preload::UISettleFrame::CreateInstance())})
    root.AddChild(c);
  toolkit::RecordingPainter painter;
  for (auto _ : state) {
    root.Update(1.0f / 60);
    // One painter serves all iterations, so it is cleared before each render; otherwise the
    // recorded commands would pile up and the count would cover more than one frame.
    painter.Clear();
    root.Render(painter);
    benchmark::DoNotOptimize(painter.commands().size());
  }
  state.SetLabel("preload, gaming and settlement screens at once (target < 0.2 ms)");
}
BENCHMARK(BM_UIRootFrameWithScreens)->Unit(benchmark::kMicrosecond);

}  // namespace
