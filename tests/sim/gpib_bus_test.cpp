// The simulated driver calls as the program sees them: descriptors, argument
// errors, no listener, read time-outs, END and split replies, bus hold-off
// during a sweep, offline, registration, and the environment read at ibdev.
#include "sim/driver/gpib_bus.h"

#include <gtest/gtest.h>

#include <string>

#include "bus_fixture.h"

namespace gpibsim {
namespace {

TEST_F(BusTest, DescriptorsStartAt16AndOfflineFreesThem) {
  EXPECT_EQ(Open(), 16);
  EXPECT_EQ(st_.ibsta, kCmpl);
  EXPECT_EQ(st_.ibcnt, 0);
  EXPECT_EQ(Open(), 17);
  EXPECT_EQ(Bus().Ibonl(16, 0, st_), kCmpl);
  EXPECT_EQ(Open(), 16);
  EXPECT_EQ(Bus().Ibonl(0, 0, st_), kCmpl) << "board 0 is descriptor 0";
}

TEST_F(BusTest, AFreedDescriptorIsGone) {
  const int ud = Open();
  Bus().Ibonl(ud, 0, st_);
  Write(ud, "IP");
  EXPECT_EQ(st_.ibsta, kErr) << "ERR alone, as for a descriptor never opened";
  EXPECT_EQ(st_.iberr, kEarg);
  Bus().Ibonl(ud, 0, st_);
  EXPECT_EQ(st_.ibsta, kErr);
  EXPECT_EQ(st_.iberr, kEarg);
}

// As linux-gpib: a board that is not there EDVR, an address above 30 ETAB,
// other bad values EARG; ERR alone.
struct OpenArgs {
  int board, pad, sad, tmo, iberr;
};
class BadOpen : public BusTest, public ::testing::WithParamInterface<OpenArgs> {};
TEST_P(BadOpen, FailsWithItsError) {
  const auto a = GetParam();
  EXPECT_EQ(Bus().Ibdev(a.board, a.pad, a.sad, a.tmo, 1, 0, st_), -1);
  EXPECT_EQ(st_.ibsta, kErr);
  EXPECT_EQ(st_.iberr, a.iberr);
}
INSTANTIATE_TEST_SUITE_P(
    Args, BadOpen,
    ::testing::Values(OpenArgs{1, 8, 0, 13, kEdvr}, OpenArgs{-1, 8, 0, 13, kEdvr},
                      OpenArgs{16, 8, 0, 13, kEdvr}, OpenArgs{0, 31, 0, 13, kEtab},
                      OpenArgs{0, 8, 0x7F, 13, kEtab}, OpenArgs{0, -1, 0, 13, kEarg},
                      OpenArgs{0, 8, 5, 13, kEarg}, OpenArgs{0, 8, 0, 18, kEarg},
                      OpenArgs{0, 8, 0, -1, kEarg}));

TEST_F(BusTest, NobodyListensAtAnotherAddressOrWhenAbsent) {
  const int other = Open(9);
  EXPECT_EQ(Write(other, "IP"), kErr | kCmpl);
  EXPECT_EQ(st_.iberr, kEnol);
  EXPECT_EQ(st_.ibcnt, 0);
  SetEnv("GPIBSIM_FAULTS", "absent");
  const int analyzer = Open(8);
  Write(analyzer, "IP");
  EXPECT_EQ(st_.iberr, kEnol);
  EXPECT_EQ(st_.ibsta & kErr, kErr);
}

TEST_F(BusTest, EnvironmentIsReadAgainAtEachOpen) {
  SetEnv("GPIBSIM_FAULTS", "absent");
  const int ud = Open();
  Write(ud, "IP");
  EXPECT_EQ(st_.iberr, kEnol);
  UnsetEnv("GPIBSIM_FAULTS");
  Open();
  Write(ud, "IP");
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd) << "the new setting applies to every descriptor";
}

struct TimeoutCase {
  int tmo;
  double speed;
  double expected_wait_s;
};
class ReadTimeout : public BusTest, public ::testing::WithParamInterface<TimeoutCase> {};
TEST_P(ReadTimeout, WaitsTheDescriptorsTimeoutDividedBySpeed) {
  SetEnv("GPIBSIM_SPEED", std::to_string(GetParam().speed));
  const int ud = Open(8, GetParam().tmo);
  const double before = clock_.Now();
  EXPECT_EQ(Read(ud, 10), "");
  EXPECT_NEAR(clock_.Now() - before, GetParam().expected_wait_s, 1e-9);
  EXPECT_EQ(st_.ibsta, kErr | kTimo | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_EQ(st_.ibcnt, 0);
}
INSTANTIATE_TEST_SUITE_P(Codes, ReadTimeout,
                         ::testing::Values(TimeoutCase{13, 1, 10.0}, TimeoutCase{13, 100, 0.1},
                                           TimeoutCase{11, 1, 1.0}, TimeoutCase{9, 2, 0.05},
                                           TimeoutCase{17, 1000, 1.0}));

TEST_F(BusTest, MuteAnalyzerTakesWritesAndTimesOutReads) {
  SetEnv("GPIBSIM_FAULTS", "mute");
  const int ud = Open();
  EXPECT_EQ(Write(ud, "*STB?"), kCmpl | kEnd);
  EXPECT_EQ(st_.ibcnt, 5);
  EXPECT_EQ(Read(ud, 10), "");
  EXPECT_EQ(st_.ibsta, kErr | kTimo | kCmpl);
  EXPECT_EQ(clock_.Now(), 10.0);
}

TEST_F(BusTest, AReplyEndsWithLineFeedAndEnd) {
  const int ud = Open();
  Write(ud, "*ESE?");
  EXPECT_EQ(st_.ibcnt, 5);
  EXPECT_EQ(Read(ud, 50), "60\n");
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd);
  EXPECT_EQ(st_.ibcnt, 3);
}

TEST_F(BusTest, ALongReplyIsSplitAcrossReads) {
  const int ud = Open();
  Write(ud, "*IDN?");
  const std::string first = Read(ud, 10);
  EXPECT_EQ(st_.ibsta, kCmpl) << "no END before the last byte";
  EXPECT_EQ(first.size(), 10u);
  const std::string rest = Read(ud, 100);
  EXPECT_EQ(st_.ibsta & kEnd, kEnd);
  const std::string whole = first + rest;
  EXPECT_EQ(whole.back(), '\n');
  EXPECT_EQ(whole.find('\n'), whole.size() - 1);
  EXPECT_EQ(whole.substr(0, 9), "MASKCHECK");
  Read(ud, 10);
  EXPECT_EQ(st_.ibsta & kTimo, kTimo) << "nothing left to read";
}

TEST_F(BusTest, ASweepHoldsTheBusUntilItEnds) {
  SetEnv("GPIBSIM_SPEED", "4");
  const int ud = Open();
  Write(ud, "SI");
  Write(ud, "SW 2SC");
  const double start = clock_.Now();
  Write(ud, "TS");
  EXPECT_EQ(clock_.Now(), start) << "TS itself returns at once";
  Write(ud, "PS");
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd);
  EXPECT_NEAR(clock_.Now() - start, 2.0 / 4, 1e-9);
  EXPECT_EQ(Bus().Instrument().SweepsDone(), 1u);
}

TEST_F(BusTest, ASweepLongerThanTheTimeoutFailsTheNextCall) {
  const int ud = Open();
  Write(ud, "SI");
  Write(ud, "SW 30SC");
  Write(ud, "TS");
  const double start = clock_.Now();
  Write(ud, "ML?");
  EXPECT_EQ(st_.ibsta, kErr | kTimo | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_NEAR(clock_.Now() - start, 10.0, 1e-9);
  Write(ud, "ML?");  // from 10 s on: 20 s still to go
  EXPECT_EQ(st_.ibsta & kErr, kErr);
  Write(ud, "ML?");  // from 20 s on: the sweep ends within the time-out
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd);
  EXPECT_FALSE(Read(ud, 50).empty());
}

TEST_F(BusTest, RegistrationAnswersPerFault) {
  EXPECT_EQ(Bus().RegistrationResult(false, false), 0);
  EXPECT_EQ(Bus().RegistrationResult(true, false), 1) << "already registered";
  SetEnv("GPIBSIM_FAULTS", "register=3");
  EXPECT_EQ(Bus().RegistrationResult(false, false), 3);
  EXPECT_EQ(Bus().RegistrationResult(false, true), 3);
  SetEnv("GPIBSIM_FAULTS", "register=1");
  EXPECT_EQ(Bus().RegistrationResult(false, false), 1);
  EXPECT_EQ(Bus().RegistrationResult(false, true), 0) << "registers after unregistering";
}

}  // namespace
}  // namespace gpibsim
