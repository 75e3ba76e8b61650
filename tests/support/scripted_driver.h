// An in-process GPIB driver that plays a recorded instrument transcript:
// each write must be the next expected one (anything else is a test
// failure), and a step may carry the reply that the next read returns.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bus/gpib_driver.h"

namespace maskcheck::testing {

class FakeClock;

// What the read after a write step brings.
enum class ReadOutcome {
  kNone,      // no reply pending: the read times out
  kBytes,     // the reply bytes, with END on the last one (a reply longer
              // than the buffer: as many as fit, without END)
  kNoBytes,   // the read succeeds but brings nothing
  kErrBytes,  // the bytes arrive but the read reports ERR with read_iberr
  kNoEnd,     // the bytes arrive without END and without ERR
};

struct Step {
  std::string write;
  std::string reply;
  ReadOutcome outcome = ReadOutcome::kNone;
  bool write_fails = false;
  int write_iberr = 2;  // ENOL: nothing listens
  int read_iberr = 6;   // EABO, for kErrBytes
};

// A write with no reply; a query with its reply.
Step W(std::string write);
Step Q(std::string write, std::string reply);
Step QNoBytes(std::string write);
Step QErr(std::string write, std::string reply);
Step QTimeout(std::string write);
Step WFail(std::string write);
// The step with its write failing with ERR and `iberr`; the reply, if any,
// still waits for the next read.
Step Failing(Step step, int iberr);
// A query whose reply bytes come without END.
Step QNoEnd(std::string write, std::string reply);

// Tag for a driver that takes any write and answers no read.
struct RecordAll {};

class ScriptedDriver final : public GpibDriver {
 public:
  explicit ScriptedDriver(RecordAll) : strict_(false), clock_(nullptr) {}
  // `clock`, when given, moves on by the bus time-out on a read that times
  // out, as a real read blocks for it.
  explicit ScriptedDriver(std::vector<Step> script, FakeClock* clock = nullptr);

  int Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) override;
  int Ibwrt(int ud, const void* data, long count) override;
  int Ibrd(int ud, void* data, long count) override;
  int Ibonl(int ud, int v) override;
  GpibStatus ThreadStatus() override { return status_; }
  int RegisterThread() override { return 0; }
  // Makes ibdev fail with ERR and `iberr`, returning -1; every write to -1
  // then fails the same way (the script still names them).
  void FailOpen(int iberr) { open_iberr_ = iberr; }
  int UnregisterThread() override { return 0; }

  // Every call as one line: "ibdev 0 8 0 13 1 0", "ibwrt TS", "ibrd",
  // "ibonl 16 0".
  const std::vector<std::string>& Calls() const { return calls_; }
  // The writes alone, in order.
  std::vector<std::string> Writes() const;
  // True when every step of the script has been written.
  bool Finished() const { return !diverged_ && next_ == script_.size(); }
  std::size_t Reads() const { return reads_; }

  static constexpr int kDescriptor = 16;

 private:
  std::vector<Step> script_;
  bool strict_ = true;
  FakeClock* clock_;
  std::size_t next_ = 0;
  bool diverged_ = false;
  const Step* pending_ = nullptr;  // the step whose reply the next read gets
  std::vector<std::string> calls_;
  std::size_t reads_ = 0;
  GpibStatus status_;
  int open_iberr_ = -1;
};

}  // namespace maskcheck::testing
