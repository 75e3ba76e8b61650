// The GPIB driver as the program sees it: device descriptors, the four calls
// with their status words, error codes and byte counts, time-outs, and the
// analyzer listening at board 0, primary address 8. Reads GPIBSIM_* at each
// ibdev; simulated time runs GPIBSIM_SPEED times faster than `clock`.
#pragma once

#include <map>

#include "sim/analyzer.h"
#include "sim/clock.h"
#include "sim/options.h"

namespace gpibsim {

// ibsta bits and iberr codes the simulated driver sets.
inline constexpr int kErr = 0x8000;
inline constexpr int kTimo = 0x4000;
inline constexpr int kEnd = 0x2000;
inline constexpr int kCmpl = 0x0100;
inline constexpr int kEdvr = 0;
inline constexpr int kEnol = 2;
inline constexpr int kEarg = 4;
inline constexpr int kEabo = 6;

inline constexpr int kAnalyzerBoard = 0;
inline constexpr int kAnalyzerAddress = 8;
inline constexpr int kFirstDeviceDescriptor = 16;
inline constexpr int kMaxDescriptors = 64;

struct CallStatus {
  int ibsta = 0;
  int iberr = 0;
  long ibcnt = 0;
};

// Seconds of time-out code `tmo` (0..17); code 0 (no limit) waits 1000 s.
double TimeoutSeconds(int tmo);

class SimBus {
 public:
  SimBus(SimClock& clock, EnvLookup env);

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status);
  int Ibwrt(int ud, const void* data, long count, CallStatus& status);
  int Ibrd(int ud, void* data, long count, CallStatus& status);
  int Ibonl(int ud, int v, CallStatus& status);

  // RegisterGpibGlobalsForThread's result: 1 for a thread that is
  // registered already, else 0; GPIBSIM_FAULTS register=N makes it N, where
  // register=1 means the thread counts as registered until it first
  // unregisters.
  int RegistrationResult(bool registered, bool has_unregistered) const;

  // Simulated seconds now.
  double ModelNow();
  Analyzer& Instrument() { return analyzer_; }
  const SimOptions& Options() const { return options_; }

 private:
  struct Descriptor {
    int pad;
    int sad;
    double timeout_s;  // simulated seconds
  };

  // The analyzer is at this descriptor's address and listening.
  bool Listens(const Descriptor& d) const;
  // Waits until the analyzer takes the bus again, at most the time-out;
  // false when the time-out passed first.
  bool WaitReady(const Descriptor& d);
  void WaitModel(double seconds);
  static int Fail(CallStatus& status, int iberr, int extra_bits = 0);

  SimClock& clock_;
  EnvLookup env_;
  SimOptions options_;
  double real_base_;
  double model_base_ = 0.0;
  Analyzer analyzer_;
  std::map<int, Descriptor> descriptors_;
};

}  // namespace gpibsim
