// Cost of one write through the adapter backend, which waits for the serial
// poll behind the message (the analyzer has taken it), and of one query
// (write and read, the read ended by the adapter's silence), against the
// emulated adapter with the simulated analyzer on a pseudo-terminal and on
// 127.0.0.1.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "bus/prologix_driver.h"
#include "sim/adapter/adapter_io.h"
#include "sim/adapter/adapter_protocol.h"
#include "sim/adapter/adapter_target.h"
#include "sim/driver/gpib_bus.h"
#include "sim/model/clock.h"

namespace {

// The emulator served from a thread of the benchmark.
class Emulator {
 public:
  explicit Emulator(bool tcp)
      : bus_(clock_, [](const char*) -> const char* { return nullptr; }),
        target_(bus_, clock_),
        protocol_(target_, [this](std::string_view b) { output_(b); }) {
    std::string error;
    if (tcp) {
      int bound = 0;
      listen_fd_ = gpibsim::ListenLoopback(0, bound, error);
      port_ = "127.0.0.1:" + std::to_string(bound);
      thread_ = std::thread([this] { gpibsim::ServeTcp(listen_fd_, &protocol_, output_, stop_); });
    } else {
      gpibsim::OpenPty(pty_, error);
      port_ = pty_.path;
      thread_ = std::thread([this] { gpibsim::ServePty(pty_, &protocol_, output_, stop_); });
    }
  }
  ~Emulator() {
    stop_.store(true);
    thread_.join();
    if (listen_fd_ >= 0) close(listen_fd_);
    if (pty_.slave >= 0) close(pty_.slave);
    if (pty_.master >= 0) close(pty_.master);
  }
  const std::string& Port() const { return port_; }

 private:
  gpibsim::SteadySimClock clock_;
  gpibsim::SimBus bus_;
  gpibsim::SimBusTarget target_;
  gpibsim::AdapterLinkOutput output_;
  gpibsim::AdapterProtocol protocol_;
  gpibsim::Pty pty_;
  int listen_fd_ = -1;
  std::string port_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void BM_AdapterWrite(benchmark::State& state) {
  Emulator emulator(state.range(0) != 0);
  auto driver = maskcheck::PrologixDriver::Connect(emulator.Port());
  const int ud = driver->Ibdev(0, 8, 0, 13, 1, 0);
  for (auto _ : state) {
    driver->Ibwrt(ud, "SI", 2);
    benchmark::DoNotOptimize(driver->ThreadStatus());
  }
  if (driver->ThreadStatus().Failed()) state.SkipWithError("the write failed");
  driver->Ibonl(ud, 0);
}
BENCHMARK(BM_AdapterWrite)->ArgName("tcp")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AdapterQuery(benchmark::State& state) {
  Emulator emulator(state.range(0) != 0);
  auto driver = maskcheck::PrologixDriver::Connect(emulator.Port());
  const int ud = driver->Ibdev(0, 8, 0, 13, 1, 0);
  char buffer[50];
  for (auto _ : state) {
    driver->Ibwrt(ud, "*STB?", 5);
    driver->Ibrd(ud, buffer, sizeof buffer);
    benchmark::DoNotOptimize(buffer);
  }
  if (driver->ThreadStatus().Failed()) state.SkipWithError("the query failed");
  driver->Ibonl(ud, 0);
}
BENCHMARK(BM_AdapterQuery)->ArgName("tcp")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
