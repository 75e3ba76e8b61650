// A GPIB target for tests of the emulated adapter: records every call, and
// answers each message ending in '?' with a reply set by the test (default:
// the message back, without its terminators). Safe to drive from the
// adapter's own thread while a test thread reads the record.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/adapter/adapter_protocol.h"

namespace gpibsim::testing {

class FakeTarget final : public GpibTarget {
 public:
  void Select(int pad, int sad, int read_timeout_ms) override {
    Record("select " + std::to_string(pad) + " " + std::to_string(sad) + " " +
           std::to_string(read_timeout_ms));
  }
  void Send(std::string_view data) override {
    // The device holds the bus off meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms_.load()));
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back("send " + std::string(data));
    messages_.emplace_back(data);
    std::string body(data);
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    if (!body.empty() && body.back() == '?' && !mute_) {
      output_ = reply_ ? *reply_ : body + "\n";
    }
  }
  Chunk Receive(std::size_t max) override {
    std::unique_lock<std::mutex> guard(lock_);
    calls_.push_back("receive " + std::to_string(max));
    Chunk chunk;
    if (output_.empty()) {
      guard.unlock();
      std::this_thread::sleep_for(read_wait_);
      chunk.timed_out = true;
      return chunk;
    }
    chunk.bytes = output_.substr(0, max);
    output_.erase(0, chunk.bytes.size());
    chunk.end = output_.empty();
    return chunk;
  }
  std::optional<int> SerialPoll(int pad, int sad) override {
    Record("spoll " + std::to_string(pad) + " " + std::to_string(sad));
    if (pad != 8) return std::nullopt;
    return output_.empty() ? 0 : 16;
  }
  void DeviceClear() override {
    Record("clear");
    std::lock_guard<std::mutex> guard(lock_);
    output_.clear();
  }
  bool ServiceRequested() override { return false; }

  // The reply of every query from now on; none: the query back.
  void SetReply(std::string reply) {
    std::lock_guard<std::mutex> guard(lock_);
    reply_ = std::move(reply);
  }
  // Every message is taken only after `hold` (a sweep holding the bus).
  void HoldSends(std::chrono::milliseconds hold) { hold_ms_.store(hold.count()); }
  // Queries get no reply.
  void Mute() {
    std::lock_guard<std::mutex> guard(lock_);
    mute_ = true;
  }
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  // The bytes of each message, as the device got them.
  std::vector<std::string> Messages() {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
  }

 private:
  void Record(std::string call) {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(std::move(call));
  }

  std::mutex lock_;
  std::vector<std::string> calls_;
  std::vector<std::string> messages_;
  std::string output_;
  std::optional<std::string> reply_;
  bool mute_ = false;
  std::atomic<long long> hold_ms_{0};
  std::chrono::milliseconds read_wait_{5};
};

}  // namespace gpibsim::testing
