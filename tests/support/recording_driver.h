// An in-process GPIB driver that answers every call with success and
// records it, so that window tests can tell whether anything reached the bus.
#pragma once

#include <string>
#include <vector>

#include "bus/gpib_driver.h"
#include "bus/gpib_status.h"

namespace maskcheck::testing {

class RecordingDriver final : public GpibDriver {
 public:
  int Ibdev(int, int, int, int, int, int) override {
    Record("ibdev", 0);
    return 1;  // the descriptor
  }
  int Ibwrt(int, const void* data, long count) override {
    return Record(
        "ibwrt " + std::string(static_cast<const char*>(data), static_cast<std::size_t>(count)),
        count);
  }
  int Ibrd(int, void*, long) override { return Record("ibrd", 0); }
  int Ibonl(int ud, int) override { return Record("ibonl " + std::to_string(ud), 0); }
  GpibStatus ThreadStatus() override { return GpibStatus{kIbstaCmpl, 0, count_}; }
  int RegisterThread() override { return 0; }
  int UnregisterThread() override { return 0; }

  std::vector<std::string> calls;

 private:
  int Record(std::string call, long count) {
    calls.push_back(std::move(call));
    count_ = count;
    return kIbstaCmpl;
  }
  long count_ = 0;
};

}  // namespace maskcheck::testing
