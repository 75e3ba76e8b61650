// The mask picker below the log: any mask of the catalogue chosen without
// moving a control, the presets and channel rule of that mask, the standard
// boxes that still choose 11a and 11b, and a run's setup with the mask.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>
#include <map>

#include "analyzer/mask_catalog.h"
#include "window_under_test.h"

namespace {

using maskcheck::testing::FormUnderTest;

int IndexOf(const char* name) {
  const auto& catalog = maskcheck::MaskCatalog();
  return static_cast<int>(maskcheck::FindMask(name) - catalog.data());
}

std::map<QString, QRect> Geometries(QWidget& form) {
  std::map<QString, QRect> out;
  for (QWidget* w : form.findChildren<QWidget*>())
    if (!w->objectName().isEmpty()) out[w->objectName()] = w->geometry();
  return out;
}

}  // namespace

class MaskPickerTest : public QObject {
  Q_OBJECT

 private slots:
  // Each mask is listed; choosing one moves no control and brings its
  // presets; the channel box then follows its band rule.
  void otherMaskFollowsItsRules() {
    FormUnderTest t;
    auto* masks = t.Find<QComboBox>("maskCombo");
    auto* bands = t.Find<QComboBox>("bandCombo");
    QVERIFY(masks != nullptr && bands != nullptr);
    QCOMPARE(masks->count(), static_cast<int>(maskcheck::MaskCatalog().size()));
    QCOMPARE(masks->currentIndex(), IndexOf("11a"));
    const auto before = Geometries(t.form);

    masks->setCurrentIndex(IndexOf("he80"));
    emit masks->activated(IndexOf("he80"));
    const auto after = Geometries(t.form);
    for (const auto& [name, rect] : before) QCOMPARE(after.at(name), rect);
    QCOMPARE(t.form.Settings().Mask, std::string("he80"));
    QVERIFY(!t.Find<QCheckBox>("standard11aBox")->isChecked());
    QVERIFY(!t.Find<QCheckBox>("standard11bBox")->isChecked());
    QCOMPARE(t.Find<QLineEdit>("spanEdit")->text(), QStringLiteral("320"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("30"));
    QCOMPARE(bands->count(), 2);  // 5 and 6 GHz
    // Channel 1 has no 80 MHz channel at 5 GHz: the centre frequency stays.
    auto* cf = t.Find<QLineEdit>("centerFrequencyEdit");
    QCOMPARE(cf->text(), QStringLiteral("5005"));
    auto* channel = t.Find<QLineEdit>("channelEdit");
    channel->setText(QStringLiteral("42"));
    QCOMPARE(cf->text(), QStringLiteral(" 5210"));
    channel->setText(QStringLiteral("43"));  // refused: the centre frequency stays
    QCOMPARE(cf->text(), QStringLiteral(" 5210"));
    QCOMPARE(t.form.Settings().CF, std::string(" 5210"));
    // The 6 GHz band: channel 39 is an 80 MHz channel there.
    bands->setCurrentIndex(1);
    emit bands->activated(1);
    channel->setText(QStringLiteral("39"));
    QCOMPARE(cf->text(), QStringLiteral(" 6145"));
    // Enter in the centre frequency names the channel whose centre it is.
    cf->setText(QStringLiteral("6225"));
    QTest::keyClick(cf, Qt::Key_Return);
    QCOMPARE(channel->text(), QStringLiteral(" 55"));

    // A run sends the mask's setup.
    QTest::mouseClick(t.Find<QPushButton>("startButton"), Qt::LeftButton);
    const auto& calls = t.driver.calls;
    for (const char* write :
         {"ibwrt SP 320MZ", "ibwrt CF  6225MZ", "ibwrt WDX 78.2MZ", "ibwrt LMTAINF -40.5MZ, -20DB"})
      QVERIFY2(std::find(calls.begin(), calls.end(), write) != calls.end(), write);
  }

  // The boxes mean what they meant: a click chooses 11a or 11b with their
  // presets (span and detector too); the list follows the boxes.
  void standardBoxesChooseTheirStandard() {
    FormUnderTest t;
    auto* masks = t.Find<QComboBox>("maskCombo");
    t.Find<QLineEdit>("channelEdit")->setText(QStringLiteral("42"));
    masks->setCurrentIndex(IndexOf("vht160"));
    emit masks->activated(IndexOf("vht160"));
    QCOMPARE(t.Find<QLineEdit>("spanEdit")->text(), QStringLiteral("640"));
    auto* box_b = t.Find<QCheckBox>("standard11bBox");
    QTest::mouseClick(box_b, Qt::LeftButton, {}, QPoint(6, box_b->height() / 2));
    QVERIFY(box_b->isChecked());
    QVERIFY(!t.Find<QCheckBox>("standard11aBox")->isChecked());
    QVERIFY(t.form.Settings().Mask.empty());
    QCOMPARE(t.form.Settings().Standard, maskcheck::WlanStandard::Ieee80211b);
    QCOMPARE(t.Find<QLineEdit>("spanEdit")->text(), QStringLiteral("80"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("100"));
    QCOMPARE(t.Find<QLineEdit>("centerFrequencyEdit")->text(), QStringLiteral(" 2617"));
    QCOMPARE(masks->currentIndex(), IndexOf("11b"));
    // 11a from the list checks its box, as a click on it does.
    masks->setCurrentIndex(IndexOf("11a"));
    emit masks->activated(IndexOf("11a"));
    QVERIFY(t.Find<QCheckBox>("standard11aBox")->isChecked());
    QVERIFY(!box_b->isChecked());
    QCOMPARE(t.Find<QLineEdit>("centerFrequencyEdit")->text(), QStringLiteral(" 5210"));
    QCOMPARE(t.Find<QLineEdit>("vbwEdit")->text(), QStringLiteral("30"));
  }
};

QTEST_MAIN(MaskPickerTest)
#include "mask_picker_test.moc"
