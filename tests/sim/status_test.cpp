// IEEE 488.2 status: ESR and its enable, the status byte's summaries, the
// operation event of a single average, and the status faults.
#include <gtest/gtest.h>

#include <cstdlib>

#include "analyzer_driver.h"
#include "sim/model/status_registers.h"

namespace gpibsim {
namespace {

using testing::AnalyzerDriver;

int Stb(AnalyzerDriver& d) {
  return std::stoi(d.Query("*STB?"));
}

TEST(Status, PowerOnReportsPonOnceAndEseStartsAt60) {
  AnalyzerDriver d;
  EXPECT_EQ(d.Query("*ESE?"), "60\n");
  EXPECT_EQ(d.Esr(), kEsrPowerOn);
  EXPECT_EQ(d.Esr(), 0);  // read and cleared
}

TEST(Status, ErrorsAreSummarisedInBit5UntilEsrIsRead) {
  AnalyzerDriver d;
  d.Write("*CLS");
  EXPECT_EQ(Stb(d), 0);
  d.Write("AT 25DB");
  EXPECT_EQ(Stb(d) & kStbEsb, kStbEsb);
  EXPECT_EQ(d.Esr(), kEsrExecutionError);
  EXPECT_EQ(Stb(d), 0);
}

TEST(Status, EseSelectsWhatIsSummarised) {
  AnalyzerDriver d;
  d.WriteAll({"*CLS", "*ESE 16", "FOO"});  // command error, not enabled
  EXPECT_EQ(Stb(d) & kStbEsb, 0);
  d.Write("AT 5DB");  // execution error, enabled
  EXPECT_EQ(Stb(d) & kStbEsb, kStbEsb);
  EXPECT_EQ(d.Esr(), kEsrCommandError | kEsrExecutionError);
}

TEST(Status, MssFollowsTheServiceRequestEnable) {
  AnalyzerDriver d;
  d.WriteAll({"*CLS", "*SRE 32", "FOO"});
  EXPECT_EQ(Stb(d), kStbEsb | kStbMss);
  d.WriteAll({"*SRE 0"});
  EXPECT_EQ(Stb(d), kStbEsb);
  EXPECT_EQ(d.Query("*SRE?"), "0\n");
}

TEST(Status, MavIsSetWhileAReplyWaits) {
  AnalyzerDriver d;
  d.Write("*IDN?");
  EXPECT_EQ(d.Model().Status().StatusByte(d.Model().HasOutput()) & kStbMav, kStbMav);
  d.Read();
  EXPECT_EQ(d.Model().Status().StatusByte(d.Model().HasOutput()) & kStbMav, 0);
}

TEST(Status, ANewMessageBeforeTheReplyIsReadIsAQueryError) {
  AnalyzerDriver d;
  d.Write("*CLS");
  d.Write("*IDN?");
  d.Write("*ESE?");
  EXPECT_EQ(d.Read(), "60\n");  // the first reply is gone
  EXPECT_EQ(d.Esr(), kEsrQueryError);
}

TEST(Status, ClsClearsEventsButNotEnables) {
  AnalyzerDriver d;
  d.WriteAll({"*ESE 36", "*SRE 160", "OPR 256", "FOO", "*CLS"});
  EXPECT_EQ(d.Esr(), 0);
  EXPECT_EQ(d.Query("*ESE?"), "36\n");
  EXPECT_EQ(d.Query("*SRE?"), "160\n");
  EXPECT_EQ(d.Query("OPR?"), "256\n");
}

// The average flow: the event comes at the end of the n-th sweep, not before.
class SingleAverage : public ::testing::TestWithParam<int> {};

TEST_P(SingleAverage, RaisesOperationEventAtTheEndOfTheNthSweep) {
  const int n = GetParam();
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.5SC", "CALCA AVG", "AG " + std::to_string(n), "AGC", "AGSGL", "AAVG ON"});
  const double start = d.Now();
  d.WriteAll({"CONTS", "*CLS", "OPR 256", "*SRE 160"});
  d.Wait(start + n * 0.5 - 0.01 - d.Now());
  EXPECT_EQ(Stb(d) & kStbOper, 0) << "before the last sweep ends";
  EXPECT_EQ(d.Model().TraceA().AverageCount(), n - 1);
  d.Wait(0.02);
  EXPECT_EQ(Stb(d), kStbOper | kStbMss);
  EXPECT_EQ(d.Model().TraceA().AverageCount(), n);
  EXPECT_FALSE(d.Model().Sweeping()) << "single averaging stops after n sweeps";
  EXPECT_EQ(d.Esr(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, SingleAverage, ::testing::Values(1, 3, 7));

TEST(Status, OperationEventNeedsItsEnable) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.1SC", "CALCA AVG", "AG 2", "AGSGL", "AAVG ON", "CONTS", "*CLS", "OPR 0"});
  d.Wait(1.0);
  EXPECT_EQ(Stb(d), 0);
  EXPECT_EQ(d.Model().Status().Operation() & kOperAverageDone, kOperAverageDone);
  d.Write("OPR 256");
  EXPECT_EQ(Stb(d), kStbOper);
}

TEST(Status, ContinuousAveragingRaisesNoEvent) {
  AnalyzerDriver d;
  d.WriteAll({"SI", "SW 0.1SC", "CALCA AVG", "AG 2", "AAVG ON", "CONTS", "*CLS", "OPR 256"});
  d.Wait(1.0);
  EXPECT_EQ(Stb(d), 0);
  EXPECT_TRUE(d.Model().Sweeping());
}

SimOptions WithFaults(Faults f) {
  SimOptions o;
  o.faults = f;
  return o;
}

TEST(StatusFaults, AverageThatNeverEnds) {
  Faults f;
  f.avg_never_ends = true;
  AnalyzerDriver d(WithFaults(f));
  d.WriteAll({"SI", "SW 0.5SC", "CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "CONTS", "*CLS",
              "OPR 256", "*SRE 160"});
  d.Wait(20.0);
  EXPECT_EQ(Stb(d), 0);
}

TEST(StatusFaults, AverageErrorIsAnExecutionError) {
  Faults f;
  f.avg_error = true;
  AnalyzerDriver d(WithFaults(f));
  d.WriteAll({"SI", "SW 0.5SC", "CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "CONTS", "*CLS",
              "OPR 256", "*SRE 160"});
  d.Wait(1.4);
  EXPECT_EQ(Stb(d), 0);
  d.Wait(0.2);
  EXPECT_EQ(Stb(d), kStbEsb | kStbMss);
  EXPECT_EQ(d.Esr(), kEsrExecutionError);
}

TEST(StatusFaults, GarbageRepliesAreNotNumbersOrOutOfRange) {
  Faults f;
  f.garbage_stb = true;
  f.garbage_ml = true;
  f.garbage_pfj = true;
  AnalyzerDriver d(WithFaults(f));
  const std::string stb = d.Query("*STB?");
  EXPECT_GT(std::stol(stb), 32767) << stb;
  for (const char* query : {"ML?", "PFJ?"}) {
    const std::string reply = d.Query(query);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply.back(), '\n');
    char* end = nullptr;
    std::strtod(reply.c_str(), &end);
    EXPECT_EQ(end, reply.c_str()) << query << " -> " << reply << " begins with a number";
  }
}

TEST(StatusFaults, MuteTakesCommandsButNeverReplies) {
  Faults f;
  f.mute = true;
  AnalyzerDriver d(WithFaults(f));
  d.Write("CF 5005MZ");
  EXPECT_EQ(d.Model().State().cf_hz, 5005e6);
  EXPECT_EQ(d.Query("*STB?"), "");
  EXPECT_EQ(d.Query("*IDN?"), "");
}

}  // namespace
}  // namespace gpibsim
