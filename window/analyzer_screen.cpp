// The screen window: snapshots from the driver, the frame pacing and the
// run's image.
#include "analyzer_screen.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "bus/driver_library.h"
#include "screen_drawing.h"

namespace maskcheck {

ScreenSnapshotFn FindScreenSnapshot(const DriverLibrary& driver) {
  return reinterpret_cast<ScreenSnapshotFn>(driver.OptionalSymbol(GPIBSIM_SCREEN_SYMBOL));
}

AnalyzerScreen::AnalyzerScreen(ScreenSnapshotFn snapshot, QWidget* parent)
    : QWidget(parent),
      snapshot_(snapshot),
      shown_(std::make_unique<gpibsim_screen>()),
      judged_(std::make_unique<gpibsim_screen>()) {
  setWindowTitle(QStringLiteral("Simulated analyzer screen"));
  // Closing the main window ends the program even while this one is open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 240);
  resize(800, 560);
  Take(*shown_);
  since_frame_.start();
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kScreenFrameMs);
  connect(&timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_.start();
}

AnalyzerScreen::~AnalyzerScreen() = default;

bool AnalyzerScreen::Take(gpibsim_screen& into) const {
  into.version = GPIBSIM_SCREEN_VERSION;
  return snapshot_ != nullptr && snapshot_(&into) == 0;
}

void AnalyzerScreen::Refresh() {
  if (!isVisible() || held_) return;
  if (Take(*shown_)) {
    since_frame_.restart();
    ++frames_;
    repaint();
  }
}

void AnalyzerScreen::RunStarted() {
  held_ = false;
  have_judged_ = false;
}

void AnalyzerScreen::RunEnded() {
  if (!have_judged_ || !isVisible()) return;
  held_ = true;
  *shown_ = *judged_;
  repaint();
}

void AnalyzerScreen::PassEnded() {
  have_judged_ = Take(*judged_);
  if (!have_judged_ || !isVisible() || since_frame_.elapsed() < kScreenFrameMs) return;
  *shown_ = *judged_;
  since_frame_.restart();
  ++frames_;
  repaint();
  timer_.start();  // the next timed frame a full frame later
}

QImage AnalyzerScreen::RunImage(const QSize& size) {
  auto now = std::make_unique<gpibsim_screen>();
  const gpibsim_screen* source = judged_.get();
  if (!have_judged_) {
    Take(*now);
    source = now.get();
  }
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  DrawScreen(painter, *source, image.rect());
  painter.end();
  return image;
}

bool AnalyzerScreen::SaveRunImage(const QString& file) {
  return RunImage(size()).save(file, "PNG");
}

void AnalyzerScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawScreen(painter, *shown_, rect());
  if (held_) {
    // Bottom centre of the graticule, clear of the analyzer's own texts.
    const QRect g = GraticuleRect(rect());
    const QString note = QStringLiteral("VIEW: last judgement of the run (click for live)");
    const QFontMetrics fm = painter.fontMetrics();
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
  Refresh();
}

}  // namespace maskcheck
