// Asynchronous transfers: ibrda and ibwrta run the transfer on a thread of
// their own and return at once; ibwait with CMPL waits for it and delivers
// its status, ibstop aborts it (EABO), as linux-gpib's threads do.
#include <utility>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {

int SimBus::StartAsync(int ud, long count, bool has_data, AsyncTransfer transfer,
                       CallStatus& status) {
  Lock lock(mutex_);
  Descriptor* d = FindDevice(ud, status);
  if (d == nullptr) return status.ibsta;
  if (count < 0 || (!has_data && count > 0)) return Fail(status, kEarg);
  auto op = std::make_unique<AsyncOp>();
  AsyncOp* raw = op.get();
  async_[ud] = std::move(op);
  raw->worker = std::thread([this, ud, raw, transfer = std::move(transfer)] {
    Lock worker_lock(mutex_);
    SetAbortFlag(&raw->abort);
    if (descriptors_.count(ud) != 0) {
      descriptors_[ud].ended = false;
      const Settings settings = descriptors_[ud];
      const bool ended = transfer(worker_lock, settings, raw->result);
      if (descriptors_.count(ud) != 0) descriptors_[ud].ended = ended;
    }
    SetAbortFlag(nullptr);
    raw->done = true;
    changed_.notify_all();
  });
  status = CallStatus{0, 0, 0};  // no CMPL while the transfer runs
  return status.ibsta;
}

int SimBus::Ibrda(int ud, void* data, long count, CallStatus& status) {
  return StartAsync(
      ud, count, data != nullptr,
      [this, data, count](Lock& lock, const Settings& settings, CallStatus& result) {
        bool ended = false;
        ReadFrom(lock, settings, static_cast<char*>(data), count, result, &ended);
        return ended;
      },
      status);
}

int SimBus::Ibwrta(int ud, const void* data, long count, CallStatus& status) {
  return StartAsync(
      ud, count, data != nullptr,
      [this, data, count](Lock& lock, const Settings& settings, CallStatus& result) {
        WriteTo(lock, settings,
                std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(count)),
                settings.eot, result);
        return (result.ibsta & kEnd) != 0;
      },
      status);
}

void SimBus::FinishAsync(int ud, Lock& lock, CallStatus* delivered) {
  const auto it = async_.find(ud);
  if (it == async_.end()) return;
  std::unique_ptr<AsyncOp> op = std::move(it->second);
  async_.erase(it);
  lock.unlock();
  op->worker.join();
  lock.lock();
  if (delivered != nullptr) *delivered = op->result;
}

int SimBus::Ibstop(int ud, CallStatus& status, CallStatus* delivered) {
  Lock lock(mutex_);
  Descriptor* d = Find(ud, status);
  if (d == nullptr) return status.ibsta;
  const bool board = d->board;
  const auto it = async_.find(ud);
  if (it == async_.end()) return Ok(status, board ? kCic : 0);
  it->second->abort = true;
  changed_.notify_all();
  CallStatus done;
  FinishAsync(ud, lock, &done);
  if (delivered != nullptr) *delivered = done;
  status = CallStatus{kCmpl | (board ? kCic : 0) | (done.ibsta & kErr), done.iberr, done.ibcnt};
  return status.ibsta;
}

}  // namespace gpibsim
