// The window's events: standard boxes, channel edits, Enter in the centre
// frequency box, and every edit kept in the settings record.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <string>

#include "window_under_test.h"

using maskcheck::MaskSettings;
using maskcheck::WlanStandard;
using maskcheck::testing::FormUnderTest;

Q_DECLARE_METATYPE(WlanStandard)

namespace {

// Replaces a box's text key by key, as an operator would.
void Retype(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

void SelectStandard(FormUnderTest& t, WlanStandard standard) {
  auto* check2 = t.Find<QCheckBox>("standard11bBox");
  if ((standard == WlanStandard::Ieee80211b) != check2->isChecked())
    QTest::mouseClick(check2, Qt::LeftButton);
}

struct EditRow {
  const char* name;
  const char* typed;
  std::string MaskSettings::*field;
};
const EditRow kEdits[] = {
    {"spanEdit", "40", &MaskSettings::SP},
    {"refLevelEdit", "-5.5", &MaskSettings::RL},
    {"rbwEdit", "30", &MaskSettings::RBW},
    {"vbwEdit", "10", &MaskSettings::VBW},
    {"passesEdit", "12", &MaskSettings::MeasTimes},
    {"sweepCountEdit", "7", &MaskSettings::AVT},
    {"attenuatorCombo", "25", &MaskSettings::ATT},
    {"detectorCombo", "Sample", &MaskSettings::DET},
    {"traceCalcCombo", "Max Hold", &MaskSettings::TRC},
};

}  // namespace

class EventsTest : public QObject {
  Q_OBJECT

 private slots:
  // After every keystroke the centre frequency follows the channel typed so
  // far.
  void channelTypedKeyByKey_data() {
    QTest::addColumn<WlanStandard>("standard");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("centres");
    QTest::newRow("11a 12") << WlanStandard::Ieee80211a << "12" << QStringList{" 5005", " 5060"};
    QTest::newRow("11b 13") << WlanStandard::Ieee80211b << "13" << QStringList{" 2412", " 2472"};
    QTest::newRow("11a 36") << WlanStandard::Ieee80211a << "36" << QStringList{" 5015", " 5180"};
  }
  void channelTypedKeyByKey() {
    QFETCH(WlanStandard, standard);
    QFETCH(QString, keys);
    QFETCH(QStringList, centres);
    FormUnderTest t;
    t.form.show();
    SelectStandard(t, standard);
    auto* channel = t.Find<QLineEdit>("channelEdit");
    auto* centre = t.Find<QLineEdit>("centerFrequencyEdit");
    channel->setFocus();
    channel->selectAll();
    QTest::keyClick(channel, Qt::Key_Delete);
    QCOMPARE(centre->text(), QString(" %1").arg(maskcheck::PresetOf(standard).base_mhz));

    QStringList seen;
    connect(channel, &QLineEdit::textChanged, this, [&] { seen << centre->text(); });
    QTest::keyClicks(channel, keys);
    QCOMPARE(seen, centres);
    QCOMPARE(t.form.Settings().Channel, keys.toStdString());
    QCOMPARE(t.form.Settings().CF, centres.back().toStdString());
    QVERIFY(t.driver.calls.empty());
  }

  // Each click switches the standard and its presets and leaves exactly
  // one box checked, whichever box is clicked.
  void standardClicks_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("802.11b box") << "standard11bBox";
    QTest::newRow("checked 802.11a box") << "standard11aBox";
  }
  void standardClicks() {
    QFETCH(QString, box);
    FormUnderTest t;
    t.form.show();
    auto* check1 = t.Find<QCheckBox>("standard11aBox");
    auto* check2 = t.Find<QCheckBox>("standard11bBox");
    auto* clicked = t.Find<QCheckBox>(box);
    const MaskSettings& s = t.form.Settings();

    QTest::mouseClick(clicked, Qt::LeftButton);
    QVERIFY(!check1->isChecked());
    QVERIFY(check2->isChecked());
    QVERIFY(s.Standard == WlanStandard::Ieee80211b);
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), QStringLiteral("1"));
    QCOMPARE(t.Find<QLineEdit>("centerFrequencyEdit")->text(), QStringLiteral(" 2412"));
    QCOMPARE(t.Find<QLineEdit>("rbwEdit")->text(), QStringLiteral("100"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("100"));
    QCOMPARE(s.CF, std::string(" 2412"));
    QCOMPARE(s.VBW, std::string("100"));
    QCOMPARE(s.SweepTime, 1.0);

    QTest::mouseClick(clicked, Qt::LeftButton);
    QVERIFY(check1->isChecked());
    QVERIFY(!check2->isChecked());
    QVERIFY(s.Standard == WlanStandard::Ieee80211a);
    QCOMPARE(t.Find<QLineEdit>("centerFrequencyEdit")->text(), QStringLiteral(" 5005"));
    QCOMPARE(t.Find<QLineEdit>("rbwEdit")->text(), QStringLiteral("100"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("30"));
    QCOMPARE(s.CF, std::string(" 5005"));
    QCOMPARE(s.VBW, std::string("30"));
    QCOMPARE(s.SweepTime, 0.5);
    QVERIFY(t.driver.calls.empty());
  }

  // A standard switch keeps a typed channel and recomputes the centre
  // frequency from it; presets overwrite typed bandwidths.
  void standardSwitchKeepsChannel() {
    FormUnderTest t;
    t.form.show();
    Retype(t.Find<QLineEdit>("channelEdit"), "6");
    Retype(t.Find<QLineEdit>("vbwEdit"), "300");
    QTest::mouseClick(t.Find<QCheckBox>("standard11bBox"), Qt::LeftButton);
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), QStringLiteral("6"));
    QCOMPARE(t.Find<QLineEdit>("centerFrequencyEdit")->text(), QStringLiteral(" 2437"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("100"));
  }

  // Enter sets the channel from the centre frequency; the channel's change
  // then rewrites the centre frequency. The key itself reaches the box.
  void enterInCentreFrequency_data() {
    QTest::addColumn<WlanStandard>("standard");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("centre");
    QTest::newRow("2412 under 11b") << WlanStandard::Ieee80211b << "2412"
                                    << " 1"
                                    << " 2412";
    QTest::newRow("5005 under 11a") << WlanStandard::Ieee80211a << "5005"
                                    << " 1"
                                    << " 5005";
    QTest::newRow("2 MHz above 11a channel 1") << WlanStandard::Ieee80211a << "5007"
                                               << " 1.4"
                                               << " 5007";
    QTest::newRow("2 MHz above 11b channel 6") << WlanStandard::Ieee80211b << "2439"
                                               << " 6.4"
                                               << " 2439";
    QTest::newRow("below the base") << WlanStandard::Ieee80211a << "4990"
                                    << "-2"
                                    << " 4990";
    QTest::newRow("not a number") << WlanStandard::Ieee80211a << "abc"
                                  << "-1000"
                                  << " 0";
  }
  void enterInCentreFrequency() {
    QFETCH(WlanStandard, standard);
    QFETCH(QString, typed);
    QFETCH(QString, channel);
    QFETCH(QString, centre);
    FormUnderTest t;
    t.form.show();
    SelectStandard(t, standard);
    auto* cf = t.Find<QLineEdit>("centerFrequencyEdit");
    QSignalSpy enter_reached_box(cf, &QLineEdit::returnPressed);
    Retype(cf, typed);
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), QStringLiteral("1"));  // not yet
    QTest::keyClick(cf, Qt::Key_Return);
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), channel);
    QCOMPARE(cf->text(), centre);
    QCOMPARE(enter_reached_box.count(), 1);
    QCOMPARE(t.form.Settings().Channel, channel.toStdString());
    QCOMPARE(t.form.Settings().CF, centre.toStdString());
  }

  // The keypad's Enter key counts as Enter as well.
  void keypadEnter() {
    FormUnderTest t;
    t.form.show();
    auto* cf = t.Find<QLineEdit>("centerFrequencyEdit");
    Retype(cf, "5030");
    QTest::keyClick(cf, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), QStringLiteral(" 6"));
    QCOMPARE(cf->text(), QStringLiteral(" 5030"));
  }

  // A centre frequency typed without Enter leaves the channel alone and is
  // what the next run uses.
  void centreFrequencyWithoutEnter() {
    FormUnderTest t;
    t.form.show();
    Retype(t.Find<QLineEdit>("centerFrequencyEdit"), "5012");
    QCOMPARE(t.Find<QLineEdit>("channelEdit")->text(), QStringLiteral("1"));
    QCOMPARE(t.form.Settings().CF, std::string("5012"));
    QCOMPARE(t.form.Settings().Channel, std::string("1"));
  }

  // Each edit lands in its settings field at once.
  void editsReachSettings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("field");
    for (int i = 0; i < static_cast<int>(std::size(kEdits)); ++i) {
      QTest::newRow(kEdits[i].name) << kEdits[i].name << kEdits[i].typed << i;
    }
  }
  void editsReachSettings() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(int, field);
    FormUnderTest t;
    t.form.show();
    QWidget* widget = t.Find(name);
    QVERIFY(widget != nullptr);
    auto* box = qobject_cast<QLineEdit*>(widget);
    if (box == nullptr) box = qobject_cast<QComboBox*>(widget)->lineEdit();
    QVERIFY(box != nullptr);
    Retype(box, typed);
    QCOMPARE(t.form.Settings().*kEdits[field].field, typed.toStdString());
    QVERIFY(t.driver.calls.empty());
  }

  // No completion in the combo boxes: a typed text stays as typed, through
  // Enter and leaving the box, and is not added to the list.
  void comboKeepsTypedText_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("posi") << "detectorCombo"
                          << "posi";
    QTest::newRow("Pos") << "detectorCombo"
                         << "Pos";
    QTest::newRow("average") << "traceCalcCombo"
                             << "average";
    QTest::newRow("Max") << "traceCalcCombo"
                         << "Max";
    QTest::newRow("3") << "attenuatorCombo"
                       << "3";
  }
  void comboKeepsTypedText() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    FormUnderTest t;
    t.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&t.form));
    auto* combo = t.Find<QComboBox>(name);
    const int items = combo->count();
    Retype(combo->lineEdit(), typed);
    QCOMPARE(combo->currentText(), typed);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), typed);
    t.Find("passesEdit")->setFocus();  // leave the box
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(combo->count(), items);
  }

  // A choice from the list shows and stores the item's text.
  void comboChoiceFromList() {
    FormUnderTest t;
    t.form.show();
    auto* trc = t.Find<QComboBox>("traceCalcCombo");
    trc->setFocus();
    QTest::keyClick(trc, Qt::Key_Down);
    QCOMPARE(trc->currentText(), QStringLiteral("Max Hold"));
    QCOMPARE(t.form.Settings().TRC, std::string("Max Hold"));
  }

  void referenceChoice() {
    FormUnderTest t;
    t.form.show();
    QTest::mouseClick(t.Find<QRadioButton>("chPowerButton"), Qt::LeftButton);
    QVERIFY(!t.Find<QRadioButton>("peakButton")->isChecked());
    QVERIFY(t.form.Settings().RefMode == maskcheck::RefMode::ChannelPower);
    QTest::mouseClick(t.Find<QRadioButton>("peakButton"), Qt::LeftButton);
    QVERIFY(!t.Find<QRadioButton>("chPowerButton")->isChecked());
    QVERIFY(t.form.Settings().RefMode == maskcheck::RefMode::Peak);
  }
};

QTEST_MAIN(EventsTest)
#include "events_test.moc"
