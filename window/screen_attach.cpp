// The screen window beside the main window and the picture after each run.
#include "screen_attach.h"

#include <QFile>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "form1.h"
#include "screen_placement.h"

namespace maskcheck {

namespace {

constexpr int kGap = 12;  // pixels between the two windows

// By the placement rule, on the main window's screen. The screen window's
// frame is taken to be as thick as the main window's (it is not known
// before it is shown).
void Place(AnalyzerScreen& screen, QWidget& window) {
  const QScreen* display = window.screen();
  if (display == nullptr) return;
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  const QSize decoration = frame.size() - client.size();
  const Placement p = PlaceScreen(frame, display->availableGeometry(), screen.size() + decoration,
                                  screen.minimumSize() + decoration, kGap);
  screen.resize(p.frame.size() - decoration);
  screen.move(p.frame.topLeft());
  if (p.place == ScreenPlace::kBehind) {
    screen.show();
    screen.lower();
    window.raise();
  }
}

}  // namespace

std::unique_ptr<AnalyzerScreen> AttachScreen(ScreenSnapshotFn snapshot,
                                             const ProgramOptions& options, Form1& window) {
  if (snapshot == nullptr || (options.no_screen && options.screenshot_file.isEmpty())) {
    return nullptr;
  }
  auto screen = std::make_unique<AnalyzerScreen>(snapshot);
  AnalyzerScreen* const s = screen.get();
  const QString file = options.screenshot_file;
  Form1::RunObservers observers;
  observers.run_started = [s] { s->RunStarted(); };
  observers.pass_ended = [s](const PassOutcome&) { s->PassEnded(); };
  observers.run_ended = [s, file] {
    if (!file.isEmpty() && !s->SaveRunImage(file)) {
      std::fprintf(stderr, "maskcheck: the screenshot file \"%s\" cannot be written.\n",
                   QFile::encodeName(file).constData());
    }
    s->RunEnded();
  };
  window.SetRunObservers(std::move(observers));
  if (!options.no_screen) {
    Place(*screen, window);
    screen->show();
  }
  return screen;
}

}  // namespace maskcheck
