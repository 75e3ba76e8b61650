// SimBusTarget: adapter sessions mapped onto SimBus descriptors.
#include "sim/adapter/adapter_target.h"

#include <vector>

namespace gpibsim {
namespace {

// A message waits this long for the analyzer to take it (a "TS" holds the
// bus until its sweep ends), longer than any host's 10 s write time-out.
constexpr int kBusTimeout30s = 14;

// The shortest time-out code (1 ms .. 3 s) that lasts at least `ms`.
int TimeoutCodeFor(int ms) {
  int code = 5;  // 1 ms
  while (code < 12 && TimeoutSeconds(code) * 1000.0 < ms) ++code;
  return code;
}

}  // namespace

void SimBusTarget::Close() {
  CallStatus s;
  if (write_ud_ >= 0) bus_.Ibonl(write_ud_, 0, s);
  if (read_ud_ >= 0) bus_.Ibonl(read_ud_, 0, s);
  write_ud_ = read_ud_ = -1;
}

void SimBusTarget::Select(int pad, int sad, int read_timeout_ms) {
  Close();
  CallStatus s;
  const int code = TimeoutCodeFor(read_timeout_ms);
  write_ud_ = bus_.Ibdev(0, pad, sad, kBusTimeout30s, 1, 0, s);
  read_ud_ = bus_.Ibdev(0, pad, sad, code, 1, 0, s);
  pad_ = pad;
  sad_ = sad;
  read_timeout_s_ = TimeoutSeconds(code);
}

void SimBusTarget::Send(std::string_view data) {
  // A message nobody takes is lost: the adapter has no way to say so.
  if (switched_off_) return;
  CallStatus s;
  bus_.Ibwrt(write_ud_, data.data(), static_cast<long>(data.size()), s);
  // The write is held until the analyzer lets go of the bus, as a "TS"
  // holds the handshake of its last byte until the sweep ends: a write of
  // nothing waits for that.
  if ((s.ibsta & kErr) == 0) bus_.Ibwrt(write_ud_, "", 0, s);
}

void SimBusTarget::SwitchOff() {
  switched_off_ = true;
}

GpibTarget::Chunk SimBusTarget::Receive(std::size_t max) {
  if (switched_off_) {
    clock_.Sleep(read_timeout_s_ / bus_.Options().speed);
    Chunk nothing;
    nothing.timed_out = true;
    return nothing;
  }
  std::vector<char> buffer(max);
  CallStatus s;
  bus_.Ibrd(read_ud_, buffer.data(), static_cast<long>(max), s);
  Chunk chunk;
  if ((s.ibsta & kErr) != 0) {
    chunk.timed_out = true;
    return chunk;
  }
  chunk.bytes.assign(buffer.data(), static_cast<std::size_t>(s.ibcnt));
  chunk.end = (s.ibsta & kEnd) != 0;
  return chunk;
}

bool SimBusTarget::Present(int pad, int sad) const {
  return pad == kAnalyzerAddress && sad == 0 && !bus_.Options().faults.absent && !switched_off_;
}

std::optional<int> SimBusTarget::SerialPoll(int pad, int sad) {
  if (!Present(pad, sad)) {
    clock_.Sleep(read_timeout_s_ / bus_.Options().speed);
    return std::nullopt;
  }
  Analyzer& analyzer = bus_.Instrument();
  analyzer.AdvanceTo(bus_.ModelNow());
  return analyzer.Status().StatusByte(analyzer.HasOutput());
}

void SimBusTarget::DeviceClear() {
  if (!Present(pad_, sad_)) return;
  // The output queue goes; the status registers stay.
  Analyzer& analyzer = bus_.Instrument();
  char scratch[256];
  bool ended = false;
  while (analyzer.HasOutput()) analyzer.ReadOutput(scratch, sizeof scratch, &ended);
}

bool SimBusTarget::ServiceRequested() {
  if (!Present(pad_, sad_)) return false;
  Analyzer& analyzer = bus_.Instrument();
  analyzer.AdvanceTo(bus_.ModelNow());
  return (analyzer.Status().StatusByte(analyzer.HasOutput()) & kStbMss) != 0;
}

}  // namespace gpibsim
