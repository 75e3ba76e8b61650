// Status of the last GPIB driver call: ibsta, iberr and ibcnt with the
// NI-488.2 bit and error values that callers test.
#pragma once

namespace maskcheck {

// ibsta bits.
inline constexpr int kIbstaErr = 0x8000;   // ERR: the call failed
inline constexpr int kIbstaTimo = 0x4000;  // TIMO: time limit exceeded
inline constexpr int kIbstaEnd = 0x2000;   // END: EOI or EOS seen on a read
inline constexpr int kIbstaCmpl = 0x0100;  // CMPL: I/O completed

// iberr codes (meaningful only when ERR is set).
inline constexpr int kEdvr = 0;   // system error
inline constexpr int kEcic = 1;   // not controller in charge
inline constexpr int kEnol = 2;   // no listeners on the bus
inline constexpr int kEadr = 3;   // not addressed correctly
inline constexpr int kEarg = 4;   // invalid argument
inline constexpr int kEsac = 5;   // not system controller
inline constexpr int kEabo = 6;   // I/O aborted (time-out)
inline constexpr int kEneb = 7;   // no such board
inline constexpr int kEoip = 10;  // asynchronous I/O in progress
inline constexpr int kEcap = 11;  // no capability
inline constexpr int kEfso = 12;  // file system error
inline constexpr int kEbus = 14;  // bus error
inline constexpr int kEstb = 15;  // serial poll status byte lost
inline constexpr int kEsrq = 16;  // SRQ stuck on
inline constexpr int kEtab = 20;  // table problem

struct GpibStatus {
  int ibsta = 0;
  int iberr = 0;
  long ibcnt = 0;

  bool Failed() const { return (ibsta & kIbstaErr) != 0; }
  bool TimedOut() const { return (ibsta & kIbstaTimo) != 0; }
  bool Ended() const { return (ibsta & kIbstaEnd) != 0; }
};

}  // namespace maskcheck
