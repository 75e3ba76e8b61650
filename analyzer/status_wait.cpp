// WaitAvgEnd and WaitStatus: arm the operation event and poll the status
// byte until a summary bit is set or the deadline has passed.
#include "status_wait.h"

#include <functional>
#include <optional>

#include "num_text.h"
#include "query.h"

namespace maskcheck {

namespace {

constexpr int kStbOperationSummary = 128;  // bit 7
constexpr int kStbEventSummary = 32;       // bit 5
constexpr int kEsrDeviceError = 8;         // bit 3
constexpr int kEsrExecutionError = 16;     // bit 4
constexpr std::size_t kStatusBufferSize = 10;
constexpr int kPollSleepMs = 10;

// A status reply as a 16-bit number; no value when there is no usable
// reply or it lies outside the 16-bit range.
std::optional<std::int16_t> QueryStatus(GpibDevice& device, const char* query) {
  const std::optional<double> reply = QueryNumber(device, query, kStatusBufferSize);
  if (!reply) return std::nullopt;
  return RoundInt16(*reply);
}

// Polls "*STB?" as WaitStatus describes; `start` marks the wait's first call.
std::int16_t PollStatus(GpibDevice& device, CallMark start, std::int32_t timeout_s,
                        PollPacer& pacer) {
  const double deadline = pacer.Now() + static_cast<double>(timeout_s);

  int stb = 0;
  for (;;) {
    pacer.Pause(kPollSleepMs);
    if (device.DeadBusSince(start)) return kWaitError;  // nothing can answer
    const std::optional<std::int16_t> reply = QueryStatus(device, "*STB?");
    if (deadline < pacer.Now()) return kWaitTimeout;
    // No usable reply is an unreadable poll: polling goes on.
    if (reply && (*reply & (kStbOperationSummary | kStbEventSummary)) != 0) {
      stb = *reply;
      break;
    }
  }
  if ((stb & kStbEventSummary) == 0) return kWaitOk;

  const std::optional<std::int16_t> esr = QueryStatus(device, "*ESR?");
  if (!esr || (*esr & (kEsrDeviceError | kEsrExecutionError)) != 0) return kWaitError;
  return kWaitOk;
}

}  // namespace

std::int16_t WaitStatus(GpibDevice& device, std::int32_t timeout_s, PollPacer& pacer) {
  const CallMark start = device.Mark();
  device.Write("*SRE 160");
  return PollStatus(device, start, timeout_s, pacer);
}

std::int16_t WaitAvgEnd(GpibDevice& device, PollPacer& pacer, const std::function<void()>& start) {
  const CallMark mark = device.Mark();
  device.Write("*CLS");
  device.Write("OPR 256");
  device.Write("*SRE 160");
  if (start) start();
  return PollStatus(device, mark, 10, pacer);
}

}  // namespace maskcheck
