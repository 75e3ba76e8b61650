// The host side of a Prologix-style GPIB adapter in controller mode: lines
// from the host with ESC escapes, "++" commands, device messages passed on
// to whatever stands on the bus behind it (a GpibTarget) and the device's
// replies passed back raw.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace gpibsim {

// The bus behind the adapter, with the one device it talks to.
class GpibTarget {
 public:
  struct Chunk {
    std::string bytes;
    bool end = false;        // the last byte came with EOI
    bool timed_out = false;  // the device talked no (more) within the read time-out
  };

  virtual ~GpibTarget() = default;
  // A new session with the device at `pad`/`sad` (sad 0: none), reads
  // timing out after `read_timeout_ms`.
  virtual void Select(int pad, int sad, int read_timeout_ms) = 0;
  // One device message.
  virtual void Send(std::string_view data) = 0;
  // Up to `max` bytes of what the device talks.
  virtual Chunk Receive(std::size_t max) = 0;
  // The status byte of the device at `pad`/`sad`; none when nothing answers
  // within the read time-out.
  virtual std::optional<int> SerialPoll(int pad, int sad) = 0;
  virtual void DeviceClear() = 0;
  // The SRQ line.
  virtual bool ServiceRequested() = 0;
};

class AdapterProtocol {
 public:
  using Output = std::function<void(std::string_view bytes)>;

  static constexpr const char* kVersion = "GPIB adapter simulator (Prologix protocol) version 1.0";

  AdapterProtocol(GpibTarget& target, Output output);

  // Bytes from the host, in any pieces.
  void Feed(std::string_view bytes);
  // A new host connection: a half line from before is dropped.
  void ResetLine();

 private:
  void EndLine();
  void Command(std::string_view text);
  void Data(std::string data);
  // `++read`: until EOI, until the byte `until`, or (neither) until time-out.
  void Read(bool to_eoi, std::optional<unsigned char> until);
  void Reply(const std::string& line);
  void EnsureSession();
  void Defaults();

  GpibTarget& target_;
  Output output_;
  std::string line_;
  bool escape_ = false;
  std::size_t lead_plus_ = 0;  // unescaped '+' at the start of the line

  int mode_ = 1;
  int addr_ = 0;
  int sad_ = 0;
  bool auto_read_ = false;
  bool eoi_ = true;
  int eos_ = 0;
  bool eot_enable_ = false;
  int eot_char_ = 0;
  int read_tmo_ms_ = 500;
  bool session_stale_ = true;
};

}  // namespace gpibsim
