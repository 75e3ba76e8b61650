// The screen window's placement next to the main window on a 1280 x 1024 and
// a 1920 x 1080 display (and a second display beside the first): beside,
// else below, else shrunk, else behind; inside the main window's display and
// over no part of the main window unless behind it.
#include <QTest>

#include "gui/screen_placement.h"

using maskcheck::Placement;
using maskcheck::ScreenPlace;

Q_DECLARE_METATYPE(ScreenPlace)

namespace {

const QSize kWanted(812, 590);   // 800 x 560 with a frame like the main window's
const QSize kMinimum(332, 270);  // 320 x 240 with it
constexpr int kGap = 12;

}  // namespace

class ScreenPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void rule_data() {
    QTest::addColumn<QRect>("room");  // the display's available geometry
    QTest::addColumn<QRect>("main");  // the main window's frame
    QTest::addColumn<ScreenPlace>("place");

    const QRect sxga(0, 0, 1280, 1024);
    const QRect hd(0, 0, 1920, 1080);
    const QRect second(1920, 0, 1280, 1024);  // a display right of a 1920-wide one
    // The main window's frame at its start-up place (699 x 527 client).
    const QRect start(56, 40, 711, 557);
    QTest::newRow("1920x1080, beside") << hd << start << ScreenPlace::kBeside;
    QTest::newRow("1920x1080, moved right: beside on the left")
        << hd << QRect(1150, 40, 711, 557) << ScreenPlace::kBeside;
    QTest::newRow("1280x1024, shrunk below") << sxga << start << ScreenPlace::kShrunk;
    QTest::newRow("1280x1024, window at the top: below")
        << sxga << QRect(56, 0, 711, 420) << ScreenPlace::kBelow;
    QTest::newRow("1280x1024, window at the bottom: above")
        << sxga << QRect(300, 620, 711, 400) << ScreenPlace::kBelow;
    QTest::newRow("1280x1024, window full width: shrunk below")
        << sxga << QRect(0, 0, 1280, 700) << ScreenPlace::kShrunk;
    QTest::newRow("1280x1024, window in the middle: behind")
        << sxga << QRect(300, 250, 711, 557) << ScreenPlace::kBehind;
    QTest::newRow("1280x1024, window over all of it: behind")
        << sxga << QRect(0, 0, 1280, 1000) << ScreenPlace::kBehind;
    QTest::newRow("second display, shrunk on it")
        << second << start.translated(1920, 0) << ScreenPlace::kShrunk;
    QTest::newRow("second display, beside on the left")
        << QRect(1920, 0, 1920, 1080) << QRect(3100, 100, 711, 557) << ScreenPlace::kBeside;
  }
  void rule() {
    QFETCH(QRect, room);
    QFETCH(QRect, main);
    QFETCH(ScreenPlace, place);
    const Placement p = maskcheck::PlaceScreen(main, room, kWanted, kMinimum, kGap);
    QCOMPARE(p.place, place);
    QVERIFY(room.contains(p.frame));
    QVERIFY(p.frame.width() >= kMinimum.width() && p.frame.height() >= kMinimum.height());
    QVERIFY(p.frame.width() <= kWanted.width() && p.frame.height() <= kWanted.height());
    if (place == ScreenPlace::kBehind) {
      QVERIFY(p.frame.intersects(main));
      return;
    }
    QVERIFY(!p.frame.intersects(main.adjusted(-kGap, -kGap, kGap, kGap)));
    if (place != ScreenPlace::kShrunk) QCOMPARE(p.frame.size(), kWanted);
    // Beside: level with the main window; below or above: under its left edge.
    if (place == ScreenPlace::kBeside) QCOMPARE(p.frame.top(), main.top());
    if (place == ScreenPlace::kBelow) QCOMPARE(p.frame.left(), main.left());
  }

  // Shrunk: into the free stretch that leaves the largest window, no larger
  // than that stretch allows.
  void shrunkToTheLargestStretch() {
    const QRect room(0, 0, 1280, 1024);
    const QRect main(56, 40, 711, 557);
    const Placement p = maskcheck::PlaceScreen(main, room, kWanted, kMinimum, kGap);
    const int right = room.right() - main.right() - kGap;
    const int below = room.bottom() - main.bottom() - kGap;
    const qint64 beside_area = qint64(std::min(right, kWanted.width())) * kWanted.height();
    const qint64 below_area = qint64(kWanted.width()) * std::min(below, kWanted.height());
    QCOMPARE(qint64(p.frame.width()) * p.frame.height(), std::max(beside_area, below_area));
  }
};

QTEST_MAIN(ScreenPlacementTest)
#include "screen_placement_test.moc"
