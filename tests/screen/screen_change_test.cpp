// When the screen window takes a snapshot for a change: by the change count
// where both snapshots carry one, by the contents of the first layout else.
#include <QTest>

#include <limits>
#include <memory>

#include "screen/screen_change.h"

namespace {

std::unique_ptr<gpibsim_screen> Snapshot(unsigned version, unsigned long long generation,
                                         double level) {
  auto s = std::make_unique<gpibsim_screen>();
  s->version = version;
  if (version >= 2) s->generation = generation;
  s->trace_dbm[100] = level;
  s->line_dbm_at[3] = std::numeric_limits<double>::quiet_NaN();
  return s;
}

}  // namespace

class ScreenChangeTest : public QObject {
  Q_OBJECT

 private slots:
  void sameScreen_data() {
    QTest::addColumn<unsigned>("version_a");
    QTest::addColumn<unsigned long long>("generation_a");
    QTest::addColumn<double>("level_a");
    QTest::addColumn<unsigned>("version_b");
    QTest::addColumn<unsigned long long>("generation_b");
    QTest::addColumn<double>("level_b");
    QTest::addColumn<bool>("same");

    QTest::newRow("count equal") << 2u << 7ull << -50.0 << 2u << 7ull << -50.0 << true;
    QTest::newRow("count on") << 2u << 7ull << -50.0 << 2u << 8ull << -50.0 << false;
    // The count decides: a snapshot is taken whole, under the analyzer's lock.
    QTest::newRow("count equal, trace not") << 2u << 7ull << -50.0 << 2u << 7ull << -51.0 << true;
    QTest::newRow("first layout, equal") << 1u << 0ull << -50.0 << 1u << 0ull << -50.0 << true;
    QTest::newRow("first layout, trace moved")
        << 1u << 0ull << -50.0 << 1u << 0ull << -50.5 << false;
    QTest::newRow("layouts differ") << 1u << 0ull << -50.0 << 2u << 7ull << -50.0 << false;
  }
  void sameScreen() {
    QFETCH(unsigned, version_a);
    QFETCH(unsigned long long, generation_a);
    QFETCH(double, level_a);
    QFETCH(unsigned, version_b);
    QFETCH(unsigned long long, generation_b);
    QFETCH(double, level_b);
    QFETCH(bool, same);
    const auto a = Snapshot(version_a, generation_a, level_a);
    const auto b = Snapshot(version_b, generation_b, level_b);
    QCOMPARE(maskcheck::SameScreen(*a, *b), same);
    QCOMPARE(maskcheck::SameScreen(*b, *a), same);
  }
};

QTEST_MAIN(ScreenChangeTest)
#include "screen_change_test.moc"
