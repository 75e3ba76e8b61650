// Calls that wait (a read time-out, a hold-off, ibwait) let other threads'
// calls through meanwhile, on the real clock; ibwait wakes as soon as
// another thread's call makes its condition true.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {
namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class BusThreads : public ::testing::Test {
 protected:
  int Open(int tmo) { return bus_.Ibdev(0, 8, 0, tmo, 1, 0, st_); }
  void Write(int ud, const std::string& m) {
    bus_.Ibwrt(ud, m.data(), static_cast<long>(m.size()), st_);
  }

  SteadySimClock clock_;
  SimBus bus_{clock_, [](const char*) -> const char* { return nullptr; }};
  CallStatus st_;
};

TEST_F(BusThreads, AReadTimeoutAndAHoldOffBlockNobodyElse) {
  const int reader = Open(10);  // 300 ms
  const int writer = Open(13);
  const int poller = Open(13);
  Write(writer, "SI");
  Write(writer, "SW 400MS");
  Write(writer, "TS");
  CallStatus read_status, write_status;
  std::thread read([&] {
    char buf[8];
    bus_.Ibrd(reader, buf, sizeof buf, read_status);  // nothing to read: waits 300 ms
  });
  std::thread held([&] { bus_.Ibwrt(writer, "PS", 2, write_status); });  // waits for the sweep
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  CallStatus st;
  short listen = 0;
  char stb = -1;
  bus_.Ibln(kBoardDescriptor, 8, 0, &listen, st);
  bus_.Ibrsp(poller, &stb, st);
  EXPECT_LT(SecondsSince(start), 0.1) << "answered while the others wait";
  EXPECT_EQ(listen, 1);
  EXPECT_EQ(st.ibsta, kCmpl);
  read.join();
  held.join();
  EXPECT_EQ(read_status.ibsta, kErr | kTimo | kCmpl);
  EXPECT_EQ(write_status.ibsta, kCmpl | kEnd);
}

TEST_F(BusThreads, WaitWakesWhenAnotherThreadRaisesService) {
  const int ud = Open(13);  // 10 s
  Write(ud, "*CLS");
  Write(ud, "*SRE 16");
  CallStatus wait_status;
  const auto start = std::chrono::steady_clock::now();
  std::thread waiter([&] { bus_.Ibwait(ud, kTimo | kRqs, wait_status); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Write(ud, "*ESE?");  // a reply: MAV asks for service
  waiter.join();
  EXPECT_EQ(wait_status.ibsta & ~kEnd, kCmpl | kRqs);
  EXPECT_LT(SecondsSince(start), 2.0) << "well before the 10 s time-out";
}

}  // namespace
}  // namespace gpibsim
