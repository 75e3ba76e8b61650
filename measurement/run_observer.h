// The events of a run, told to every observer in the order they were
// added: the results recorder, the batch run's progress and tally, the
// simulated screen. Each event has an empty default, so an observer takes
// only the ones it needs.
#pragma once

#include <vector>

#include "pass_outcome.h"

namespace maskcheck {

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void RunStarted() {}
  // As pass `pass` of `passes` starts, before any of its bus calls.
  virtual void PassStarted(int /*pass*/, int /*passes*/) {}
  // After every bus call of the run (its setup and closing included), once
  // the call has ended: the simulated screen follows the analyzer here.
  virtual void BusCallEnded() {}
  // Once the pass's verdict line is logged.
  virtual void PassEnded(const PassOutcome& /*outcome*/) {}
  // After the closing commands and the offline calls.
  virtual void RunEnded() {}
};

// A list of observers, not owned; each must outlive the runs it watches.
class RunObservers {
 public:
  void Add(RunObserver& observer) { list_.push_back(&observer); }
  void Remove(RunObserver& observer) { std::erase(list_, &observer); }
  void AddAll(const RunObservers& others) {
    list_.insert(list_.end(), others.list_.begin(), others.list_.end());
  }

  void RunStarted() const {
    for (RunObserver* o : list_) o->RunStarted();
  }
  void PassStarted(int pass, int passes) const {
    for (RunObserver* o : list_) o->PassStarted(pass, passes);
  }
  void BusCallEnded() const {
    for (RunObserver* o : list_) o->BusCallEnded();
  }
  void PassEnded(const PassOutcome& outcome) const {
    for (RunObserver* o : list_) o->PassEnded(outcome);
  }
  void RunEnded() const {
    for (RunObserver* o : list_) o->RunEnded();
  }

 private:
  std::vector<RunObserver*> list_;
};

}  // namespace maskcheck
