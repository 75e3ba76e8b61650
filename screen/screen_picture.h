// The picture --screenshot writes: the simulated analyzer's screen as the
// run's last judgement left it. Keeps the snapshot of each judged pass (the
// analyzer switches its line and check off when the run ends) and draws it
// into an image. Needs only a QGuiApplication (for the fonts), so a run
// without windows can use it too, on the offscreen platform.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

#include "results/output_fd.h"
#include "sim/screen/gpibsim_screen.h"

namespace maskcheck {

// A driver's screen snapshot call (see sim/screen/gpibsim_screen.h).
using ScreenSnapshotFn = int (*)(gpibsim_screen*);

// The screen window's starting size and the picture's size without one.
inline constexpr QSize kScreenSize(800, 560);

class ScreenPicture {
 public:
  explicit ScreenPicture(ScreenSnapshotFn snapshot);
  ~ScreenPicture();

  // The analyzer's screen now into `into`; false without the call.
  bool Take(gpibsim_screen& into) const;

  void RunStarted();  // forgets the last run's judgement
  void PassEnded();   // keeps the screen as this pass was judged
  bool HasJudged() const { return have_judged_; }
  const gpibsim_screen& Judged() const { return *judged_; }

  // The last judgement of the run, or the screen now when no pass was
  // judged since the run started: `size` in logical pixels, drawn at
  // `device_pixel_ratio` device pixels to each, so a window on a scaled
  // display is pictured at its device pixels.
  QImage RunImage(const QSize& size = kScreenSize, qreal device_pixel_ratio = 1.0) const;
  // False, and `why` (when given) in words, when it cannot be written; a
  // wait on a full pipe ends when `interrupted` says so.
  bool Save(const QString& file, const QSize& size = kScreenSize, qreal device_pixel_ratio = 1.0,
            QString* why = nullptr, const StopAsked& interrupted = {}) const;

 private:
  ScreenSnapshotFn snapshot_;
  std::unique_ptr<gpibsim_screen> judged_;
  bool have_judged_ = false;
};

}  // namespace maskcheck
