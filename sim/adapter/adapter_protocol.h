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
#include <utility>
#include <vector>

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
  // The device is switched off: from now on nothing answers on the bus.
  virtual void SwitchOff() {}
};

// Which adapter is emulated, and the faults it shows.
struct AdapterBehaviour {
  // The "++ver" answer.
  std::string version = "GPIB adapter simulator (Prologix protocol) version 1.0";
  // "++savecfg": Prologix (a flag; while 1, every settings change is saved
  // to EEPROM) or AR488 (the command itself saves once).
  bool savecfg_is_flag = true;
  bool savecfg_default = true;
  // Power-on settings another tool saved: "++eot_enable 1", "++eot_char".
  bool eot_enable = false;
  int eot_char = 0;
  // Commands (without "++") answered "Unrecognized command", as an older
  // firmware does.
  std::vector<std::string> unrecognized;
  // Replies go to the host in pieces of this many bytes (0: whole), a
  // moment apart, each with the EOT character after the analyzer's END.
  std::size_t reply_piece = 0;
  // The reply to the first read after the device message `late_query`
  // comes `late_ms` (simulated milliseconds) late.
  std::string late_query;
  int late_ms = 0;
  // At the device message `vanish_at` the analyzer is switched off: that
  // message and everything after it reach nobody.
  std::string vanish_at;
  // At the device message `drop_at` the connection of a TCP host is cut,
  // as by a network failure.
  std::string drop_at;
  // Lines longer than this are a command error and are thrown away.
  std::size_t max_line = 4096;
};

class AdapterProtocol {
 public:
  using Output = std::function<void(std::string_view bytes)>;
  // Every host line as the adapter took it, and other events ("<eeprom
  // write>", "<line too long>"), for the record of a test.
  using Recorder = std::function<void(const std::string& line)>;
  // Waits simulated seconds (the late reply).
  using Sleeper = std::function<void(double seconds)>;

  static constexpr const char* kVersion = "GPIB adapter simulator (Prologix protocol) version 1.0";

  AdapterProtocol(GpibTarget& target, Output output, AdapterBehaviour behaviour = {});

  void SetRecorder(Recorder recorder) { recorder_ = std::move(recorder); }
  void SetSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }
  // The adapter's power-on (an AR488 resets when its port opens).
  void PowerOn();
  // Bytes of a line kept so far (bounded by max_line).
  std::size_t BufferedBytes() const { return line_.capacity(); }
  int EepromWrites() const { return eeprom_writes_; }
  // True once after the message `drop_at` came.
  bool TakeDropRequest() { return std::exchange(drop_requested_, false); }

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
  void Record(const std::string& line);
  void SettingChanged();

  GpibTarget& target_;
  Output output_;
  std::string line_;
  bool escape_ = false;
  std::size_t lead_plus_ = 0;  // unescaped '+' at the start of the line
  bool overlong_ = false;      // the line passed max_line: thrown away at its end
  AdapterBehaviour behaviour_;
  Recorder recorder_;
  Sleeper sleeper_;
  bool savecfg_ = true;
  int eeprom_writes_ = 0;
  bool late_pending_ = false;
  bool drop_requested_ = false;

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
