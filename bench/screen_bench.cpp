// Cost of one frame of the simulated analyzer's screen: drawing a 501-point
// trace with its limit line, crossings and annotations into an image from
// the window's minimum to 3840 x 2160 device pixels (also as 1920 x 1080 at a
// scale of 2 and 1280 x 720 at 3), whole and as the change of one sweep;
// clearing such an image alone, the floor of a whole frame; the layout
// alone; and taking the snapshot from the model. A frame of a change must
// cost at most 2 ms at 3840 x 2160 device pixels at any scale.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen_drawing.h"
#include "screen/screen_layout.h"
#include "sim/model/analyzer.h"
#include "sim/screen/screen_snapshot.h"

namespace {

// The analyzer after the program's setup and one judged pass of the failing
// 802.11a transmitter: a full line, a shift, many crossings.
gpibsim::Analyzer& FailingAnalyzer() {
  static gpibsim::Analyzer analyzer = [] {
    gpibsim::Analyzer a(0.0);
    gpibsim::SimOptions options;
    options.transmitter.profile = gpibsim::DutProfile::kFailing;
    a.Configure(options);
    double now = 0;
    for (const char* m : {"IP",
                          "CF 5005MZ",
                          "SP 80MZ",
                          "RL 10DB",
                          "AT 30DB",
                          "RB 100KZ",
                          "VB 30KZ",
                          "SW 0.5SC",
                          "DET POS",
                          "SI",
                          "LMTADELF",
                          "LMTAINF -40MZ, -40DB",
                          "LMTAINF -30MZ, -40DB",
                          "LMTAINF -20MZ, -28DB",
                          "LMTAINF -11MZ, -20DB",
                          "LMTAINF -9MZ, 0DB",
                          "LMTAINF 9MZ, 0DB",
                          "LMTAINF 11MZ, -20DB",
                          "LMTAINF 20MZ, -28DB",
                          "LMTAINF 30MZ, -40DB",
                          "LMTAINF 40MZ, -40DB",
                          "TS",
                          "PS",
                          "LIMAS ON",
                          "LIMASFT 1DB",
                          "LMTA ON",
                          "PFC ON"}) {
      now = std::max(now, a.BusyUntil());
      a.Execute(m, now);
      now += 1e-4;
    }
    a.AdvanceTo(now + 1.0);
    return a;
  }();
  return analyzer;
}

const gpibsim_screen& Snapshot() {
  static const std::unique_ptr<gpibsim_screen> screen = [] {
    auto s = std::make_unique<gpibsim_screen>();
    gpibsim::FillScreen(FailingAnalyzer(), *s);
    return s;
  }();
  return *screen;
}

// The sweep after: another trace, the same settings.
const gpibsim_screen& NextSnapshot() {
  static const std::unique_ptr<gpibsim_screen> screen = [] {
    gpibsim::Analyzer a = FailingAnalyzer();
    a.Execute("TS", 100.0);
    a.AdvanceTo(101.0);
    auto s = std::make_unique<gpibsim_screen>();
    gpibsim::FillScreen(a, *s);
    return s;
  }();
  return *screen;
}

// Logical width and height, and the device pixels to a logical one.
QImage Target(const benchmark::State& state) {
  const int ratio = int(state.range(2));
  QImage image(int(state.range(0)) * ratio, int(state.range(1)) * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  return image;
}

QRect Area(const benchmark::State& state) {
  return QRect(0, 0, int(state.range(0)), int(state.range(1)));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (const auto& size : std::vector<std::vector<int64_t>>{{320, 240, 1},
                                                            {800, 560, 1},
                                                            {1600, 1000, 1},
                                                            {1920, 1080, 1},
                                                            {3840, 2160, 1},
                                                            {1920, 1080, 2},
                                                            {1280, 720, 3}}) {
    b->Args(size);
  }
  b->ArgNames({"w", "h", "scale"})->Unit(benchmark::kMicrosecond);
}

// A whole frame: the first after a resize or an expose.
void BM_DrawScreen(benchmark::State& state) {
  QImage image = Target(state);
  const gpibsim_screen& screen = Snapshot();
  for (auto _ : state) {
    QPainter painter(&image);
    maskcheck::DrawScreen(painter, screen, Area(state));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawScreen)->Apply(Sizes);

// The frame of a new sweep over the last picture: what the window draws
// whenever the snapshot changes.
void BM_DrawScreenChange(benchmark::State& state) {
  QImage image = Target(state);
  const gpibsim_screen* shown = &Snapshot();
  const gpibsim_screen* next = &NextSnapshot();
  {
    QPainter painter(&image);
    maskcheck::DrawScreen(painter, *shown, Area(state));
  }
  for (auto _ : state) {
    QPainter painter(&image);
    if (!maskcheck::DrawScreenChange(painter, *shown, *next, Area(state))) {
      state.SkipWithError("the layout moved between the two sweeps");
      break;
    }
    painter.end();
    std::swap(shown, next);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawScreenChange)->Apply(Sizes);

// As above, but as in a live run each sweep reads a little differently (the
// marker's level, the margins): the texts that changed are new ones, not
// the two sweeps' texts over and over.
void BM_DrawScreenChangeNewTexts(benchmark::State& state) {
  QImage image = Target(state);
  auto shown = std::make_unique<gpibsim_screen>(Snapshot());
  auto next = std::make_unique<gpibsim_screen>(NextSnapshot());
  const gpibsim_screen* sweeps[] = {&NextSnapshot(), &Snapshot()};
  {
    QPainter painter(&image);
    maskcheck::DrawScreen(painter, *shown, Area(state));
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    *next = *sweeps[frame % 2];
    const double step = 0.01 * (frame % 4096);
    for (double& level : next->trace_dbm) level -= step;
    next->marker_dbm -= step;
    QPainter painter(&image);
    if (!maskcheck::DrawScreenChange(painter, *shown, *next, Area(state))) {
      state.SkipWithError("the layout moved between the two sweeps");
      break;
    }
    painter.end();
    std::swap(shown, next);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawScreenChangeNewTexts)->Apply(Sizes);

// Only the fill of the whole image in the background's colour, with which
// every whole frame starts.
void BM_ClearFrame(benchmark::State& state) {
  QImage image = Target(state);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(Area(state), QColor(maskcheck::kScreenBackground));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_ClearFrame)
    ->Args({3840, 2160, 1})
    ->Args({1920, 1080, 2})
    ->ArgNames({"w", "h", "scale"})
    ->Unit(benchmark::kMicrosecond);

void BM_LayOutScreen(benchmark::State& state) {
  const gpibsim_screen& screen = Snapshot();
  const QRect area(0, 0, int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(maskcheck::GraticuleRect(screen, area));
  }
}
BENCHMARK(BM_LayOutScreen)->Args({800, 560})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

void BM_FillSnapshot(benchmark::State& state) {
  auto screen = std::make_unique<gpibsim_screen>();
  for (auto _ : state) {
    gpibsim::FillScreen(FailingAnalyzer(), *screen);
    benchmark::DoNotOptimize(screen->trace_dbm);
  }
}
BENCHMARK(BM_FillSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace

// Fonts need a GUI application; the offscreen platform needs no display.
int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
