// Simulated GPIB driver calls.
#include "sim/gpib_bus.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace gpibsim {
namespace {

constexpr double kTimeouts[] = {1000.0, 10e-6,  30e-6, 100e-6, 300e-6, 1e-3, 3e-3,  10e-3, 30e-3,
                                100e-3, 300e-3, 1.0,   3.0,    10.0,   30.0, 100.0, 300.0, 1000.0};

bool ValidSecondary(int sad) {
  return sad == 0 || (sad >= 0x60 && sad <= 0x7E);
}

}  // namespace

double TimeoutSeconds(int tmo) {
  return kTimeouts[std::clamp(tmo, 0, 17)];
}

SimBus::SimBus(SimClock& clock, EnvLookup env)
    : clock_(clock), env_(std::move(env)), real_base_(clock.Now()), analyzer_(0.0) {
  options_ = ReadOptions(env_);
  analyzer_.Configure(options_);
}

double SimBus::ModelNow() {
  return model_base_ + (clock_.Now() - real_base_) * options_.speed;
}

void SimBus::WaitModel(double seconds) {
  if (seconds > 0) clock_.Sleep(seconds / options_.speed);
}

int SimBus::Fail(CallStatus& status, int iberr, int extra_bits) {
  status.ibsta = kErr | kCmpl | extra_bits;
  status.iberr = iberr;
  status.ibcnt = 0;
  return status.ibsta;
}

bool SimBus::Listens(const Descriptor& d) const {
  return d.pad == kAnalyzerAddress && d.sad == 0 && !options_.faults.absent;
}

bool SimBus::WaitReady(const Descriptor& d) {
  const double now = ModelNow();
  analyzer_.AdvanceTo(now);
  const double wait = analyzer_.BusyUntil() - now;
  if (wait <= 0) return true;
  if (wait > d.timeout_s) {
    WaitModel(d.timeout_s);
    return false;
  }
  WaitModel(wait);
  analyzer_.AdvanceTo(std::max(ModelNow(), analyzer_.BusyUntil()));
  return true;
}

int SimBus::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos, CallStatus& status) {
  (void)eot;
  (void)eos;
  // Re-read the environment: the clock keeps its simulated time across a
  // change of speed, and the sweeps so far are worked out before the
  // random source restarts.
  const double now = ModelNow();
  analyzer_.AdvanceTo(now);
  options_ = ReadOptions(env_);
  for (const auto& warning : options_.warnings)
    std::fprintf(stderr, "gpib-sim: %s\n", warning.c_str());
  model_base_ = now;
  real_base_ = clock_.Now();
  analyzer_.Configure(options_);

  if (board != kAnalyzerBoard || pad < 0 || pad > 30 || !ValidSecondary(sad) || tmo < 0 ||
      tmo > 17) {
    Fail(status, kEarg);
    return -1;
  }
  if (static_cast<int>(descriptors_.size()) >= kMaxDescriptors) {
    Fail(status, kEdvr);
    return -1;
  }
  int ud = kFirstDeviceDescriptor;
  while (descriptors_.count(ud) != 0) ++ud;
  descriptors_[ud] = Descriptor{pad, sad, TimeoutSeconds(tmo)};
  status = CallStatus{kCmpl, 0, 0};
  return ud;
}

int SimBus::Ibwrt(int ud, const void* data, long count, CallStatus& status) {
  const auto it = descriptors_.find(ud);
  if (it == descriptors_.end()) return Fail(status, ud == 0 ? kEnol : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  const Descriptor& d = it->second;
  if (!Listens(d)) return Fail(status, kEnol);
  if (!WaitReady(d)) return Fail(status, kEabo, kTimo);
  const std::string_view message(static_cast<const char*>(data), static_cast<std::size_t>(count));
  analyzer_.Execute(message, ModelNow());
  status = CallStatus{kCmpl, 0, count};
  return status.ibsta;
}

int SimBus::Ibrd(int ud, void* data, long count, CallStatus& status) {
  const auto it = descriptors_.find(ud);
  if (it == descriptors_.end()) return Fail(status, ud == 0 ? kEarg : kEdvr);
  if (count < 0 || (data == nullptr && count > 0)) return Fail(status, kEarg);
  const Descriptor& d = it->second;
  const bool present = Listens(d);
  if (present && !WaitReady(d)) return Fail(status, kEabo, kTimo);
  if (!present || !analyzer_.HasOutput()) {
    // Nothing to talk: the read waits out its time-out.
    WaitModel(d.timeout_s);
    if (present) analyzer_.NoteEmptyRead();
    return Fail(status, kEabo, kTimo);
  }
  bool ended = false;
  const std::size_t n =
      analyzer_.ReadOutput(static_cast<char*>(data), static_cast<std::size_t>(count), &ended);
  status = CallStatus{kCmpl | (ended ? kEnd : 0), 0, static_cast<long>(n)};
  return status.ibsta;
}

int SimBus::Ibonl(int ud, int v, CallStatus& status) {
  if (ud == 0) {
    status = CallStatus{kCmpl, 0, 0};
    return status.ibsta;
  }
  const auto it = descriptors_.find(ud);
  if (it == descriptors_.end()) return Fail(status, kEdvr);
  if (v == 0) descriptors_.erase(it);
  status = CallStatus{kCmpl, 0, 0};
  return status.ibsta;
}

int SimBus::RegistrationResult(bool registered, bool has_unregistered) const {
  const Faults faults = ReadFaults(env_, nullptr);
  if (faults.register_result) {
    if (*faults.register_result != 1) return *faults.register_result;
    return (has_unregistered && !registered) ? 0 : 1;
  }
  return registered ? 1 : 0;
}

}  // namespace gpibsim
