// The driver behaviours beyond single calls, as linux-gpib shows them:
// stored options asked back, ibonl(ud, 1) restoring ibdev's settings, END
// per descriptor, the descriptor table's size, the analyzer's input buffer,
// autopoll with its status-byte queue, asynchronous transfers and the
// multi-device calls with 488.2 addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "sim/model/status_registers.h"

namespace gpibsim {
namespace {

TEST_F(BusTest, StoredOptionsAreAskedBackAsSet) {
  struct Stored {
    int ud, option, value;
  };
  const int dev = Open();
  for (const Stored& c : {Stored{0, kOptAutopoll, 1}, Stored{0, kOptTiming, kT1Delay2000ns},
                          Stored{0, kOptPPollTime, 9}, Stored{0, kOptHsCableLength, 4},
                          Stored{0, kOptIst, 1}, Stored{0, kOptRsv, 0x42}, Stored{0, kOptSre, 0},
                          Stored{dev, kOptSPollTime, 12}, Stored{dev, kOptUnAddr, 1}}) {
    Bus().Ibconfig(c.ud, c.option, c.value, st_);
    int v = -1;
    Bus().Ibask(c.ud, c.option, &v, st_);
    EXPECT_EQ(v, c.value) << "option " << c.option;
  }
  short lines = 0;
  Bus().Iblines(0, &lines, st_);
  EXPECT_EQ(lines & kBusRen, 0) << "IbcSRE 0 drops remote enable";
}

TEST_F(BusTest, OnlineAgainRestoresTheSettingsOfIbdev) {
  const int ud = Bus().Ibdev(0, 8, 0, 12, 0, kReos | '\n', st_);
  Bus().Ibconfig(ud, kOptTmo, 3, st_);
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  Bus().Ibconfig(ud, kOptPad, 9, st_);
  Bus().Ibeos(ud, 0, st_);
  EXPECT_EQ(Bus().Ibonl(ud, 1, st_), kCmpl);
  for (const auto& [option, value] :
       {std::pair{kOptTmo, 12}, std::pair{kOptEot, 0}, std::pair{kOptPad, 8},
        std::pair{kOptEosRd, kReos}, std::pair{kOptEosChar, int{'\n'}}}) {
    int v = -1;
    Bus().Ibask(ud, option, &v, st_);
    EXPECT_EQ(v, value) << "option " << option;
  }
}

TEST_F(BusTest, EndFollowsTheLastReadOrWrite) {
  const int ud = Open();
  Write(ud, "*IDN?");
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_), kCmpl | kEnd) << "the write went with EOI";
  Read(ud, 3);
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_), kCmpl) << "a read without END clears it";
  Read(ud, 200);
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_), kCmpl | kEnd);
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  Write(ud, "*IDN");
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_), kCmpl) << "a write without EOI clears it";
  Read(ud, 10);  // nothing to read: the time-out
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_), kCmpl);
}

TEST_F(BusTest, TheDescriptorTableHoldsAsManyAsLinuxGpibs) {
  std::vector<int> uds;
  for (int ud = Open(); ud >= 0; ud = Open()) uds.push_back(ud);
  EXPECT_EQ(uds.size(), static_cast<std::size_t>(kDescriptorTableSize - kFirstDeviceDescriptor));
  EXPECT_EQ(uds.back(), kDescriptorTableSize - 1);
  EXPECT_EQ(st_.ibsta, kErr);
  EXPECT_EQ(st_.iberr, kEneb);
  Bus().Ibonl(100, 0, st_);
  EXPECT_EQ(Open(), 100) << "a freed descriptor is handed out again";
}

TEST_F(BusTest, AnOverlongMessageIsACommandErrorAndGoes) {
  const int ud = Open();
  Write(ud, "*CLS");
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  const std::string chunk(1 << 20, 'A');
  for (int i = 0; i < 64; ++i) Write(ud, chunk);
  EXPECT_EQ(st_.ibsta, kCmpl) << "the bytes are taken";
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  Write(ud, "");  // EOI ends the overlong message
  Write(ud, "*ESR?");
  EXPECT_EQ(std::stoi(Read(ud, 100)), kEsrCommandError);
  Write(ud, "*IDN?");
  EXPECT_FALSE(Read(ud, 200).empty()) << "the next message is carried out";
}

TEST_F(BusTest, AMessageAtTheBufferSizeIsTaken) {
  const int ud = Open();
  Write(ud, "*CLS");
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  const std::string message = "*ESR?" + std::string(kInputBufferBytes - 6, ' ');
  Write(ud, message);
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  Write(ud, "\n");
  EXPECT_EQ(std::stoi(Read(ud, 100)), 0);
}

TEST_F(BusTest, AutopollQueuesTheStatusByteAndRaisesRqsOnTheDevice) {
  const int ud = Open();
  Bus().Ibconfig(0, kOptAutopoll, 1, st_);
  Write(ud, "*CLS");
  Write(ud, "*SRE 16");
  short queued = -1;
  Bus().Ibspb(ud, &queued, st_);
  EXPECT_EQ(queued, 0);
  Write(ud, "*ESE?");  // a reply: MAV asks for service, the driver polls
  Bus().Ibspb(ud, &queued, st_);
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(Bus().Ibwait(ud, kRqs | kTimo, st_) & kRqs, kRqs);
  char stb = 0;
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(static_cast<unsigned char>(stb), kStbMav | kStbMss) << "the queued byte";
  Bus().Ibspb(ud, &queued, st_);
  EXPECT_EQ(queued, 0);
  EXPECT_EQ(Bus().Ibwait(ud, 0, st_) & kRqs, 0);
}

// Asynchronous transfers run on the steady clock: the worker thread and the
// caller both wait on it.
class AsyncTest : public ::testing::Test {
 protected:
  AsyncTest()
      : bus_(clock_, [](const char* name) -> const char* {
          return std::string(name) == "GPIBSIM_SPEED" ? "100" : nullptr;
        }) {}
  SteadySimClock clock_;
  SimBus bus_;
  CallStatus st_;
};

TEST_F(AsyncTest, ReadAsyncReturnsAtOnceAndWaitDeliversItsStatus) {
  const int ud = bus_.Ibdev(0, 8, 0, 13, 1, 0, st_);
  bus_.Ibwrt(ud, "*IDN?", 5, st_);
  char buf[200] = {};
  EXPECT_EQ(bus_.Ibrda(ud, buf, sizeof buf, st_) & kCmpl, 0);
  EXPECT_EQ(bus_.Ibwrt(ud, "X", 1, st_), kErr | kCmpl);
  EXPECT_EQ(st_.iberr, kEoip) << "busy with the transfer";
  CallStatus done;
  EXPECT_EQ(bus_.Ibwait(ud, kCmpl, st_, &done), kCmpl | kEnd);
  EXPECT_GT(st_.ibcnt, 10);
  EXPECT_EQ(done.ibcnt, st_.ibcnt);
  EXPECT_NE(std::string(buf).find(','), std::string::npos) << buf;
}

TEST_F(AsyncTest, WaitDeliversTheErrorOfAFailedTransfer) {
  const int ud = bus_.Ibdev(0, 8, 0, 7, 1, 0, st_);  // 10 ms, 0.1 ms simulated
  char buf[10];
  bus_.Ibrda(ud, buf, sizeof buf, st_);
  EXPECT_EQ(bus_.Ibwait(ud, kCmpl, st_), kErr | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_EQ(st_.ibcnt, 0);
}

TEST_F(AsyncTest, StopAbortsAReadInProgress) {
  const int ud = bus_.Ibdev(0, 8, 0, 17, 1, 0, st_);  // 1000 s
  char buf[10];
  bus_.Ibrda(ud, buf, sizeof buf, st_);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(bus_.Ibstop(ud, st_), kErr | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 2.0);
  EXPECT_EQ(bus_.Ibstop(ud, st_), kCmpl) << "nothing left to stop";
  EXPECT_EQ(bus_.Ibwrt(ud, "*CLS", 4, st_), kCmpl | kEnd) << "the descriptor is free again";
}

TEST_F(AsyncTest, WriteAsyncDeliversItsCount) {
  const int ud = bus_.Ibdev(0, 8, 0, 13, 1, 0, st_);
  bus_.Ibwrta(ud, "*CLS", 4, st_);
  EXPECT_EQ(bus_.Ibwait(ud, kCmpl, st_), kCmpl | kEnd);
  EXPECT_EQ(st_.ibcnt, 4);
}

// The multi-device calls with 488.2 addresses, on the board.
constexpr Addr4882 kAnalyzer = kAnalyzerAddress;
constexpr Addr4882 kOther = 9;

TEST_F(BusTest, FindLstnFindsTheAnalyzerOnly) {
  const Addr4882 pads[] = {1, 8, 9, 30, kNoAddr};
  Addr4882 found[4] = {};
  Bus().FindLstn(0, pads, found, 4, st_);
  EXPECT_EQ(st_.ibsta, kCmpl | kCic);
  EXPECT_EQ(st_.ibcnt, 1);
  EXPECT_EQ(found[0], kAnalyzer);
  Bus().FindLstn(0, pads, found, 0, st_);
  EXPECT_EQ(st_.iberr, kEtab) << "no room for the result";
  const Addr4882 bad[] = {8, 31, kNoAddr};
  Bus().FindLstn(0, bad, found, 4, st_);
  EXPECT_EQ(st_.iberr, kEarg);
  EXPECT_EQ(st_.ibcnt, 1) << "the bad entry";
  const int dev = Open();
  Bus().FindLstn(dev, pads, found, 4, st_);
  EXPECT_EQ(st_.ibsta & kErr, kErr);
  EXPECT_EQ(st_.iberr, kEdvr) << "a device is no board";
}

TEST_F(BusTest, SendAndReceiveTalkToTheAnalyzer) {
  constexpr int kNlEnd = 2;
  constexpr int kStopEnd = 0x100;
  Bus().Send(0, kAnalyzer, "*IDN?", 5, kNlEnd, st_);
  EXPECT_EQ(st_.ibsta, kCmpl | kCic);
  EXPECT_EQ(st_.ibcnt, 5);
  char buf[200] = {};
  Bus().Receive(0, kAnalyzer, buf, sizeof buf - 1, kStopEnd, st_);
  EXPECT_EQ(st_.ibsta, kCmpl | kCic | kEnd);
  EXPECT_EQ(static_cast<std::size_t>(st_.ibcnt), std::string(buf).size());
  EXPECT_NE(std::string(buf).find(','), std::string::npos);
  Bus().Send(0, kOther, "*IDN?", 5, kNlEnd, st_);
  EXPECT_EQ(st_.iberr, kEnol);
  // SendSetup, SendDataBytes, ReceiveSetup, RcvRespMsg: the same in steps.
  const Addr4882 listeners[] = {kAnalyzer, kNoAddr};
  Bus().SendSetup(0, listeners, st_);
  Bus().SendDataBytes(0, "*ESE?", 5, kNlEnd, st_);
  EXPECT_EQ(st_.ibcnt, 5);
  Bus().ReceiveSetup(0, kAnalyzer, st_);
  char ese[20] = {};
  Bus().RcvRespMsg(0, ese, sizeof ese - 1, '\n', st_);
  EXPECT_EQ(std::stoi(ese), kDefaultEse);
}

TEST_F(BusTest, PollsTestsAndClearsTakeAddresses) {
  constexpr int kNlEnd = 2;
  Bus().Send(0, kAnalyzer, "*CLS;*SRE 16;*ESE?", 18, kNlEnd, st_);  // MAV asks for service
  short srq = -1;
  Bus().TestSrq(0, &srq, st_);
  EXPECT_EQ(srq, 1);
  Bus().WaitSrq(0, &srq, st_);
  EXPECT_EQ(srq, 1);
  const Addr4882 list[] = {kAnalyzer, kNoAddr};
  short stb = 0;
  Bus().FindRqs(0, list, &stb, st_);
  EXPECT_EQ(stb, kStbMav | kStbMss);
  EXPECT_EQ(st_.ibcnt, 0);
  Bus().FindRqs(0, list, &stb, st_);
  EXPECT_EQ(st_.iberr, kEtab) << "nobody requests service any more";
  short results[1] = {};
  Bus().AllSpoll(0, list, results, st_);
  EXPECT_EQ(results[0], kStbMav);
  Bus().DevClear(0, kAnalyzer, st_);
  Bus().ReadStatusByte(0, kAnalyzer, &stb, st_);
  EXPECT_EQ(stb, 0) << "the clear took the reply";
  const Addr4882 nobody[] = {kOther, kNoAddr};
  Bus().AllSpoll(0, nobody, results, st_);
  EXPECT_EQ(st_.ibsta & (kErr | kTimo), kErr | kTimo);
  EXPECT_EQ(st_.ibcnt, 0);
}

TEST_F(BusTest, RemoteLocalTriggerAndTheRest) {
  const Addr4882 list[] = {kAnalyzer, kNoAddr};
  short lines = 0;
  Bus().EnableLocal(0, nullptr, st_);
  Bus().Iblines(0, &lines, st_);
  EXPECT_EQ(lines & kBusRen, 0);
  Bus().EnableRemote(0, list, st_);
  Bus().Iblines(0, &lines, st_);
  EXPECT_EQ(lines & kBusRen, kBusRen);
  for (auto call : {+[](SimBus&b, CallStatus&s) { b.SendIfc(0, s); },
                    +[](SimBus&b, CallStatus&s) { b.SendLlo(0, s); },
                    +[](SimBus&b, CallStatus&s) { b.Trigger(0, kAnalyzer, s); },
                    +[](SimBus&b, CallStatus&s) {
                      const Addr4882 l[] = {kAnalyzer, kNoAddr};
                      b.SetRwls(0, l, s);
                    },
                    +[](SimBus&b, CallStatus&s) { b.PPollConfig(0, kAnalyzer, 3, 1, s); },
                    +[](SimBus&b, CallStatus&s) { b.PPollUnconfig(0, nullptr, s); }}) {
    call(Bus(), st_);
    EXPECT_EQ(st_.ibsta, kCmpl | kCic);
  }
  short pp = -1;
  Bus().PPoll(0, &pp, st_);
  EXPECT_EQ(pp, 0);
  Bus().PassControl(0, kAnalyzer, st_);
  EXPECT_EQ(st_.iberr, kEcap);
  const int ud = Open();
  const double preset = Bus().Instrument().State().cf_hz;
  Write(ud, "CF 1GZ");
  ASSERT_NE(Bus().Instrument().State().cf_hz, preset);
  Bus().ResetSys(0, list, st_);
  EXPECT_EQ(st_.ibsta, kCmpl | kCic);
  EXPECT_EQ(Bus().Instrument().State().cf_hz, preset) << "*RST took the setting back";
}

}  // namespace
}  // namespace gpibsim
