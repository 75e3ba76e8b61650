// The NI-488.2 calls over a Prologix-style GPIB adapter (Prologix GPIB-USB and
// GPIB-ETHERNET, AR488): the adapter is the controller, the `++` commands set
// it up, device messages go as escaped lines and replies come back raw.
#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bus/adapter_port.h"
#include "bus/fd_link.h"
#include "bus/gpib_driver.h"
#include "bus/gpib_status.h"

namespace maskcheck {

// The port cannot be opened (busy: "port busy"), or nothing answers like an
// adapter there. what() names the port.
class AdapterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct AdapterTiming {
  // Bound of opening the port and of each answer to a "++" command.
  std::chrono::milliseconds answer_wait{2000};
  // A serial adapter may reset when its port opens (AR488 on an Arduino):
  // "++ver" is tried again for this long.
  std::chrono::milliseconds boot_wait{4000};
  std::chrono::milliseconds retry_interval{250};
  // Quiet on the link after a reply's last byte that ends the reply: the
  // adapter has stopped sending after the analyzer's END. Longer than the
  // latency of a USB serial converter (16 ms).
  std::chrono::milliseconds reply_gap{25};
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

// A reply to "++ver" that an adapter gives: one line of printable text,
// not the command echoed back.
bool IsAdapterVersionLine(std::string_view line);
// A Prologix adapter (it keeps its settings in EEPROM unless told not to
// with "++savecfg 0"; on AR488 that command itself writes the EEPROM).
bool IsPrologixVersion(std::string_view line);

class PrologixDriver final : public GpibDriver {
 public:
  // Opens `port` (see ParseAdapterPort) and checks that an adapter answers
  // "++ver". Throws AdapterError.
  static std::unique_ptr<PrologixDriver> Connect(const std::string& port,
                                                 AdapterTiming timing = {});

  // The adapter's answer to "++ver".
  const std::string& Version() const { return version_; }

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibwrt(int ud, const void* data, long count) override;
  int Ibrd(int ud, void* data, long count) override;
  // Offline of the device ends the session with "++loc"; the port stays
  // open (one owner, and no second reset of an AR488) until the driver goes.
  int Ibonl(int ud, int v) override;
  GpibStatus ThreadStatus() override;
  // An adapter has no per-thread status to register.
  int RegisterThread() override { return 0; }
  int UnregisterThread() override { return 0; }
  std::string FailureReason() override;
  void SetNoteHook(NoteHook hook) override;

 private:
  // Answers the adapter still owes, in the order it gives them.
  enum class Owed { kPoll, kVersion };

  PrologixDriver(std::string port, AdapterTiming timing);

  bool OpenLink(std::string& why);
  // "++ver" answered with a version line, tried again while an adapter
  // boots; empty when nothing answered.
  std::string AwaitVersion(std::string& echoed);
  bool Send(std::string_view line);
  // The next non-empty line from the adapter, without its CR/LF; empty when
  // none arrives before `deadline`. `crlf` tells whether it ended in CR LF.
  std::string AnswerLine(LinkClock::time_point deadline, bool* crlf = nullptr);
  // Consumes the owed answers until none is left (true) or `deadline`
  // passes; lines that are none of them are late replies.
  bool SettleOwed(LinkClock::time_point deadline);
  // A serial poll answers: something listens at the address.
  bool SomethingListens();
  // Throws away the bytes waiting from the adapter before an exchange; any
  // the program did not ask for are noted as a late reply.
  void DropWaiting();
  void Note(const std::string& text);
  LinkClock::duration Scaled(double seconds) const;
  LinkClock::duration PollWait() const;
  // One set-up command, checked with its query form.
  bool SetUp(const std::string& command, const std::string& query, const std::string& value);

  int Done(int bits, long count);
  int Fail(int iberr, int extra_bits = 0, long count = 0);
  // A failure with the driver's own reason (FailureReason).
  int FailWith(int iberr, std::string reason);
  int LinkLost(const std::string& why);
  // A call on a device that is not open.
  int NotOpen(int iberr);

  std::string port_;
  AdapterPort where_;
  AdapterTiming timing_;
  std::unique_ptr<FdLink> link_;
  std::string version_;
  bool answers_end_crlf_ = true;  // the adapter ends its own answers with CR LF
  bool device_open_ = false;
  bool listener_ = true;
  bool eoi_ = true;  // EOI goes with a write's last byte ("++eoi 1")
  LinkClock::duration bus_timeout_{};
  std::string received_;   // bytes from the adapter not yet handed out
  bool in_reply_ = false;  // the last read stopped inside a reply
  std::deque<Owed> owed_;
  bool poll_answered_ = false;  // the last owed poll got its status byte
  NoteHook note_;
  std::string closed_reason_;  // why the device is not open (a lost link, a failed set-up)
  // One call on the adapter at a time, as a driver serialises its board.
  std::mutex lock_;
};

}  // namespace maskcheck
