// The window "Simulated analyzer screen": shows the screen of a driver that
// exports the simulator's snapshot call. A timer (so only while the program
// processes events), the end of each pass and RefreshIfChanged look at the
// snapshot; the window repaints only when it changed, at most 25 times a
// second. After a run it holds the last judged picture until the next run
// or a click. It never touches the bus; it only reads snapshots.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "screen/screen_picture.h"
#include "sim/screen/gpibsim_screen.h"

class QMouseEvent;
class QPaintEvent;

namespace maskcheck {

inline constexpr int kScreenFrameMs = 40;  // 25 frames per second at most

class AnalyzerScreen final : public QWidget {
  Q_OBJECT

 public:
  explicit AnalyzerScreen(ScreenSnapshotFn snapshot, QWidget* parent = nullptr);
  ~AnalyzerScreen() override;

  // A run starts: the screen follows the analyzer again.
  void RunStarted();
  // A bus call of a run has ended: the screen follows the analyzer then
  // too (not only from the timer), when its snapshot changed, at most 25
  // times a second.
  void BusCallEnded() { RefreshIfChanged(); }
  // A pass has been judged: keeps this state for the screenshot and shows
  // it now unless the last frame is too recent.
  void PassEnded();
  // A run has ended with its line and check switched off: the screen holds
  // the picture of its last judgement (if any) until the next run or a
  // click, marked "VIEW".
  void RunEnded();
  bool Held() const { return held_; }
  // The run's picture (see ScreenPicture) at the window's size in device
  // pixels.
  bool SaveRunImage(const QString& file) const {
    return picture_.Save(file, size(), devicePixelRatioF());
  }

  // Takes a snapshot and repaints if it differs from the one shown, unless
  // the last frame is less than a frame's time old (the timer catches up).
  // Cheap enough to call after every bus call.
  void RefreshIfChanged();

  const gpibsim_screen& Shown() const { return *shown_; }
  // The run's last judged snapshot (see ScreenPicture).
  const gpibsim_screen& Judged() const { return picture_.Judged(); }
  int FramesShown() const { return frames_; }
  int Paints() const { return paints_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // A repaint for a new snapshot, which may draw only the change.
  void RepaintChange();

  ScreenPicture picture_;
  std::unique_ptr<gpibsim_screen> shown_;
  std::unique_ptr<gpibsim_screen> incoming_;
  // What the backing store holds: the last snapshot painted, and how.
  std::unique_ptr<gpibsim_screen> drawn_;
  bool drawn_valid_ = false;
  bool drawn_held_ = false;
  QSize drawn_size_;
  qreal drawn_ratio_ = 0;
  bool change_only_ = false;
  bool held_ = false;
  QTimer timer_;
  QElapsedTimer since_frame_;
  int frames_ = 0;
  int paints_ = 0;
};

}  // namespace maskcheck
