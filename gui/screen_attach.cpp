// The screen window beside the main window and the picture after each run.
#include "screen_attach.h"

#include <QFile>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "main_window.h"
#include "measurement/run_observer.h"
#include "screen_placement.h"

namespace maskcheck {

namespace {

constexpr int kGap = 12;  // pixels between the two windows

// The screen's share of every run: it follows the run's passes and writes
// the picture after each run. A child of the screen, so it lives as long.
class ScreenObserver final : public QObject, public RunObserver {
 public:
  ScreenObserver(AnalyzerScreen& screen, QString file)
      : QObject(&screen), screen_(screen), file_(std::move(file)) {}
  void RunStarted() override { screen_.RunStarted(); }
  void BusCallEnded() override { screen_.BusCallEnded(); }
  void PassEnded(const PassOutcome&) override { screen_.PassEnded(); }
  void RunEnded() override {
    if (!file_.isEmpty() && !screen_.SaveRunImage(file_)) {
      std::fprintf(stderr, "maskcheck: the screenshot file \"%s\" cannot be written.\n",
                   QFile::encodeName(file_).constData());
    }
    screen_.RunEnded();
  }

 private:
  AnalyzerScreen& screen_;
  QString file_;
};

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
                                             const ScreenOptions& options, MainWindow& window) {
  if (snapshot == nullptr || (options.no_screen && options.screenshot_file.isEmpty())) {
    return nullptr;
  }
  auto screen = std::make_unique<AnalyzerScreen>(snapshot);
  window.Session().AddObserver(*new ScreenObserver(*screen, options.screenshot_file));
  if (!options.no_screen) {
    Place(*screen, window);
    screen->show();
  }
  return screen;
}

}  // namespace maskcheck
