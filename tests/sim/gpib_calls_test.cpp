// The linux-gpib calls beyond data transfer, on the board, on a device, on
// a device where nobody listens and on a descriptor never opened: status
// word, iberr, count and the value given back; then end-of-message assembly
// across writes, end-of-string on reads, serial polls, ibwait on RQS and
// ibln.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bus_fixture.h"
#include "sim/driver/gpib_errors.h"
#include "sim/model/status_registers.h"

namespace gpibsim {
namespace {

enum class Target { kBoard, kDevice, kNobody, kNeverOpened };

struct CallCase {
  const char* name;
  Target target;
  // Makes the call on `ud`; a value it gives back goes to `*out`.
  std::function<int(SimBus&, int ud, CallStatus&, int* out)> call;
  int ibsta;
  int iberr;  // when ERR is set
  long ibcnt;
  std::optional<int> out;
};

constexpr int kBoardOk = kCmpl | kCic;
constexpr int kArgError = kErr | kCmpl;

auto Ask(int option) {
  return
      [option](SimBus& b, int ud, CallStatus& s, int* out) { return b.Ibask(ud, option, out, s); };
}
auto Config(int option, int value) {
  return [option, value](SimBus& b, int ud, CallStatus& s, int*) {
    return b.Ibconfig(ud, option, value, s);
  };
}
auto Ln(int pad, int sad) {
  return [pad, sad](SimBus& b, int ud, CallStatus& s, int* out) {
    short listen = -1;
    const int sta = b.Ibln(ud, pad, sad, &listen, s);
    *out = listen;
    return sta;
  };
}
int Rsp(SimBus& b, int ud, CallStatus& s, int* out) {
  char stb = 0;
  const int sta = b.Ibrsp(ud, &stb, s);
  *out = static_cast<unsigned char>(stb);
  return sta;
}
int Lines(SimBus& b, int ud, CallStatus& s, int* out) {
  short lines = 0;
  const int sta = b.Iblines(ud, &lines, s);
  *out = static_cast<unsigned short>(lines);
  return sta;
}
int Spb(SimBus& b, int ud, CallStatus& s, int* out) {
  short n = -1;
  const int sta = b.Ibspb(ud, &n, s);
  *out = n;
  return sta;
}
auto Wait(int mask) {
  return [mask](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibwait(ud, mask, s); };
}
int Cmd(SimBus& b, int ud, CallStatus& s, int*) {
  return b.Ibcmd(ud, "\x3F\x5F\x28", 3, s);  // UNL, UNT, LAD 8
}

using T = Target;
const CallCase kCalls[] = {
    // ibask
    {"ask PAD", T::kDevice, Ask(kOptPad), kCmpl, 0, 0, 8},
    {"ask SAD", T::kDevice, Ask(kOptSad), kCmpl, 0, 0, 0},
    {"ask TMO", T::kDevice, Ask(kOptTmo), kCmpl, 0, 0, 13},
    {"ask EOT", T::kDevice, Ask(kOptEot), kCmpl, 0, 0, 1},
    {"ask EOSrd", T::kDevice, Ask(kOptEosRd), kCmpl, 0, 0, 0},
    {"ask EOSwrt", T::kDevice, Ask(kOptEosWrt), kCmpl, 0, 0, 0},
    {"ask EOScmp", T::kDevice, Ask(kOptEosCmp), kCmpl, 0, 0, 0},
    {"ask EOSchar", T::kDevice, Ask(kOptEosChar), kCmpl, 0, 0, 0},
    {"ask READDR", T::kDevice, Ask(kOptReaddr), kCmpl, 0, 0, 0},
    {"ask UnAddr", T::kDevice, Ask(kOptUnAddr), kCmpl, 0, 0, 0},
    {"ask BNA", T::kDevice, Ask(kOptBna), kCmpl, 0, 0, 0},
    {"ask SC on a device", T::kDevice, Ask(kOptSc), kArgError, kEarg, 0, std::nullopt},
    {"ask unknown", T::kDevice, Ask(0x99), kArgError, kEarg, 0, std::nullopt},
    {"ask PAD of the board", T::kBoard, Ask(kOptPad), kBoardOk, 0, 0, 0},
    {"ask SC of the board", T::kBoard, Ask(kOptSc), kBoardOk, 0, 0, 1},
    {"ask BNA of the board", T::kBoard, Ask(kOptBna), kBoardOk, 0, 0, 0},
    {"ask never opened", T::kNeverOpened, Ask(kOptPad), kErr, kEarg, 0, std::nullopt},
    {"ask null", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibask(ud, kOptPad, nullptr, s); },
     kArgError, kEarg, 0, std::nullopt},
    // the options linux-gpib answers with a fixed or stored value
    {"ask SPollTime", T::kDevice, Ask(kOptSPollTime), kCmpl, 0, 0, 11},
    {"ask ReadAdjust", T::kDevice, Ask(kOptReadAdjust), kCmpl, 0, 0, 0},
    {"ask WriteAdjust", T::kDevice, Ask(kOptWriteAdjust), kCmpl, 0, 0, 0},
    {"ask EndBitIsNormal", T::kDevice, Ask(kOptEndBitIsNormal), kCmpl, 0, 0, 1},
    {"ask SPollTime of the board", T::kBoard, Ask(kOptSPollTime), kArgError, kEarg, 0,
     std::nullopt},
    {"ask AUTOPOLL on a device", T::kDevice, Ask(kOptAutopoll), kArgError, kEarg, 0,
     std::nullopt},
    {"ask CICPROT", T::kBoard, Ask(kOptCicProt), kBoardOk, 0, 0, 0},
    {"ask IRQ", T::kBoard, Ask(kOptIrq), kBoardOk, 0, 0, 0},
    {"ask SRE", T::kBoard, Ask(kOptSre), kBoardOk, 0, 0, 1},
    {"ask PP2", T::kBoard, Ask(kOptPp2), kBoardOk, 0, 0, 0},
    {"ask TIMING", T::kBoard, Ask(kOptTiming), kBoardOk, 0, 0, kT1Delay500ns},
    {"ask DMA", T::kBoard, Ask(kOptDma), kBoardOk, 0, 0, 0},
    {"ask EventQueue", T::kBoard, Ask(kOptEventQueue), kBoardOk, 0, 0, 0},
    {"ask SPollBit", T::kBoard, Ask(kOptSPollBit), kBoardOk, 0, 0, 1},
    {"ask SendLLO", T::kBoard, Ask(kOptSendLlo), kBoardOk, 0, 0, 0},
    {"ask PPollTime", T::kBoard, Ask(kOptPPollTime), kBoardOk, 0, 0, 0},
    {"ask HSCableLength", T::kBoard, Ask(kOptHsCableLength), kBoardOk, 0, 0, 0},
    {"ask Ist", T::kBoard, Ask(kOptIst), kBoardOk, 0, 0, 0},
    {"ask Rsv", T::kBoard, Ask(kOptRsv), kBoardOk, 0, 0, 0},
    {"ask 7BitEOS", T::kBoard, Ask(kOpt7BitEos), kBoardOk, 0, 0, 1},
    {"ask 7BitEOS on a device", T::kDevice, Ask(kOpt7BitEos), kArgError, kEarg, 0, std::nullopt},
    // ibconfig
    {"config TMO 11", T::kDevice, Config(kOptTmo, 11), kCmpl, 0, 0, std::nullopt},
    {"config TMO 18", T::kDevice, Config(kOptTmo, 18), kArgError, kEarg, 0, std::nullopt},
    {"config TMO -1", T::kDevice, Config(kOptTmo, -1), kArgError, kEarg, 0, std::nullopt},
    {"config PAD 31", T::kDevice, Config(kOptPad, 31), kArgError, kEarg, 0, std::nullopt},
    {"config SAD 5", T::kDevice, Config(kOptSad, 5), kArgError, kEarg, 0, std::nullopt},
    {"config SAD 0x7E", T::kDevice, Config(kOptSad, 0x7E), kCmpl, 0, 0, std::nullopt},
    {"config EOSchar 256", T::kDevice, Config(kOptEosChar, 256), kArgError, kEarg, 0,
     std::nullopt},
    {"config EOSchar 255", T::kDevice, Config(kOptEosChar, 255), kCmpl, 0, 0, std::nullopt},
    {"config unknown", T::kDevice, Config(0x99, 1), kArgError, kEarg, 0, std::nullopt},
    {"config UnAddr on the board", T::kBoard, Config(kOptUnAddr, 1), kArgError, kEarg, 0,
     std::nullopt},
    {"config EOT of the board", T::kBoard, Config(kOptEot, 0), kBoardOk, 0, 0, std::nullopt},
    {"config never opened", T::kNeverOpened, Config(kOptTmo, 11), kErr, kEarg, 0, std::nullopt},
    {"config AUTOPOLL on", T::kBoard, Config(kOptAutopoll, 1), kBoardOk, 0, 0, std::nullopt},
    {"config AUTOPOLL on a device", T::kDevice, Config(kOptAutopoll, 1), kArgError, kEarg, 0,
     std::nullopt},
    {"config SC", T::kBoard, Config(kOptSc, 1), kBoardOk, 0, 0, std::nullopt},
    {"config SRE off", T::kBoard, Config(kOptSre, 0), kBoardOk, 0, 0, std::nullopt},
    {"config SPollTime 12", T::kDevice, Config(kOptSPollTime, 12), kCmpl, 0, 0, std::nullopt},
    {"config SPollTime 18", T::kDevice, Config(kOptSPollTime, 18), kArgError, kEarg, 0,
     std::nullopt},
    {"config EndBitIsNormal 1", T::kDevice, Config(kOptEndBitIsNormal, 1), kCmpl, 0, 0,
     std::nullopt},
    {"config EndBitIsNormal 0", T::kDevice, Config(kOptEndBitIsNormal, 0), kArgError, kEcap, 0,
     std::nullopt},
    {"config ReadAdjust 1", T::kDevice, Config(kOptReadAdjust, 1), kArgError, kEcap, 0,
     std::nullopt},
    {"config BNA 0", T::kDevice, Config(kOptBna, 0), kCmpl, 0, 0, std::nullopt},
    {"config BNA 3", T::kDevice, Config(kOptBna, 3), kArgError, kEdvr, 0, std::nullopt},
    {"config BNA of the board", T::kBoard, Config(kOptBna, 0), kArgError, kEarg, 0, std::nullopt},
    {"config CICPROT 1", T::kBoard, Config(kOptCicProt, 1), kArgError, kEcap, 0, std::nullopt},
    {"config IRQ 0", T::kBoard, Config(kOptIrq, 0), kArgError, kEcap, 0, std::nullopt},
    {"config DMA 1", T::kBoard, Config(kOptDma, 1), kBoardOk, 0, 0, std::nullopt},
    {"config TIMING 3", T::kBoard, Config(kOptTiming, kT1Delay350ns), kBoardOk, 0, 0,
     std::nullopt},
    {"config TIMING 4", T::kBoard, Config(kOptTiming, 4), kArgError, kEarg, 0, std::nullopt},
    {"config SendLLO 1", T::kBoard, Config(kOptSendLlo, 1), kArgError, kEcap, 0, std::nullopt},
    {"config PPollTime 17", T::kBoard, Config(kOptPPollTime, 17), kBoardOk, 0, 0, std::nullopt},
    {"config HSCableLength 16", T::kBoard, Config(kOptHsCableLength, 16), kArgError, kEarg, 0,
     std::nullopt},
    {"config PPC 0x65", T::kBoard, Config(kOptPpc, 0x65), kBoardOk, 0, 0, std::nullopt},
    {"config PPC 0x25", T::kBoard, Config(kOptPpc, 0x25), kArgError, kEarg, 0, std::nullopt},
    {"config Rsv 0x41", T::kBoard, Config(kOptRsv, 0x41), kBoardOk, 0, 0, std::nullopt},
    {"config EventQueue", T::kBoard, Config(kOptEventQueue, 1), kBoardOk, 0, 0, std::nullopt},
    {"config SPollBit", T::kBoard, Config(kOptSPollBit, 1), kBoardOk, 0, 0, std::nullopt},
    {"config 7BitEOS", T::kBoard, Config(kOpt7BitEos, 1), kArgError, kEarg, 0, std::nullopt},
    // ibeos
    {"eos 0x1C0A", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibeos(ud, kReos | kBin | '\n', s); },
     kCmpl, 0, 0, std::nullopt},
    {"eos out of range", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibeos(ud, 0x10000, s); }, kArgError,
     kEarg, 0, std::nullopt},
    // ibclr
    {"clr", T::kDevice, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibclr(ud, s); },
     kCmpl, 0, 0, std::nullopt},
    {"clr nobody", T::kNobody, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibclr(ud, s); },
     kArgError, kEnol, 0, std::nullopt},
    {"clr board", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibclr(ud, s); },
     kArgError, kEarg, 0, std::nullopt},
    // ibrsp: after power-on the ESR holds PON, which ESE 60 does not enable.
    {"rsp", T::kDevice, Rsp, kCmpl, 0, 0, 0},
    {"rsp nobody", T::kNobody, Rsp, kErr | kTimo | kCmpl, kEabo, 0, std::nullopt},
    {"rsp board", T::kBoard, Rsp, kArgError, kEarg, 0, std::nullopt},
    {"rsp null", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibrsp(ud, nullptr, s); }, kArgError,
     kEarg, 0, std::nullopt},
    {"rsp never opened", T::kNeverOpened, Rsp, kErr, kEarg, 0, std::nullopt},
    // ibwait
    {"wait 0", T::kDevice, Wait(0), kCmpl, 0, 0, std::nullopt},
    {"wait CMPL", T::kDevice, Wait(kCmpl), kCmpl, 0, 0, std::nullopt},
    {"wait TIMO|RQS", T::kDevice, Wait(kTimo | kRqs), kTimo | kCmpl, 0, 0, std::nullopt},
    {"wait SRQI on a device", T::kDevice, Wait(kSrqi), kArgError, kEarg, 0, std::nullopt},
    {"wait ERR", T::kDevice, Wait(kErr), kArgError, kEarg, 0, std::nullopt},
    {"wait RQS on the board", T::kBoard, Wait(kRqs), kArgError, kEarg, 0, std::nullopt},
    {"wait TIMO|SRQI on the board", T::kBoard, Wait(kTimo | kSrqi), kBoardOk | kTimo, 0, 0,
     std::nullopt},
    {"wait never opened", T::kNeverOpened, Wait(0), kErr, kEarg, 0, std::nullopt},
    // ibln
    {"ln 8", T::kBoard, Ln(8, 0), kBoardOk, 0, 0, 1},
    {"ln 8 any secondary", T::kBoard, Ln(8, kAllSad), kBoardOk, 0, 0, 1},
    {"ln 8 secondary 0x60", T::kBoard, Ln(8, 0x60), kBoardOk, 0, 0, 0},
    {"ln 9", T::kBoard, Ln(9, 0), kBoardOk, 0, 0, 0},
    {"ln 31", T::kBoard, Ln(31, 0), kArgError, kEarg, 0, std::nullopt},
    {"ln secondary 5", T::kBoard, Ln(8, 5), kArgError, kEarg, 0, std::nullopt},
    {"ln on a device", T::kDevice, Ln(8, 0), kCmpl, 0, 0, 1},
    {"ln null", T::kBoard,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibln(ud, 8, 0, nullptr, s); },
     kArgError, kEarg, 0, std::nullopt},
    {"ln never opened", T::kNeverOpened, Ln(8, 0), kErr, kEarg, 0, std::nullopt},
    // iblines: the valid-line mask and REN
    {"lines", T::kBoard, Lines, kBoardOk, 0, 0, kValidLines | kBusRen},
    {"lines on a device", T::kDevice, Lines, kArgError, kEarg, 0, std::nullopt},
    {"lines null", T::kBoard,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Iblines(ud, nullptr, s); }, kArgError,
     kEarg, 0, std::nullopt},
    // the other board calls
    {"cmd", T::kBoard, Cmd, kBoardOk, 0, 3, std::nullopt},
    {"cmd on a device", T::kDevice, Cmd, kArgError, kEarg, 0, std::nullopt},
    {"cmd negative count", T::kBoard,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibcmd(ud, "?", -1, s); }, kArgError,
     kEarg, 0, std::nullopt},
    {"sre", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibsre(ud, 1, s); },
     kBoardOk, 0, 0, std::nullopt},
    {"sic", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.BoardOnly(ud, s); },
     kBoardOk, 0, 0, std::nullopt},
    {"sic on a device", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.BoardOnly(ud, s); }, kArgError, kEarg,
     0, std::nullopt},
    {"pct", T::kDevice, [](SimBus& b, int ud, CallStatus& s, int*) { return b.NoCapability(ud, s); },
     kArgError, kEcap, 0, std::nullopt},
    // the other device calls
    {"trg", T::kDevice, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibtrg(ud, s); },
     kCmpl, 0, 0, std::nullopt},
    {"trg nobody", T::kNobody, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibtrg(ud, s); },
     kArgError, kEnol, 0, std::nullopt},
    {"trg board", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibtrg(ud, s); },
     kArgError, kEarg, 0, std::nullopt},
    {"spb", T::kDevice, Spb, kCmpl, 0, 0, 0},
    {"spb board", T::kBoard, Spb, kArgError, kEarg, 0, std::nullopt},
    {"spb null", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibspb(ud, nullptr, s); }, kArgError,
     kEarg, 0, std::nullopt},
    {"loc", T::kDevice, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibloc(ud, s); },
     kCmpl, 0, 0, std::nullopt},
    {"loc board", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibloc(ud, s); },
     kBoardOk, 0, 0, std::nullopt},
    {"bna gpib0", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibbna(ud, "gpib0", s); }, kCmpl, 0, 0,
     std::nullopt},
    {"bna gpib1", T::kDevice,
     [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibbna(ud, "gpib1", s); }, kArgError,
     kEarg, 0, std::nullopt},
    // ibfind, ibonl of the board (the descriptor stays usable)
    {"find gpib0", T::kBoard,
     [](SimBus& b, int, CallStatus& s, int* out) {
       *out = b.Ibfind("gpib0", s);
       return s.ibsta;
     },
     kBoardOk, 0, 0, 0},
    {"find gpib3", T::kBoard,
     [](SimBus& b, int, CallStatus& s, int* out) {
       *out = b.Ibfind("gpib3", s);
       return s.ibsta;
     },
     kErr, kEdvr, 0, -1},
    {"onl board", T::kBoard, [](SimBus& b, int ud, CallStatus& s, int*) { return b.Ibonl(ud, 0, s); },
     kCmpl, 0, 0, std::nullopt},
};

class NewCall : public BusTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(NewCall, GivesItsStatus) {
  const CallCase& c = GetParam();
  int ud = 40;  // never opened
  if (c.target == Target::kBoard) ud = kBoardDescriptor;
  if (c.target == Target::kDevice) ud = Open(8);
  if (c.target == Target::kNobody) ud = Open(9);
  st_ = CallStatus{-1, -1, -1};
  int out = -12345;
  const int sta = c.call(Bus(), ud, st_, &out);
  EXPECT_EQ(sta, c.ibsta) << c.name;
  EXPECT_EQ(st_.ibsta, c.ibsta) << c.name;
  if ((c.ibsta & kErr) != 0) {
    EXPECT_EQ(st_.iberr, c.iberr) << c.name;
  }
  EXPECT_EQ(st_.ibcnt, c.ibcnt) << c.name;
  if (c.out) {
    EXPECT_EQ(out, *c.out) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NewCall, ::testing::ValuesIn(kCalls),
                         [](const ::testing::TestParamInfo<CallCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

TEST_F(BusTest, ConfigurationIsAskedBackAsSet) {
  const int ud = Open(8);
  int v = -1;
  Bus().Ibconfig(ud, kOptTmo, 11, st_);
  Bus().Ibask(ud, kOptTmo, &v, st_);
  EXPECT_EQ(v, 11);
  Bus().Ibeos(ud, kReos | kBin | '\n', st_);
  Bus().Ibask(ud, kOptEosRd, &v, st_);
  EXPECT_EQ(v, kReos) << "the REOS flag's value";
  Bus().Ibask(ud, kOptEosCmp, &v, st_);
  EXPECT_EQ(v, kBin);
  Bus().Ibask(ud, kOptEosChar, &v, st_);
  EXPECT_EQ(v, '\n');
  Bus().Ibconfig(ud, kOptEosRd, 0, st_);
  Bus().Ibask(ud, kOptEosRd, &v, st_);
  EXPECT_EQ(v, 0);
  Bus().Ibask(ud, kOptEosChar, &v, st_);
  EXPECT_EQ(v, '\n') << "the byte stays";
  Bus().Ibconfig(ud, kOptTmo, 99, st_);
  Bus().Ibask(ud, kOptTmo, &v, st_);
  EXPECT_EQ(v, 11) << "a refused value changes nothing";
}

TEST(ErrorText, NamesEachCodeInLinuxGpibsWords) {
  EXPECT_STREQ(ErrorText(kEdvr), "EDVR 0: OS error");
  EXPECT_STREQ(ErrorText(kEarg), "EARG 4: Invalid argument");
  EXPECT_STREQ(ErrorText(kEtab), "ETAB 20: Table problem");
  struct Named {
    int code;
    const char* name;
  };
  for (const Named n :
       {Named{kEcic, "ECIC 1: "}, Named{kEnol, "ENOL 2: "}, Named{kEadr, "EADR 3: "},
        Named{kEsac, "ESAC 5: "}, Named{kEabo, "EABO 6: "}, Named{kEneb, "ENEB 7: "},
        Named{kEdma, "EDMA 8: "}, Named{kEoip, "EOIP 10: "}, Named{kEcap, "ECAP 11: "},
        Named{kEfso, "EFSO 12: "}, Named{kEbus, "EBUS 14: "}, Named{kEstb, "ESTB 15: "},
        Named{kEsrq, "ESRQ 16: "}}) {
    EXPECT_EQ(std::string(ErrorText(n.code)).rfind(n.name, 0), 0u) << n.code;
  }
  for (const int unknown : {-1, 9, 13, 17, 21, 1000}) {
    EXPECT_STREQ(ErrorText(unknown), "Unknown error code") << unknown;
  }
}

// --- End of message, end of string ------------------------------------------

TEST_F(BusTest, AMessageEndsWithTheByteSentWithEoi) {
  const int ud = Open();
  Write(ud, "*CLS");
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  EXPECT_EQ(Write(ud, "*ID"), kCmpl) << "no END: EOI did not go";
  EXPECT_EQ(Write(ud, "N"), kCmpl);
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  EXPECT_EQ(Write(ud, "?\n"), kCmpl | kEnd);
  const std::string idn = Read(ud, 100);
  EXPECT_EQ(idn.rfind("MASKCHECK,", 0), 0u) << idn;
  Write(ud, "*ESR?");
  EXPECT_EQ(Read(ud, 10), "0\n") << "no command error";
}

TEST_F(BusTest, AnEmptyWriteWithEoiEndsTheMessage) {
  const int ud = Open();
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  Write(ud, "*ESE?");
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  EXPECT_EQ(Write(ud, ""), kCmpl) << "nothing was sent, so no END";
  EXPECT_EQ(Read(ud, 10), "60\n");
}

TEST_F(BusTest, DeviceClearDropsAnUnfinishedMessageAndTheReply) {
  const int ud = Open();
  Write(ud, "*ESE?");
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  Write(ud, "*CLS;*ES");
  Bus().Ibclr(ud, st_);
  EXPECT_EQ(st_.ibsta, kCmpl);
  Bus().Ibconfig(ud, kOptEot, 1, st_);
  Write(ud, "*STB?");
  EXPECT_EQ(Read(ud, 10), "0\n") << "no MAV, and the half message is gone";
  Write(ud, "*ESR?");
  EXPECT_EQ(Read(ud, 10), "128\n") << "status registers stay (power on), no errors";
}

struct EosCase {
  const char* name;
  int eos;
  std::vector<std::string> reads;  // successive reads of "*IDN?" of 100 bytes
  std::vector<bool> ends;          // END on each
};

class ReadEos : public BusTest, public ::testing::WithParamInterface<EosCase> {};
TEST_P(ReadEos, StopsAfterTheEosByte) {
  const int ud = Open();
  Bus().Ibeos(ud, GetParam().eos, st_);
  Write(ud, "*IDN?");
  for (std::size_t i = 0; i < GetParam().reads.size(); ++i) {
    EXPECT_EQ(Read(ud, 100), GetParam().reads[i]) << GetParam().name << " #" << i;
    EXPECT_EQ((st_.ibsta & kEnd) != 0, GetParam().ends[i]) << GetParam().name << " #" << i;
  }
}
INSTANTIATE_TEST_SUITE_P(
    Flags, ReadEos,
    ::testing::Values(
        EosCase{"comma",
                kReos | ',',
                {"MASKCHECK,", "SIMULATED SPECTRUM ANALYZER,", "0,", "1.0\n"},
                {true, true, true, true}},
        // 7 bits: 0xAC matches ',' (0x2C); 8 bits: it does not.
        EosCase{"seven_bits", kReos | 0xAC, {"MASKCHECK,"}, {true}},
        EosCase{"eight_bits",
                kReos | kBin | 0xAC,
                {"MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0\n"},
                {true}},
        EosCase{"without_reos", ',', {"MASKCHECK,SIMULATED SPECTRUM ANALYZER,0,1.0\n"}, {true}}),
    [](const ::testing::TestParamInfo<EosCase>& info) { return std::string(info.param.name); });

TEST_F(BusTest, WithXeosTheEosByteEndsAMessage) {
  const int ud = Open();
  Bus().Ibconfig(ud, kOptEot, 0, st_);
  Bus().Ibeos(ud, kXeos | '\n', st_);
  EXPECT_EQ(Write(ud, "*ESE?\n"), kCmpl | kEnd) << "EOI went with the EOS byte";
  EXPECT_EQ(Read(ud, 10), "60\n");
}

// --- Serial poll -------------------------------------------------------------

TEST_F(BusTest, SerialPollLeavesAPendingReplyAlone) {
  const int ud = Open();
  Write(ud, "*CLS");
  Write(ud, "*ESE?");
  char stb = 0;
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(st_.ibsta, kCmpl);
  EXPECT_EQ(stb, kStbMav);
  EXPECT_EQ(Read(ud, 10), "60\n") << "the reply is still there";
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(stb, 0);
  Write(ud, "*ESR?");
  EXPECT_EQ(Read(ud, 10), "0\n") << "no query error";
}

TEST_F(BusTest, SerialPollAnswersDuringAHoldOffAndWhenMute) {
  SetEnv("GPIBSIM_FAULTS", "mute");
  const int ud = Open();
  Write(ud, "SI");
  Write(ud, "SW 2SC");
  Write(ud, "TS");
  const double start = clock_.Now();
  char stb = -1;
  EXPECT_EQ(Bus().Ibrsp(ud, &stb, st_), kCmpl);
  EXPECT_EQ(stb, 0);
  EXPECT_EQ(clock_.Now(), start) << "no wait for the sweep";
}

TEST_F(BusTest, SerialPollOfNobodyTimesOut) {
  const int ud = Open(9);
  char stb = 0;
  const double start = clock_.Now();
  EXPECT_EQ(Bus().Ibrsp(ud, &stb, st_), kErr | kTimo | kCmpl);
  EXPECT_EQ(st_.iberr, kEabo);
  EXPECT_NEAR(clock_.Now() - start, 1.0, 1e-9);
}

TEST_F(BusTest, RqsIsSetByARisingSummaryAndClearedByThePoll) {
  const int ud = Open();
  Write(ud, "*CLS");
  Write(ud, "*SRE 16");  // MAV asks for service
  Write(ud, "*ESE?");
  char stb = 0;
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(static_cast<unsigned char>(stb), kStbMav | kStbMss) << "RQS in bit 6";
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(static_cast<unsigned char>(stb), kStbMav) << "the poll cleared RQS";
  EXPECT_EQ(Read(ud, 10), "60\n");
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(stb, 0) << "MAV went with the reply";
  Write(ud, "*ESE?");
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(static_cast<unsigned char>(stb), kStbMav | kStbMss) << "a new request";
}

// The program's averaging flow, with the service request on the operation
// summary: ibwait returns on RQS when the third sweep ends.
TEST_F(BusTest, WaitReturnsOnRqsWhenTheAverageEnds) {
  const int ud = Open();
  for (const char* m : {"SI", "SW 5MS", "CALCA AVG", "AG 3", "AGC", "AGSGL", "AAVG ON", "CONTS",
                        "*CLS", "OPR 256", "*SRE 128"}) {
    Write(ud, m);
  }
  const double start = clock_.Now();
  // END: the last write went with EOI.
  EXPECT_EQ(Bus().Ibwait(ud, kTimo | kRqs, st_), kCmpl | kRqs | kEnd);
  EXPECT_NEAR(clock_.Now() - start, 3 * 5e-3, 1e-9) << "three sweeps of 5 ms";
  char stb = 0;
  Bus().Ibrsp(ud, &stb, st_);
  EXPECT_EQ(static_cast<unsigned char>(stb), kStbOper | kStbMss);
  Bus().Ibconfig(ud, kOptTmo, 11, st_);
  EXPECT_EQ(Bus().Ibwait(ud, kTimo | kRqs, st_), kCmpl | kTimo | kEnd) << "answered by the poll";
  EXPECT_NEAR(clock_.Now() - start, 3 * 5e-3 + 1.0, 1e-9);
  // The board sees the request as SRQ until the poll.
  Write(ud, "*CLS");
  Write(ud, "AGC");
  Write(ud, "CONTS");
  EXPECT_EQ(Bus().Ibwait(kBoardDescriptor, kTimo | kSrqi, st_), kCmpl | kCic | kSrqi);
  short lines = 0;
  Bus().Iblines(kBoardDescriptor, &lines, st_);
  EXPECT_EQ(lines & kBusSrq, kBusSrq);
}

// --- ibln ----------------------------------------------------------------------

TEST_F(BusTest, ListenerSearchAnswersAtOnce) {
  Open();  // reads the environment
  short listen = -1;
  const double start = clock_.Now();
  for (int pad = 0; pad <= 30; ++pad) {
    Bus().Ibln(kBoardDescriptor, pad, kAllSad, &listen, st_);
    EXPECT_EQ(listen, pad == 8 ? 1 : 0) << pad;
  }
  EXPECT_EQ(clock_.Now(), start);
  SetEnv("GPIBSIM_FAULTS", "absent");
  Open();
  Bus().Ibln(kBoardDescriptor, 8, 0, &listen, st_);
  EXPECT_EQ(listen, 0) << "nothing at 8";
}

// --- GPIBSIM_SPEED's bound -----------------------------------------------------

TEST_F(BusTest, TheFastestSpeedStillSweepsAfterADay) {
  SetEnv("GPIBSIM_SPEED", "1e5");
  Open();
  clock_.Advance(86400);
  const int ud = Open();
  EXPECT_EQ(Bus().Options().speed, 1e5);
  Write(ud, "SI");
  Write(ud, "SW 1MS");
  const auto before = Bus().Instrument().SweepsDone();
  Write(ud, "TS");
  Write(ud, "PS");
  EXPECT_EQ(st_.ibsta, kCmpl | kEnd);
  EXPECT_EQ(Bus().Instrument().SweepsDone(), before + 1);
  SetEnv("GPIBSIM_SPEED", "1e15");
  Open();
  EXPECT_EQ(Bus().Options().speed, 1.0) << "refused";
}

}  // namespace
}  // namespace gpibsim
