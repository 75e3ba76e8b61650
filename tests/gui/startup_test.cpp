// The main window as it opens: captions, start-up values, lists, geometry at
// 96 dots per inch, fonts, colour, focus and tab order.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include "window_under_test.h"

using maskcheck::MaskSettings;
using maskcheck::testing::FormUnderTest;

namespace {

QString Caption(QWidget* widget) {
  if (auto* frame = qobject_cast<QGroupBox*>(widget)) return frame->title();
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return QStringLiteral("<no caption>");
}

QString Text(QWidget* widget) {
  if (auto* box = qobject_cast<QLineEdit*>(widget)) return box->text();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentText();
  if (auto* log = qobject_cast<QPlainTextEdit*>(widget)) return log->toPlainText();
  return QStringLiteral("<no text>");
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void windowCaption() {
    FormUnderTest t;
    QCOMPARE(t.form.windowTitle(),
             QStringLiteral("Sample Program (Transmit Spectrum Mask Check) V1.1"));
  }

  void captions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const char* const rows[][2] = {
        {"standardFrame", "Standard"},
        {"channelFrame", "Channel"},
        {"referenceFrame", "Reference Power"},
        {"centerFrequencyFrame", "Center Freqency"},
        {"spanFrame", "Span"},
        {"rbwFrame", "Resolution Bandwidth"},
        {"vbwFrame", "Video Bandwidth"},
        {"refLevelFrame", "Refelence level [dBm]"},
        {"attenuatorFrame", "Input attenuator [dB]"},
        {"detectorFrame", "Detector"},
        {"traceCalcFrame", "Trace calc"},
        {"passesFrame", "Measurment times"},
        {"sweepCountFrame", "Sweep count for MH/AVG"},
        {"standard11aBox", "IEEE Std 802.11a"},
        {"standard11bBox", "IEEE Std 802.11b"},
        {"peakButton", "Peak"},
        {"chPowerButton", "CH.Power"},
        {"cfUnitLabel", "MHz"},
        {"spanUnitLabel", "MHz"},
        {"rbwUnitLabel", "kHz"},
        {"vbwUnitLabel", "kHz"},
        {"refLevelUnitLabel", "dBm"},
        {"passesUnitLabel", "times"},
        {"sweepCountUnitLabel", "times"},
        {"startButton", "Start Measurement"},
    };
    for (const auto& row : rows) QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
  }
  void captions() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    FormUnderTest t;
    QWidget* widget = t.Find(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(Caption(widget), caption);
  }

  // What the boxes show after the load; the centre frequency has lost the
  // blank that the channel's change event gave it.
  void startUpTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    const char* const rows[][2] = {
        {"channelEdit", "1"},      {"centerFrequencyEdit", "5005"},
        {"spanEdit", "80"},        {"refLevelEdit", "10"},
        {"passesEdit", "1"},       {"rbwEdit", "100"},
        {"vbwEdit", "30"},         {"sweepCountEdit", "3"},
        {"logView", ""},           {"attenuatorCombo", "30"},
        {"detectorCombo", "Posi"}, {"traceCalcCombo", "Write"},
    };
    for (const auto& row : rows) QTest::newRow(row[0]) << QString(row[0]) << QString(row[1]);
  }
  void startUpTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    FormUnderTest t;
    QWidget* widget = t.Find(name);
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(Text(widget), text);
  }

  void startUpChoices() {
    FormUnderTest t;
    QVERIFY(t.Find<QCheckBox>("standard11aBox")->isChecked());
    QVERIFY(!t.Find<QCheckBox>("standard11bBox")->isChecked());
    QVERIFY(t.Find<QRadioButton>("peakButton")->isChecked());
    QVERIFY(!t.Find<QRadioButton>("chPowerButton")->isChecked());
  }

  // The window's settings record is the one a fresh program starts with.
  void startUpSettings() {
    FormUnderTest t;
    const MaskSettings& s = t.form.Settings();
    const MaskSettings fresh;
    QVERIFY(s.Standard == fresh.Standard);
    QCOMPARE(s.Channel, fresh.Channel);
    QCOMPARE(s.CF, std::string("5005"));
    QCOMPARE(s.SP, fresh.SP);
    QCOMPARE(s.RL, fresh.RL);
    QCOMPARE(s.ATT, fresh.ATT);
    QCOMPARE(s.RBW, fresh.RBW);
    QCOMPARE(s.VBW, fresh.VBW);
    QCOMPARE(s.DET, fresh.DET);
    QCOMPARE(s.TRC, fresh.TRC);
    QCOMPARE(s.AVT, fresh.AVT);
    QVERIFY(s.RefMode == fresh.RefMode);
    QCOMPARE(s.MeasTimes, fresh.MeasTimes);
    QCOMPARE(s.SweepTime, 0.5);
  }

  void startUpTouchesNoBus() {
    FormUnderTest t;
    QVERIFY(t.driver.calls.empty());
  }

  void comboLists_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("attenuatorCombo")
        << "attenuatorCombo" << QStringList{"0", "10", "20", "30", "40", "50"};
    QTest::newRow("detectorCombo")
        << "detectorCombo" << QStringList{"Normal", "Posi", "Sample", "Average"};
    QTest::newRow("traceCalcCombo")
        << "traceCalcCombo" << QStringList{"Write", "Max Hold", "Average"};
  }
  void comboLists() {
    QFETCH(QString, name);
    QFETCH(QStringList, items);
    FormUnderTest t;
    auto* combo = t.Find<QComboBox>(name);
    QVERIFY(combo != nullptr);
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    QCOMPARE(shown, items);
    QVERIFY(combo->isEditable());
    // The shown text is also the selected item of the list.
    QCOMPARE(combo->itemText(combo->currentIndex()), combo->currentText());
  }

  // Places relative to the parent, in pixels at 96 dots per inch (15 twips
  // a pixel).
  void geometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("standardFrame") << "standardFrame"
                                   << "MainWindow" << QRect(24, 0, 313, 57);
    QTest::newRow("sweepCountFrame") << "sweepCountFrame"
                                     << "MainWindow" << QRect(504, 208, 153, 65);
    QTest::newRow("standard11aBox") << "standard11aBox"
                                    << "standardFrame" << QRect(16, 24, 137, 17);
    QTest::newRow("standard11bBox") << "standard11bBox"
                                    << "standardFrame" << QRect(176, 24, 113, 17);
    QTest::newRow("chPowerButton") << "chPowerButton"
                                   << "referenceFrame" << QRect(72, 24, 73, 17);
    QTest::newRow("vbwEdit") << "vbwEdit"
                             << "vbwFrame" << QRect(16, 30, 73, 19);
    QTest::newRow("refLevelEdit") << "refLevelEdit"
                                  << "MainWindow" << QRect(40, 168, 73, 19);
    QTest::newRow("refLevelUnitLabel") << "refLevelUnitLabel"
                                       << "refLevelFrame" << QRect(88, 40, 49, 17);
    QTest::newRow("detectorCombo") << "detectorCombo"
                                   << "detectorFrame" << QRect(16, 32, 97, 21);
    QTest::newRow("passesEdit") << "passesEdit"
                                << "passesFrame" << QRect(16, 24, 57, 19);
    QTest::newRow("startButton") << "startButton"
                                 << "MainWindow" << QRect(184, 216, 313, 57);
    QTest::newRow("logView") << "logView"
                             << "MainWindow" << QRect(24, 288, 641, 217);
  }
  void geometry() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    FormUnderTest t;
    QCOMPARE(t.form.screen()->logicalDotsPerInchX(), 96.0);
    QWidget* widget = t.Find(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), rect);
  }

  void windowSizeAndPlace() {
    FormUnderTest t;
    QCOMPARE(t.form.screen()->logicalDotsPerInchY(), 96.0);
    // The form of 527 px grown by the mask picker's frame: the log ends at
    // 505 px, the frame (52 px) follows with 6 px either side.
    QCOMPARE(t.form.size(), QSize(699, 505 + 6 + 52 + 6));
    QCOMPARE(t.form.pos(), QPoint(56, 91));
  }

  // refLevelEdit is a control of the window, drawn in front of refLevelFrame where the
  // other frames hold their boxes.
  void referenceLevelBoxLiesOverItsFrame() {
    FormUnderTest t;
    auto* box = t.Find<QLineEdit>("refLevelEdit");
    auto* frame = t.Find<QGroupBox>("refLevelFrame");
    QVERIFY(box != nullptr && frame != nullptr);
    QVERIFY(frame->geometry().contains(box->geometry()));
    QCOMPARE(box->geometry().topLeft() - frame->geometry().topLeft(), QPoint(16, 32));
    QCOMPARE(t.form.childAt(box->geometry().center()), box);
  }

  void rightAlignedTextBoxes() {
    FormUnderTest t;
    for (const char* name : {"channelEdit", "centerFrequencyEdit", "spanEdit", "rbwEdit", "vbwEdit",
                             "refLevelEdit", "passesEdit", "sweepCountEdit"}) {
      auto* box = t.Find<QLineEdit>(name);
      QVERIFY2(box != nullptr, name);
      QVERIFY2(box->alignment() & Qt::AlignRight, name);
    }
  }

  void fonts() {
    FormUnderTest t;
    QCOMPARE(t.form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(t.form.font().pointSizeF(), 12.0);
    QCOMPARE(t.Find("startButton")->font().pointSizeF(), 12.0);
    for (const char* name : {"standardFrame", "standard11aBox", "peakButton", "channelEdit",
                             "refLevelEdit", "cfUnitLabel", "attenuatorCombo", "logView"}) {
      QWidget* widget = t.Find(name);
      QVERIFY2(widget != nullptr, name);
      QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
      QCOMPARE(widget->font().pointSizeF(), 8.25);
    }
  }

  // Whatever family stands in for "MS Sans Serif", the captions of the
  // frames, check boxes, option buttons and labels fit their boxes.
  void captionsFit() {
    FormUnderTest t;
    const auto children = t.form.findChildren<QWidget*>();
    int checked = 0;
    for (QWidget* widget : children) {
      const QFontMetrics metrics(widget->font());
      int room = widget->width();
      if (auto* button = qobject_cast<QAbstractButton*>(widget);
          button != nullptr && qobject_cast<QPushButton*>(widget) == nullptr) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element = qobject_cast<QCheckBox*>(button) != nullptr
                                 ? QStyle::SE_CheckBoxContents
                                 : QStyle::SE_RadioButtonContents;
        room = button->style()->subElementRect(element, &option, button).width();
      } else if (qobject_cast<QLabel*>(widget) == nullptr &&
                 qobject_cast<QGroupBox*>(widget) == nullptr) {
        continue;
      }
      const int need = metrics.horizontalAdvance(Caption(widget));
      QVERIFY2(need <= room, qPrintable(QString("%1: \"%2\" needs %3 px, has %4 (font %5)")
                                            .arg(widget->objectName(), Caption(widget))
                                            .arg(need)
                                            .arg(room)
                                            .arg(QFontInfo(widget->font()).family())));
      ++checked;
    }
    // frames (and the mask picker's), check boxes and option buttons, labels
    QCOMPARE(checked, 13 + 1 + 4 + 7);
  }

  void startButtonIsLightGreen() {
    FormUnderTest t;
    auto* start = t.Find<QPushButton>("startButton");
    QVERIFY(start != nullptr);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      QCOMPARE(start->palette().color(group, QPalette::Button), QColor(0xC0, 0xFF, 0xC0));
    }
    QVERIFY(!start->isDefault());
  }

  void logBox() {
    FormUnderTest t;
    auto* log = t.Find<QPlainTextEdit>("logView");
    QVERIFY(log != nullptr);
    QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!log->isReadOnly());
    QVERIFY(log->toPlainText().isEmpty());
  }

  void focusOnStartAtOpen() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    QCOMPARE(QApplication::focusWidget(), t.Find("startButton"));
  }

  // Tab walks the controls in their order; of the two option buttons only
  // the selected one takes the focus from Tab.
  void tabOrder() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    const QStringList expected = {
        "standard11aBox", "standard11bBox", "channelEdit", "peakButton",     "centerFrequencyEdit",
        "spanEdit",       "rbwEdit",        "vbwEdit",     "refLevelEdit",   "attenuatorCombo",
        "detectorCombo",  "traceCalcCombo", "passesEdit",  "sweepCountEdit", "logView",
        "maskCombo",      "startButton"};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      // A combo box's focus goes to its line edit.
      while (focus != nullptr && focus->objectName().isEmpty()) focus = focus->parentWidget();
      visited << (focus != nullptr ? focus->objectName() : QStringLiteral("<none>"));
    }
    QCOMPARE(visited, expected);
  }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
