// The adapter's command set as the Prologix GPIB-USB manual describes it for
// controller mode (AR488 takes the same commands).
#include "sim/adapter/adapter_protocol.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace gpibsim {
namespace {

constexpr char kEsc = 27;

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A whole decimal number within [lo, hi].
std::optional<int> Number(const std::string& word, int lo, int hi) {
  if (word.empty() || word.size() > 6) return std::nullopt;
  for (char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  const int value = std::atoi(word.c_str());
  if (value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

AdapterProtocol::AdapterProtocol(GpibTarget& target, Output output, AdapterBehaviour behaviour)
    : target_(target), output_(std::move(output)), behaviour_(std::move(behaviour)) {
  PowerOn();
}

void AdapterProtocol::PowerOn() {
  Defaults();
  savecfg_ = behaviour_.savecfg_default;
  eot_enable_ = behaviour_.eot_enable;
  eot_char_ = behaviour_.eot_char;
  ResetLine();
}

void AdapterProtocol::Record(const std::string& line) {
  if (recorder_) recorder_(line);
}

void AdapterProtocol::SettingChanged() {
  // A Prologix with savecfg on keeps each change for its next power-on.
  if (behaviour_.savecfg_is_flag && savecfg_) {
    ++eeprom_writes_;
    Record("<eeprom write>");
  }
}

void AdapterProtocol::Defaults() {
  mode_ = 1;
  addr_ = 0;
  sad_ = 0;
  auto_read_ = false;
  eoi_ = true;
  eos_ = 0;
  eot_enable_ = false;
  eot_char_ = 0;
  read_tmo_ms_ = 500;
  session_stale_ = true;
}

void AdapterProtocol::ResetLine() {
  line_.clear();
  if (line_.capacity() > behaviour_.max_line) line_.shrink_to_fit();
  escape_ = false;
  lead_plus_ = 0;
  overlong_ = false;
}

void AdapterProtocol::Feed(std::string_view bytes) {
  for (char c : bytes) {
    if (line_.size() >= behaviour_.max_line && c != '\r' && c != '\n') {
      // More than the adapter's buffer holds: the line is lost.
      overlong_ = true;
      escape_ = false;
      continue;
    }
    if (escape_) {
      escape_ = false;
      line_ += c;
    } else if (c == kEsc) {
      escape_ = true;
    } else if (c == '\r' || c == '\n') {
      EndLine();
      if (drop_requested_) return;  // the rest is lost with the connection
    } else {
      if (c == '+' && lead_plus_ == line_.size() && lead_plus_ < 2) ++lead_plus_;
      line_ += c;
    }
  }
}

void AdapterProtocol::EndLine() {
  if (overlong_) {
    ResetLine();
    Record("<line too long>");
    return;
  }
  std::string line = line_;
  const bool command = lead_plus_ == 2;
  ResetLine();
  if (line.empty()) return;  // CR LF ends one line, not two
  Record(line);
  if (command) {
    Command(std::string_view(line).substr(2));
  } else {
    Data(std::move(line));
  }
}

void AdapterProtocol::Reply(const std::string& line) {
  output_(line + "\r\n");
}

void AdapterProtocol::EnsureSession() {
  if (!session_stale_) return;
  target_.Select(addr_, sad_, read_tmo_ms_);
  session_stale_ = false;
}

void AdapterProtocol::Data(std::string data) {
  if (mode_ != 1) return;  // device mode: nobody addressed this adapter to talk
  static constexpr const char* kTerminators[] = {"\r\n", "\r", "\n", ""};
  if (!behaviour_.vanish_at.empty() && data == behaviour_.vanish_at) target_.SwitchOff();
  if (!behaviour_.drop_at.empty() && data == behaviour_.drop_at) {
    behaviour_.drop_at.clear();
    drop_requested_ = true;
    return;  // the message is lost with the connection
  }
  if (!behaviour_.late_query.empty() && data == behaviour_.late_query) {
    late_pending_ = true;
    behaviour_.late_query.clear();  // the first one only
  }
  data += kTerminators[eos_];
  EnsureSession();
  target_.Send(data);
  if (auto_read_) Read(true, std::nullopt);
}

void AdapterProtocol::Read(bool to_eoi, std::optional<unsigned char> until) {
  EnsureSession();
  if (late_pending_) {
    late_pending_ = false;
    if (sleeper_) sleeper_(behaviour_.late_ms / 1000.0);
  }
  for (;;) {
    GpibTarget::Chunk chunk = target_.Receive(until ? 1 : 4096);
    bool stop = chunk.timed_out || (to_eoi && chunk.end);
    if (until && !chunk.bytes.empty() && static_cast<unsigned char>(chunk.bytes.back()) == *until) {
      stop = true;
    }
    const std::size_t piece = behaviour_.reply_piece;
    for (std::size_t at = 0; piece != 0 && at < chunk.bytes.size(); at += piece) {
      // One piece of the reply a moment after the other, as over USB.
      std::string part = chunk.bytes.substr(at, piece);
      if (eot_enable_ && chunk.end && at + piece >= chunk.bytes.size()) {
        part += static_cast<char>(eot_char_);
      }
      output_(part);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (piece != 0) chunk.bytes.clear();
    if (chunk.end && eot_enable_ && piece == 0) chunk.bytes += static_cast<char>(eot_char_);
    if (!chunk.bytes.empty()) output_(chunk.bytes);
    if (stop || (until && chunk.end)) return;
  }
}

void AdapterProtocol::Command(std::string_view text) {
  const std::vector<std::string> w = Words(text);
  if (w.empty()) return;
  const std::string& name = w[0];
  const bool query = w.size() == 1;
  for (const std::string& refused : behaviour_.unrecognized) {
    if (name == refused) {
      Reply("Unrecognized command");
      return;
    }
  }
  auto flag = [&](bool& value) {
    if (query) {
      Reply(value ? "1" : "0");
    } else if (const auto n = Number(w[1], 0, 1)) {
      value = *n == 1;
      SettingChanged();
    }
  };
  auto number = [&](int& value, int lo, int hi) {
    if (query) {
      Reply(std::to_string(value));
    } else if (const auto n = Number(w[1], lo, hi)) {
      value = *n;
      SettingChanged();
    }
  };

  if (name == "addr") {
    if (query) {
      Reply(sad_ != 0 ? std::to_string(addr_) + " " + std::to_string(sad_) : std::to_string(addr_));
      return;
    }
    const auto pad = Number(w[1], 0, 30);
    const auto sad = w.size() > 2 ? Number(w[2], 96, 126) : std::optional<int>(0);
    if (!pad || !sad) return;
    addr_ = *pad;
    sad_ = *sad;
    session_stale_ = true;  // a new device session, as a driver's ibdev
    SettingChanged();
  } else if (name == "auto") {
    flag(auto_read_);
  } else if (name == "clr") {
    EnsureSession();
    target_.DeviceClear();
  } else if (name == "eoi") {
    flag(eoi_);
  } else if (name == "eos") {
    number(eos_, 0, 3);
  } else if (name == "eot_enable") {
    flag(eot_enable_);
  } else if (name == "eot_char") {
    number(eot_char_, 0, 255);
  } else if (name == "mode") {
    number(mode_, 0, 1);
  } else if (name == "read") {
    if (mode_ != 1) return;
    if (query) {
      Read(false, std::nullopt);
    } else if (w[1] == "eoi") {
      Read(true, std::nullopt);
    } else if (const auto c = Number(w[1], 0, 255)) {
      Read(false, static_cast<unsigned char>(*c));
    }
  } else if (name == "read_tmo_ms") {
    const int before = read_tmo_ms_;
    number(read_tmo_ms_, 1, 3000);
    if (read_tmo_ms_ != before) session_stale_ = true;
  } else if (name == "spoll") {
    if (mode_ != 1) return;
    EnsureSession();
    std::optional<int> pad = addr_;
    std::optional<int> sad = sad_;
    if (w.size() > 1) pad = Number(w[1], 0, 30);
    if (w.size() > 2) sad = Number(w[2], 96, 126);
    if (!pad || !sad) return;
    if (const auto stb = target_.SerialPoll(*pad, *sad)) Reply(std::to_string(*stb));
  } else if (name == "srq") {
    EnsureSession();
    Reply(target_.ServiceRequested() ? "1" : "0");
  } else if (name == "ver") {
    Reply(behaviour_.version);
  } else if (name == "savecfg") {
    if (!behaviour_.savecfg_is_flag) {
      // AR488: saves the settings now.
      ++eeprom_writes_;
      Record("<eeprom write>");
    } else if (query) {
      Reply(savecfg_ ? "1" : "0");
    } else if (const auto n = Number(w[1], 0, 1)) {
      savecfg_ = *n == 1;
      if (savecfg_) SettingChanged();
    }
  } else if (name == "rst") {
    Defaults();
  } else if (name == "help") {
    Reply(
        "++addr ++auto ++clr ++eoi ++eos ++eot_enable ++eot_char ++ifc ++llo ++loc ++mode "
        "++read ++read_tmo_ms ++rst ++savecfg ++spoll ++srq ++trg ++ver ++help");
  } else if (name == "ifc" || name == "llo" || name == "loc" || name == "trg" || name == "status" ||
             name == "lon") {
    // Bus management the simulated analyzer has no use for.
  } else {
    Reply("Unrecognized command");
  }
}

}  // namespace gpibsim
