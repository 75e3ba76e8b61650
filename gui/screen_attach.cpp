// The screen window beside the main window and the picture after each run.
#include "screen_attach.h"

#include <QFile>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "form1.h"

namespace maskcheck {

namespace {

constexpr int kGap = 12;  // pixels between the two windows

void PlaceBeside(AnalyzerScreen& screen, const QWidget& window) {
  const QRect frame = window.frameGeometry();
  QPoint at(frame.right() + kGap, frame.top());
  if (const QScreen* display = window.screen()) {
    const QRect room = display->availableGeometry();
    if (at.x() + screen.width() > room.right())
      at.setX(std::max(room.left(), room.right() - screen.width()));
  }
  screen.move(at);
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
    PlaceBeside(*screen, window);
    screen->show();
  }
  return screen;
}

}  // namespace maskcheck
