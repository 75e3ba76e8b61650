// The mouse wheel over the window's combo boxes: it turns a box's value only
// while that box has the focus, and never takes the focus itself.
#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <string>

#include "window_under_test.h"

using maskcheck::MaskSettings;
using maskcheck::testing::FormUnderTest;

namespace {

constexpr int kNotch = 120;  // one notch of a mouse wheel, in eighths of a degree

// One notch of the wheel over the middle of `widget`, delivered as the window
// system delivers it: to the innermost control under the pointer, marked as
// coming from outside, so that it propagates and may give the focus.
void TurnWheel(QWidget* widget, int notches) {
  QWidget* const window = widget->window();
  const QPoint in_window = widget->mapTo(window, widget->rect().center());
  QWidget* target = window->childAt(in_window);
  if (target == nullptr) target = window;
  const QPointF local = target->mapFrom(window, in_window);
  QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, notches * kNotch),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::instance()->notify(target, &wheel);
}

struct ComboRow {
  const char* name;
  const char* shown;      // at start-up
  const char* next_down;  // one notch towards the user
  std::string MaskSettings::*field;
};
const ComboRow kCombos[] = {
    {"attenuatorCombo", "30", "40", &MaskSettings::ATT},
    {"detectorCombo", "Posi", "Sample", &MaskSettings::DET},
    {"traceCalcCombo", "Write", "Max Hold", &MaskSettings::TRC},
};

}  // namespace

class ComboWheelTest : public QObject {
  Q_OBJECT

 private slots:
  void wheel_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("focused");
    for (int i = 0; i < static_cast<int>(std::size(kCombos)); ++i) {
      QTest::addRow("%s unfocused", kCombos[i].name) << i << false;
      QTest::addRow("%s focused", kCombos[i].name) << i << true;
    }
  }
  void wheel() {
    QFETCH(int, row);
    QFETCH(bool, focused);
    const ComboRow& c = kCombos[row];
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    auto* combo = t.Find<QComboBox>(c.name);
    QWidget* const start = t.Find("startButton");
    QCOMPARE(QApplication::focusWidget(), start);
    if (focused) {
      combo->setFocus();
      QVERIFY(combo->hasFocus());
    }
    QWidget* const focus_before = QApplication::focusWidget();

    TurnWheel(combo, -1);

    const QString expected = QString::fromLatin1(focused ? c.next_down : c.shown);
    QCOMPARE(combo->currentText(), expected);
    QCOMPARE(t.form.Settings().*c.field, expected.toStdString());
    QCOMPARE(QApplication::focusWidget(), focus_before);
    QVERIFY(t.driver.calls.empty());
  }

  // Several notches over an unfocused box, up and down, change nothing.
  void unfocusedComboIgnoresManyNotches() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    for (const ComboRow& c : kCombos) {
      auto* combo = t.Find<QComboBox>(c.name);
      for (int notches : {-1, -1, 1, 3, -5}) TurnWheel(combo, notches);
      QCOMPARE(combo->currentText(), QString::fromLatin1(c.shown));
    }
    QCOMPARE(QApplication::focusWidget(), t.Find("startButton"));
  }
};

QTEST_MAIN(ComboWheelTest)
#include "combo_wheel_test.moc"
