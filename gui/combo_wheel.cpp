// WheelOnlyWhenFocused: a focus policy without wheel focus, and a filter that
// passes a notch over an unfocused box on to its parent.
#include "combo_wheel.h"

#include <QComboBox>
#include <QEvent>
#include <QObject>

namespace maskcheck {

namespace {

class UnfocusedWheelFilter final : public QObject {
 public:
  explicit UnfocusedWheelFilter(QComboBox* combo) : QObject(combo), combo_(combo) {}

 protected:
  // A wheel event over the box's text field reaches the box as it
  // propagates, so this sees both. Ignored and taken here, it goes on to
  // the parents without the box handling it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == combo_ && event->type() == QEvent::Wheel && !combo_->hasFocus()) {
      event->ignore();
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QComboBox* combo_;
};

}  // namespace

void WheelOnlyWhenFocused(QComboBox* combo) {
  combo->setFocusPolicy(Qt::StrongFocus);  // a click or Tab, not the wheel
  combo->installEventFilter(new UnfocusedWheelFilter(combo));
}

}  // namespace maskcheck
