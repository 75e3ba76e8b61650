// The analyzer screen's annotations from hand-made snapshots: settings,
// marker, trace mode, shift, margin, verdict and overload, with a decimal
// point under any locale (this suite also runs under de_DE.UTF-8).
#include <QTest>

#include <memory>

#include "screen/screen_drawing.h"

using maskcheck::ScreenTexts;

namespace {

std::unique_ptr<gpibsim_screen> Screen11aFailing() {
  auto s = std::make_unique<gpibsim_screen>();
  s->version = GPIBSIM_SCREEN_VERSION;
  s->center_hz = 5005e6;
  s->span_hz = 80e6;
  s->ref_level_dbm = 10;
  s->att_db = 30;
  s->rbw_hz = 100e3;
  s->vbw_hz = 30e3;
  s->sweep_time_s = 0.5;
  s->detector = GPIBSIM_DET_POS;
  s->trace_calc = GPIBSIM_TRACE_WRITE;
  s->marker_on = 1;
  s->marker_offset_hz = 840e3;
  s->marker_dbm = -2.19;
  s->line_on = 1;
  s->shift_on = 1;
  s->shift_db = 1.4;
  s->margin_valid = 1;
  s->worst_margin_db = -2.214;
  s->worst_margin_offset_hz = -12e6;
  s->check_on = 1;
  s->judgement = GPIBSIM_JUDGE_FAIL;
  return s;
}

}  // namespace

class ScreenTextsTest : public QObject {
  Q_OBJECT

 private slots:
  void failing11a() {
    const ScreenTexts t = maskcheck::AnnotationTexts(*Screen11aFailing());
    QCOMPARE(t.reference, QStringLiteral("REF 10.0 dBm"));
    QCOMPARE(t.attenuation, QStringLiteral("ATT 30 dB"));
    QCOMPARE(t.marker, QStringLiteral("MKR 5.005840 GHz  -2.19 dBm"));
    QCOMPARE(t.scale, QStringLiteral("10 dB/"));
    QCOMPARE(t.detector, QStringLiteral("DET POS"));
    QCOMPARE(t.trace_mode, QStringLiteral("A: CLEAR WRITE"));
    QCOMPARE(t.shift, QStringLiteral("LIM SHIFT +1.4 dB"));
    QCOMPARE(t.margin, QStringLiteral("MARGIN -2.21 dB @ -12.00 MHz"));
    QCOMPARE(t.centre, QStringLiteral("CENTER 5.005000 GHz"));
    QCOMPARE(t.span, QStringLiteral("SPAN 80.00 MHz"));
    QCOMPARE(t.rbw, QStringLiteral("RBW 100 kHz"));
    QCOMPARE(t.vbw, QStringLiteral("VBW 30 kHz"));
    QCOMPARE(t.sweep, QStringLiteral("SWP 500 ms"));
    QCOMPARE(t.verdict, QStringLiteral("FAIL"));
    QCOMPARE(t.overload, QString());
  }

  void modesAndStates_data() {
    QTest::addColumn<int>("calc");
    QTest::addColumn<bool>("average_on");
    QTest::addColumn<int>("detector");
    QTest::addColumn<bool>("check_on");
    QTest::addColumn<int>("judgement");
    QTest::addColumn<QString>("trace_mode");
    QTest::addColumn<QString>("det");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("max hold, pass") << int(GPIBSIM_TRACE_MAX_HOLD) << false << int(GPIBSIM_DET_SMP)
                                    << true << int(GPIBSIM_JUDGE_PASS) << "A: MAX HOLD 3"
                                    << "DET SAMPLE"
                                    << "PASS";
    QTest::newRow("average, invalid") << int(GPIBSIM_TRACE_AVERAGE) << true << int(GPIBSIM_DET_NRM)
                                      << true << int(GPIBSIM_JUDGE_INVALID) << "A: AVERAGE 3/10"
                                      << "DET NORMAL"
                                      << "";
    // "CALCA AVG" without "AAVG ON" is clear-write.
    QTest::newRow("average off, check off")
        << int(GPIBSIM_TRACE_AVERAGE) << false << int(GPIBSIM_DET_AVG) << false
        << int(GPIBSIM_JUDGE_FAIL) << "A: CLEAR WRITE"
        << "DET AVERAGE"
        << "";
    QTest::newRow("negative peak") << int(GPIBSIM_TRACE_WRITE) << false << int(GPIBSIM_DET_NEG)
                                   << true << int(GPIBSIM_JUDGE_FAIL) << "A: CLEAR WRITE"
                                   << "DET NEG"
                                   << "FAIL";
  }
  void modesAndStates() {
    QFETCH(int, calc);
    QFETCH(bool, average_on);
    QFETCH(int, detector);
    QFETCH(bool, check_on);
    QFETCH(int, judgement);
    auto s = Screen11aFailing();
    s->trace_calc = calc;
    s->average_on = average_on;
    s->average_sweeps = 10;
    s->average_count = 3;
    s->detector = detector;
    s->check_on = check_on;
    s->judgement = judgement;
    const ScreenTexts t = maskcheck::AnnotationTexts(*s);
    QTEST(t.trace_mode, "trace_mode");
    QTEST(t.detector, "det");
    QTEST(t.verdict, "verdict");
  }

  // The analyzer's preset, overloaded, before any marker, line or margin.
  void presetOverloaded() {
    auto s = std::make_unique<gpibsim_screen>();
    s->center_hz = 1.5e9;
    s->span_hz = 2.9e9;
    s->ref_level_dbm = 0;
    s->att_db = 0;
    s->rbw_hz = 1e6;
    s->vbw_hz = 1e6;
    s->sweep_time_s = 0.1;
    s->overloaded = 1;
    s->shift_on = 1;  // the shift shows only with the line on
    const ScreenTexts t = maskcheck::AnnotationTexts(*s);
    QCOMPARE(t.centre, QStringLiteral("CENTER 1.500000 GHz"));
    QCOMPARE(t.span, QStringLiteral("SPAN 2.900 GHz"));
    QCOMPARE(t.reference, QStringLiteral("REF 0.0 dBm"));
    QCOMPARE(t.attenuation, QStringLiteral("ATT 0 dB"));
    QCOMPARE(t.rbw, QStringLiteral("RBW 1 MHz"));
    QCOMPARE(t.vbw, QStringLiteral("VBW 1 MHz"));
    QCOMPARE(t.sweep, QStringLiteral("SWP 100 ms"));
    QCOMPARE(t.overload, QStringLiteral("IF OVLD"));
    QCOMPARE(t.marker, QString());
    QCOMPARE(t.shift, QString());
    QCOMPARE(t.margin, QString());
    QCOMPARE(t.verdict, QString());
    s->sweep_time_s = 2.5;
    s->rbw_hz = 10;
    s->vbw_hz = 3e3;
    s->span_hz = 200e3;
    QCOMPARE(maskcheck::AnnotationTexts(*s).sweep, QStringLiteral("SWP 2.5 s"));
    QCOMPARE(maskcheck::AnnotationTexts(*s).rbw, QStringLiteral("RBW 10 Hz"));
    QCOMPARE(maskcheck::AnnotationTexts(*s).vbw, QStringLiteral("VBW 3 kHz"));
    QCOMPARE(maskcheck::AnnotationTexts(*s).span, QStringLiteral("SPAN 200.00 kHz"));
  }
};

QTEST_MAIN(ScreenTextsTest)
#include "screen_texts_test.moc"
