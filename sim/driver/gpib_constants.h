// linux-gpib's numbers as its programs pass and test them: ibsta bits,
// iberr codes, ibask/ibconfig options, end-of-string flags, bus line bits.
#pragma once

#include <cstddef>

namespace gpibsim {

// ibsta bits.
inline constexpr int kErr = 0x8000;
inline constexpr int kTimo = 0x4000;
inline constexpr int kEnd = 0x2000;
inline constexpr int kSrqi = 0x1000;
inline constexpr int kRqs = 0x0800;
inline constexpr int kCmpl = 0x0100;
inline constexpr int kCic = 0x0020;  // board: controller in charge
inline constexpr int kAtn = 0x0010;
inline constexpr int kTacs = 0x0008;
inline constexpr int kLacs = 0x0004;

// iberr codes.
inline constexpr int kEdvr = 0;
inline constexpr int kEcic = 1;
inline constexpr int kEnol = 2;
inline constexpr int kEadr = 3;
inline constexpr int kEarg = 4;
inline constexpr int kEsac = 5;
inline constexpr int kEabo = 6;
inline constexpr int kEneb = 7;
inline constexpr int kEdma = 8;
inline constexpr int kEoip = 10;
inline constexpr int kEcap = 11;
inline constexpr int kEfso = 12;
inline constexpr int kEbus = 14;
inline constexpr int kEstb = 15;
inline constexpr int kEsrq = 16;
inline constexpr int kEtab = 20;

// ibask / ibconfig options (Iba* and Ibc* share the numbers).
inline constexpr int kOptPad = 0x1;
inline constexpr int kOptSad = 0x2;
inline constexpr int kOptTmo = 0x3;
inline constexpr int kOptEot = 0x4;
inline constexpr int kOptPpc = 0x5;
inline constexpr int kOptReaddr = 0x6;
inline constexpr int kOptAutopoll = 0x7;
inline constexpr int kOptSc = 0xa;
inline constexpr int kOptSre = 0xb;
inline constexpr int kOptEosRd = 0xc;
inline constexpr int kOptEosWrt = 0xd;
inline constexpr int kOptEosCmp = 0xe;
inline constexpr int kOptEosChar = 0xf;
inline constexpr int kOptCicProt = 0x8;
inline constexpr int kOptIrq = 0x9;
inline constexpr int kOptPp2 = 0x10;
inline constexpr int kOptTiming = 0x11;
inline constexpr int kOptDma = 0x12;
inline constexpr int kOptReadAdjust = 0x13;
inline constexpr int kOptWriteAdjust = 0x14;
inline constexpr int kOptEventQueue = 0x15;
inline constexpr int kOptSPollBit = 0x16;
inline constexpr int kOptSendLlo = 0x17;
inline constexpr int kOptSPollTime = 0x18;
inline constexpr int kOptPPollTime = 0x19;
inline constexpr int kOptEndBitIsNormal = 0x1a;
inline constexpr int kOptUnAddr = 0x1b;
inline constexpr int kOptHsCableLength = 0x1f;
inline constexpr int kOptIst = 0x20;
inline constexpr int kOptRsv = 0x21;
inline constexpr int kOptBna = 0x200;
inline constexpr int kOpt7BitEos = 0x1000;  // ibask only

// IbcTIMING values (T1 delay).
inline constexpr int kT1Delay2000ns = 1;
inline constexpr int kT1Delay500ns = 2;
inline constexpr int kT1Delay350ns = 3;

// ibeos flags, above the end-of-string byte.
inline constexpr int kReos = 0x400;  // a read ends after the EOS byte
inline constexpr int kXeos = 0x800;  // EOI goes with the EOS byte on writes
inline constexpr int kBin = 0x1000;  // the EOS byte is compared in 8 bits, not 7

// iblines bits.
inline constexpr int kValidLines = 0x00FF;
inline constexpr int kBusRen = 0x1000;
inline constexpr int kBusSrq = 0x2000;

// ibln's "any secondary address".
inline constexpr int kAllSad = -1;

// Descriptors.
inline constexpr int kBoardDescriptor = 0;
inline constexpr int kAnalyzerBoard = 0;
inline constexpr int kAnalyzerAddress = 8;
inline constexpr int kMaxBoards = 16;  // board indexes 0..15
inline constexpr int kFirstDeviceDescriptor = 16;
// linux-gpib's descriptor table: device descriptors 16..4095, then ENEB.
inline constexpr int kDescriptorTableSize = 0x1000;
// GPIB addresses 0..30.
inline constexpr int kMaxAddress = 30;

// The analyzer's input buffer: a message longer than this is a command
// error and is thrown away.
inline constexpr std::size_t kInputBufferBytes = 4096;

// Autopolled status bytes kept for a device.
inline constexpr std::size_t kStatusQueueLength = 1024;

}  // namespace gpibsim
