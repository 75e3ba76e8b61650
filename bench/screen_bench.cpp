// Cost of one frame of the simulated analyzer's screen: drawing a 501-point
// trace with its limit line, crossings and annotations into an image of the
// window's size (and a large one), and taking the snapshot from the model.
// A frame must cost well under 2 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <string>

#include "screen_drawing.h"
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

void BM_DrawScreen(benchmark::State& state) {
  QImage image(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
  const gpibsim_screen& screen = Snapshot();
  for (auto _ : state) {
    QPainter painter(&image);
    maskcheck::DrawScreen(painter, screen, image.rect());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_DrawScreen)->Args({800, 560})->Args({1600, 1000})->Unit(benchmark::kMicrosecond);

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
