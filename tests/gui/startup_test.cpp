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

#include "form_under_test.h"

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
        {"Frame1", "Standard"},
        {"Frame2", "Channel"},
        {"Frame13", "Reference Power"},
        {"Frame3", "Center Freqency"},
        {"Frame7", "Span"},
        {"Frame8", "Resolution Bandwidth"},
        {"Frame9", "Video Bandwidth"},
        {"Frame4", "Refelence level [dBm]"},
        {"Frame5", "Input attenuator [dB]"},
        {"Frame10", "Detector"},
        {"Frame11", "Trace calc"},
        {"Frame6", "Measurment times"},
        {"Frame12", "Sweep count for MH/AVG"},
        {"Check1", "IEEE Std 802.11a"},
        {"Check2", "IEEE Std 802.11b"},
        {"Option1", "Peak"},
        {"Option2", "CH.Power"},
        {"Label1", "MHz"},
        {"Label6", "MHz"},
        {"Label4", "kHz"},
        {"Label5", "kHz"},
        {"Label2", "dBm"},
        {"Label3", "times"},
        {"Label7", "times"},
        {"Command1", "Start Measurement"},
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
        {"Text2", "1"}, {"TxtCF", "5005"}, {"TxtSP", "80"},    {"TxtRL", "10"},
        {"Text5", "1"}, {"TxtRB", "100"},  {"TxtVB", "30"},    {"TxtAVT", "3"},
        {"Text4", ""},  {"CmbATT", "30"},  {"CmbDET", "Posi"}, {"CmbTRC", "Write"},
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
    QVERIFY(t.Find<QCheckBox>("Check1")->isChecked());
    QVERIFY(!t.Find<QCheckBox>("Check2")->isChecked());
    QVERIFY(t.Find<QRadioButton>("Option1")->isChecked());
    QVERIFY(!t.Find<QRadioButton>("Option2")->isChecked());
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
    QTest::newRow("CmbATT") << "CmbATT" << QStringList{"0", "10", "20", "30", "40", "50"};
    QTest::newRow("CmbDET") << "CmbDET" << QStringList{"Normal", "Posi", "Sample", "Average"};
    QTest::newRow("CmbTRC") << "CmbTRC" << QStringList{"Write", "Max Hold", "Average"};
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
    QTest::newRow("Frame1") << "Frame1"
                            << "Form1" << QRect(24, 0, 313, 57);
    QTest::newRow("Frame12") << "Frame12"
                             << "Form1" << QRect(504, 208, 153, 65);
    QTest::newRow("Check1") << "Check1"
                            << "Frame1" << QRect(16, 24, 137, 17);
    QTest::newRow("Check2") << "Check2"
                            << "Frame1" << QRect(176, 24, 113, 17);
    QTest::newRow("Option2") << "Option2"
                             << "Frame13" << QRect(72, 24, 73, 17);
    QTest::newRow("TxtVB") << "TxtVB"
                           << "Frame9" << QRect(16, 30, 73, 19);
    QTest::newRow("TxtRL") << "TxtRL"
                           << "Form1" << QRect(40, 168, 73, 19);
    QTest::newRow("Label2") << "Label2"
                            << "Frame4" << QRect(88, 40, 49, 17);
    QTest::newRow("CmbDET") << "CmbDET"
                            << "Frame10" << QRect(16, 32, 97, 21);
    QTest::newRow("Text5") << "Text5"
                           << "Frame6" << QRect(16, 24, 57, 19);
    QTest::newRow("Command1") << "Command1"
                              << "Form1" << QRect(184, 216, 313, 57);
    QTest::newRow("Text4") << "Text4"
                           << "Form1" << QRect(24, 288, 641, 217);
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
    QCOMPARE(t.form.size(), QSize(699, 527));
    QCOMPARE(t.form.pos(), QPoint(56, 91));
  }

  // TxtRL is a control of the window, drawn in front of Frame4 where the
  // other frames hold their boxes.
  void referenceLevelBoxLiesOverFrame4() {
    FormUnderTest t;
    auto* box = t.Find<QLineEdit>("TxtRL");
    auto* frame = t.Find<QGroupBox>("Frame4");
    QVERIFY(box != nullptr && frame != nullptr);
    QVERIFY(frame->geometry().contains(box->geometry()));
    QCOMPARE(box->geometry().topLeft() - frame->geometry().topLeft(), QPoint(16, 32));
    QCOMPARE(t.form.childAt(box->geometry().center()), box);
  }

  void rightAlignedTextBoxes() {
    FormUnderTest t;
    for (const char* name :
         {"Text2", "TxtCF", "TxtSP", "TxtRB", "TxtVB", "TxtRL", "Text5", "TxtAVT"}) {
      auto* box = t.Find<QLineEdit>(name);
      QVERIFY2(box != nullptr, name);
      QVERIFY2(box->alignment() & Qt::AlignRight, name);
    }
  }

  void fonts() {
    FormUnderTest t;
    QCOMPARE(t.form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(t.form.font().pointSizeF(), 12.0);
    QCOMPARE(t.Find("Command1")->font().pointSizeF(), 12.0);
    for (const char* name :
         {"Frame1", "Check1", "Option1", "Text2", "TxtRL", "Label1", "CmbATT", "Text4"}) {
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
    QCOMPARE(checked, 13 + 4 + 7);  // frames, check boxes and option buttons, labels
  }

  void startButtonIsLightGreen() {
    FormUnderTest t;
    auto* start = t.Find<QPushButton>("Command1");
    QVERIFY(start != nullptr);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      QCOMPARE(start->palette().color(group, QPalette::Button), QColor(0xC0, 0xFF, 0xC0));
    }
    QVERIFY(!start->isDefault());
  }

  void logBox() {
    FormUnderTest t;
    auto* log = t.Find<QPlainTextEdit>("Text4");
    QVERIFY(log != nullptr);
    QCOMPARE(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!log->isReadOnly());
    QVERIFY(log->toPlainText().isEmpty());
  }

  void focusOnStartAtOpen() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    QCOMPARE(QApplication::focusWidget(), t.Find("Command1"));
  }

  // Tab walks the controls in their order; of the two option buttons only
  // the selected one takes the focus from Tab.
  void tabOrder() {
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    const QStringList expected = {"Check1", "Check2", "Text2", "Option1", "TxtCF",  "TxtSP",
                                  "TxtRB",  "TxtVB",  "TxtRL", "CmbATT",  "CmbDET", "CmbTRC",
                                  "Text5",  "TxtAVT", "Text4", "Command1"};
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
