// The screen window: snapshots from the driver, the frame pacing and the
// run's image.
#include "analyzer_screen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "screen/screen_change.h"
#include "screen/screen_drawing.h"

namespace maskcheck {

AnalyzerScreen::AnalyzerScreen(ScreenSnapshotFn snapshot, QWidget* parent)
    : QWidget(parent),
      picture_(snapshot),
      shown_(std::make_unique<gpibsim_screen>()),
      incoming_(std::make_unique<gpibsim_screen>()),
      drawn_(std::make_unique<gpibsim_screen>()) {
  setWindowTitle(QStringLiteral("Simulated analyzer screen"));
  // Closing the main window ends the program even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
  resize(kScreenSize);
  picture_.Take(*shown_);
  since_frame_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kScreenFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { RefreshIfChanged(); });
  timer_.start();
}

AnalyzerScreen::~AnalyzerScreen() = default;

void AnalyzerScreen::RefreshIfChanged() {
  if (!isVisible() || held_ || since_frame_.elapsed() < kScreenFrameMs) return;
  if (!picture_.Take(*incoming_) || SameScreen(*incoming_, *shown_)) return;
  std::swap(shown_, incoming_);
  since_frame_.restart();
  ++frames_;
  RepaintChange();
}

void AnalyzerScreen::RepaintChange() {
  change_only_ = true;
  repaint();
  change_only_ = false;
}

void AnalyzerScreen::RunStarted() {
  held_ = false;
  picture_.RunStarted();
}

void AnalyzerScreen::RunEnded() {
  if (!picture_.HasJudged() || !isVisible()) return;
  held_ = true;
  *shown_ = picture_.Judged();
  repaint();
}

void AnalyzerScreen::PassEnded() {
  picture_.PassEnded();
  if (!picture_.HasJudged() || !isVisible() || since_frame_.elapsed() < kScreenFrameMs) return;
  *shown_ = picture_.Judged();
  since_frame_.restart();
  ++frames_;
  RepaintChange();
  timer_.start();  // the next timed frame a full frame later
}

void AnalyzerScreen::paintEvent(QPaintEvent* event) {
  ++paints_;
  QPainter painter(this);
  // Only a change of snapshot over the whole window, whose last picture is
  // still in the backing store at the same size and without the note, is
  // drawn as a change; anything else (first paint, resize, expose) whole.
  const bool change = change_only_ && drawn_valid_ && !held_ && !drawn_held_ &&
                      drawn_size_ == size() && drawn_ratio_ == devicePixelRatioF() &&
                      event->rect() == rect();
  if (change) {
    DrawScreenChange(painter, *drawn_, *shown_, rect());
  } else {
    DrawScreen(painter, *shown_, rect());
  }
  *drawn_ = *shown_;
  drawn_valid_ = true;
  drawn_held_ = held_;
  drawn_size_ = size();
  drawn_ratio_ = devicePixelRatioF();
  if (held_) {
    // Bottom centre of the graticule, clear of the analyzer's own texts.
    const QRect g = GraticuleRect(*shown_, rect());
    const QFontMetrics fm = painter.fontMetrics();
    const QString note =
        fm.elidedText(QStringLiteral("VIEW: last judgement of the run (click for live)"),
                      Qt::ElideRight, g.width() - 2 * fm.height());
    QRect box(0, 0, fm.horizontalAdvance(note) + fm.height(), fm.height() + fm.height() / 2);
    box.moveCenter(QPoint(g.center().x(), g.bottom() - box.height()));
    painter.fillRect(box, QColor(kScreenText));
    painter.setPen(QColor(kScreenBackground));
    painter.drawText(box, Qt::AlignCenter, note);
  }
}

void AnalyzerScreen::mousePressEvent(QMouseEvent*) {
  if (!held_) return;
  held_ = false;
  picture_.Take(*shown_);
  since_frame_.restart();
  ++frames_;
  repaint();
}

}  // namespace maskcheck
