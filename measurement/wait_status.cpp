// WaitAvgEnd and WaitStatus: arm the operation event and poll the status
// byte until a summary bit is set or the deadline has passed.
#include "wait_status.h"

#include <algorithm>
#include <optional>
#include <string>

#include "num_text.h"

namespace maskcheck {

namespace {

constexpr int kStbOperationSummary = 128;  // bit 7
constexpr int kStbEventSummary = 32;       // bit 5
constexpr int kEsrDeviceError = 8;         // bit 3
constexpr int kEsrExecutionError = 16;     // bit 4
constexpr std::size_t kStatusBufferSize = 10;
constexpr int kPollSleepMs = 10;

// The status buffer is not cleared between reads, so a read that brings
// nothing sees the last reply (or the NULs it started with) again. Behind a
// reply that did arrive the buffer is cleared: ParseVal skips line feeds, so
// "1\n" over "160\n" would otherwise read as 10.
std::optional<std::int16_t> Query(GpibDevice& device, const char* query, std::string& buffer) {
  device.Write(query);
  device.Read(buffer);
  const long received = device.Status().ibcnt;
  if (received > 0 && static_cast<std::size_t>(received) < buffer.size()) {
    std::fill(buffer.begin() + received, buffer.end(), '\0');
  }
  return RoundInt16(ParseVal(buffer));
}

}  // namespace

std::int16_t WaitStatus(GpibDevice& device, std::int32_t timeout_s, const RunHooks& hooks) {
  std::string buffer(kStatusBufferSize, '\0');
  device.Write("*SRE 160");
  const double deadline = hooks.clock.Now() + static_cast<double>(timeout_s);

  int stb = 0;
  for (;;) {
    hooks.clock.SleepMs(kPollSleepMs);
    if (hooks.pump_events) hooks.pump_events();
    const std::optional<std::int16_t> reply = Query(device, "*STB?", buffer);
    if (deadline < hooks.clock.Now()) return kWaitTimeout;
    // A reply outside the 16-bit range counts as an unreadable poll.
    if (reply && (*reply & (kStbOperationSummary | kStbEventSummary)) != 0) {
      stb = *reply;
      break;
    }
  }
  if ((stb & kStbEventSummary) == 0) return kWaitOk;

  const std::optional<std::int16_t> esr = Query(device, "*ESR?", buffer);
  if (!esr || (*esr & (kEsrDeviceError | kEsrExecutionError)) != 0) return kWaitError;
  return kWaitOk;
}

std::int16_t WaitAvgEnd(GpibDevice& device, const RunHooks& hooks) {
  device.Write("*CLS");
  device.Write("OPR 256");
  return WaitStatus(device, 10, hooks);
}

}  // namespace maskcheck
