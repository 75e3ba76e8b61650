// ScriptedDriver: plays a transcript and reports any departure from it.
#include "scripted_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "bus/gpib_status.h"
#include "fake_clock.h"

namespace maskcheck::testing {

Step W(std::string write) {
  return Step{std::move(write), "", ReadOutcome::kNone, false};
}
Step Q(std::string write, std::string reply) {
  return Step{std::move(write), std::move(reply), ReadOutcome::kBytes, false};
}
Step QNoBytes(std::string write) {
  return Step{std::move(write), "", ReadOutcome::kNoBytes, false};
}
Step QErr(std::string write, std::string reply) {
  return Step{std::move(write), std::move(reply), ReadOutcome::kErrBytes, false};
}
Step QTimeout(std::string write) {
  return W(std::move(write));
}
Step WFail(std::string write) {
  return Step{std::move(write), "", ReadOutcome::kNone, true};
}

Step Failing(Step step, int iberr) {
  step.write_fails = true;
  step.write_iberr = iberr;
  return step;
}
Step QNoEnd(std::string write, std::string reply) {
  return Step{std::move(write), std::move(reply), ReadOutcome::kNoEnd, false};
}

ScriptedDriver::ScriptedDriver(std::vector<Step> script, FakeClock* clock)
    : script_(std::move(script)), clock_(clock) {}

int ScriptedDriver::Ibdev(int board, int pad, int sad, int tmo, int eot, int eos) {
  calls_.push_back("ibdev " + std::to_string(board) + ' ' + std::to_string(pad) + ' ' +
                   std::to_string(sad) + ' ' + std::to_string(tmo) + ' ' + std::to_string(eot) +
                   ' ' + std::to_string(eos));
  if (open_iberr_ >= 0) {
    status_ = GpibStatus{kIbstaErr | kIbstaCmpl, open_iberr_, 0};
    return -1;
  }
  status_ = GpibStatus{kIbstaCmpl, 0, 0};
  return kDescriptor;
}

int ScriptedDriver::Ibwrt(int ud, const void* data, long count) {
  const std::string text(static_cast<const char*>(data), static_cast<std::size_t>(count));
  calls_.push_back("ibwrt " + text);
  EXPECT_EQ(ud, open_iberr_ >= 0 ? -1 : kDescriptor) << "write to the wrong descriptor: " << text;
  pending_ = nullptr;
  if (!strict_) {
    status_ = GpibStatus{kIbstaCmpl, 0, static_cast<long>(count)};
    return status_.ibsta;
  }
  if (diverged_ || next_ >= script_.size() || script_[next_].write != text) {
    // Report the first departure only; what follows it is noise.
    if (!diverged_) {
      ADD_FAILURE() << "write #" << next_ << ": expected \""
                    << (next_ < script_.size() ? script_[next_].write : "(end of script)")
                    << "\", got \"" << text << "\"";
    }
    diverged_ = true;
    status_ = GpibStatus{kIbstaErr | kIbstaCmpl, kEnol, 0};
    return status_.ibsta;
  }
  const Step& step = script_[next_];
  ++next_;
  pending_ = &step;
  status_ = step.write_fails ? GpibStatus{kIbstaErr | kIbstaCmpl, step.write_iberr, 0}
                             : GpibStatus{kIbstaCmpl, 0, static_cast<long>(count)};
  if (open_iberr_ >= 0) status_ = GpibStatus{kIbstaErr | kIbstaCmpl, open_iberr_, 0};
  return status_.ibsta;
}

int ScriptedDriver::Ibrd(int ud, void* data, long count) {
  calls_.push_back("ibrd");
  ++reads_;
  EXPECT_EQ(ud, kDescriptor);
  const Step* step = pending_;
  pending_ = nullptr;
  if (step == nullptr || step->outcome == ReadOutcome::kNone) {
    if (clock_ != nullptr) clock_->Advance(10.0);  // the read blocks for the bus time-out
    status_ = GpibStatus{kIbstaErr | kIbstaTimo | kIbstaCmpl, kEabo, 0};
    return status_.ibsta;
  }
  if (step->outcome == ReadOutcome::kNoBytes) {
    status_ = GpibStatus{kIbstaCmpl | kIbstaEnd, 0, 0};
    return status_.ibsta;
  }
  const long n = std::min<long>(count, static_cast<long>(step->reply.size()));
  std::memcpy(data, step->reply.data(), static_cast<std::size_t>(n));
  const bool err = step->outcome == ReadOutcome::kErrBytes;
  const bool end =
      step->outcome != ReadOutcome::kNoEnd && static_cast<std::size_t>(n) == step->reply.size();
  status_ = GpibStatus{(err ? kIbstaErr : 0) | kIbstaCmpl | (end ? kIbstaEnd : 0),
                       err ? step->read_iberr : 0, n};
  return status_.ibsta;
}

int ScriptedDriver::Ibonl(int ud, int v) {
  calls_.push_back("ibonl " + std::to_string(ud) + ' ' + std::to_string(v));
  status_ = GpibStatus{kIbstaCmpl, 0, 0};
  return status_.ibsta;
}

std::vector<std::string> ScriptedDriver::Writes() const {
  std::vector<std::string> writes;
  for (const auto& call : calls_) {
    if (call.rfind("ibwrt ", 0) == 0) writes.push_back(call.substr(6));
  }
  return writes;
}

}  // namespace maskcheck::testing
