// The NI-488.2 calls over a Prologix-style GPIB adapter (Prologix GPIB-USB and
// GPIB-ETHERNET, AR488): the adapter is the controller, the `++` commands set
// it up, device messages go as escaped lines and replies come back raw.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bus/adapter_port.h"
#include "bus/fd_link.h"
#include "bus/gpib_driver.h"
#include "bus/gpib_status.h"

namespace maskcheck {

// The port cannot be opened, or nothing answers like an adapter there.
// what() names the port.
class AdapterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AdapterTiming {
  // Bound of opening the port and of the answer to "++ver".
  std::chrono::milliseconds answer_wait{2000};
  // Divides the bus time-out and the wait for a serial poll (tests run the
  // emulated adapter faster than real time).
  double speed = 1.0;
};

// The adapter's own read time-out; the adapters take no more than this.
inline constexpr int kAdapterReadTimeoutMs = 3000;
// The one device descriptor this backend hands out.
inline constexpr int kAdapterDescriptor = 16;

// The data of one device message as the adapter wants it: CR, LF, ESC and
// '+' each preceded by ESC.
std::string EscapeAdapterData(std::string_view data);

class PrologixDriver final : public GpibDriver {
 public:
  // Opens `port` (see ParseAdapterPort) and checks that an adapter answers
  // "++ver". Throws AdapterError.
  static std::unique_ptr<PrologixDriver> Connect(const std::string& port,
                                                 AdapterTiming timing = {});

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibwrt(int ud, const void* data, long count) override;
  int Ibrd(int ud, void* data, long count) override;
  int Ibonl(int ud, int v) override;
  GpibStatus ThreadStatus() override;
  // An adapter has no per-thread status to register.
  int RegisterThread() override { return 0; }
  int UnregisterThread() override { return 0; }

 private:
  PrologixDriver(std::string port, AdapterTiming timing);

  bool OpenLink(std::string& why);
  bool Send(std::string_view line);
  // The next non-empty line from the adapter, without its CR/LF; empty when
  // none arrives before `deadline`.
  std::string AnswerLine(LinkClock::time_point deadline);
  // "++ver" answered before `deadline`.
  bool VersionAnswered(LinkClock::time_point deadline);
  // A serial poll answers: something listens at the address.
  bool SomethingListens();
  // Drops bytes from before the next exchange (the rest of a reply the
  // program did not read, a late answer).
  void DropStaleInput();
  LinkClock::duration Scaled(double seconds) const;

  int Done(int bits, long count);
  int Fail(int iberr, int extra_bits = 0, long count = 0);

  std::string port_;
  AdapterPort where_;
  AdapterTiming timing_;
  std::unique_ptr<FdLink> link_;
  bool device_open_ = false;
  bool listener_ = true;
  bool eoi_ = true;  // EOI goes with a write's last byte ("++eoi 1")
  LinkClock::duration bus_timeout_{};
  std::string received_;   // bytes from the adapter not yet handed out
  bool in_reply_ = false;  // the last read stopped inside a reply
  // One call on the adapter at a time, as a driver serialises its board.
  std::mutex lock_;
};

}  // namespace maskcheck
