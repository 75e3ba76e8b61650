// The main window over the simulated analyzer library, with the bus trace
// kept in memory and the operator's actions at hand.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "bus/driver_library.h"
#include "gui/main_window.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/shared_runs.h"

namespace maskcheck::testing {

struct SimStation {
  explicit SimStation(std::unique_ptr<DriverLibrary> loaded) : driver(std::move(loaded)) {}

  std::unique_ptr<DriverLibrary> driver;
  std::ostringstream trace;
  SystemClock clock;
  RunSession session{*driver, &trace, nullptr, clock};
  MainWindow form{session};

  template <class Widget = QWidget>
  Widget* Find(const std::string& name) {
    return form.findChild<Widget*>(QString::fromStdString(name));
  }
  QString Log() { return Find<QPlainTextEdit>("logView")->toPlainText(); }
  // Types `text` over the box's text, as an operator does.
  void Type(const std::string& name, const std::string& text) {
    QWidget* widget = Find(name);
    auto* box = qobject_cast<QLineEdit*>(widget);
    if (box == nullptr) box = qobject_cast<QComboBox*>(widget)->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::fromStdString(text));
  }
  void Apply(const WindowEdit& edit) {
    if (edit.text.empty()) {
      QTest::mouseClick(Find(edit.control), Qt::LeftButton);
    } else {
      Type(edit.control, edit.text);
    }
  }
  void ClickStart() { QTest::mouseClick(Find("startButton"), Qt::LeftButton); }
};

// Calls `action` once, from the first event processing that happens while
// `when` holds. Timers fire only when events are processed, and during a
// run that is inside the averaging wait and after each pass line.
class DuringRun : public QObject {
 public:
  DuringRun(std::function<bool()> when, std::function<void()> action)
      : when_(std::move(when)), action_(std::move(action)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (done_ || !when_()) return;
      done_ = true;
      timer_.stop();
      action_();
    });
    timer_.start(0);
  }
  bool Done() const { return done_; }

 private:
  QTimer timer_;
  std::function<bool()> when_;
  std::function<void()> action_;
  bool done_ = false;
};

}  // namespace maskcheck::testing
