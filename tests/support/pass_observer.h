// A run observer that hands each pass's start and outcome to functions, for
// tests that watch the passes of a run.
#pragma once

#include <functional>
#include <utility>

#include "measurement/run_observer.h"

namespace testing {

class PassObserver final : public maskcheck::RunObserver {
 public:
  using Told = std::function<void(const maskcheck::PassOutcome&)>;
  using Started = std::function<void(int pass, int passes)>;
  explicit PassObserver(Told told, Started started = {})
      : told_(std::move(told)), started_(std::move(started)) {}
  void PassStarted(int pass, int passes) override {
    if (started_) started_(pass, passes);
  }
  void PassEnded(const maskcheck::PassOutcome& outcome) override {
    if (told_) told_(outcome);
  }

 private:
  Told told_;
  Started started_;
};

}  // namespace testing
