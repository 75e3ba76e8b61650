// gpibsim_transmitter_configure through dlopen of libgpib-sim.so: the
// version handshake, refused values, the occupied width it reports, and a
// mistuned analyzer that sees the transmitter where the call put it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "sim/driver/gpibsim_transmitter.h"

namespace {

using Configure = int (*)(gpibsim_transmitter*);
using Dev = int (*)(int, int, int, int, int, int);
using Wrt = int (*)(int, const void*, long);
using Rd = int (*)(int, void*, long);

class TransmitterApi : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("GPIBSIM_SPEED", "1000", 1);
    handle_ = dlopen(GPIBSIM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    configure_ = reinterpret_cast<Configure>(
        dlvsym(handle_, GPIBSIM_TRANSMITTER_SYMBOL, "GPIB_DUMMY_VERSION"));
    ASSERT_NE(configure_, nullptr);
  }
  void TearDown() override {
    if (handle_ != nullptr) dlclose(handle_);
  }
  template <typename F>
  F Call(const char* name) {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  // One query to the analyzer at address 8.
  std::string Query(int ud, const std::string& message) {
    Call<Wrt>("ibwrt")(ud, message.data(), static_cast<long>(message.size()));
    char buf[64] = {};
    Call<Rd>("ibrd")(ud, buf, sizeof buf - 1);
    return buf;
  }

  void* handle_ = nullptr;
  Configure configure_ = nullptr;
};

gpibsim_transmitter Config(int profile, int signal, double centre, double bw) {
  gpibsim_transmitter t;
  std::memset(&t, 0, sizeof t);
  t.version = GPIBSIM_TRANSMITTER_VERSION;
  t.profile = profile;
  t.signal = signal;
  t.center_hz = centre;
  t.bandwidth_hz = bw;
  t.power_dbm = NAN;
  return t;
}

TEST_F(TransmitterApi, RefusesWhatItCannotTake) {
  EXPECT_EQ(configure_(nullptr), -1);
  gpibsim_transmitter t = Config(GPIBSIM_TX_COMPLIANT, GPIBSIM_SIGNAL_HE, 0, 80e6);
  t.version = 0;
  EXPECT_EQ(configure_(&t), -1);
  struct Case {
    int profile, signal;
    double centre, bw, dbm;
  };
  for (const Case& c :
       {Case{7, GPIBSIM_SIGNAL_HE, 0, 80e6, NAN}, Case{GPIBSIM_TX_FAILING, 9, 0, 80e6, NAN},
        Case{GPIBSIM_TX_FAILING, GPIBSIM_SIGNAL_HT, 0, 320e6, NAN},
        Case{GPIBSIM_TX_FAILING, GPIBSIM_SIGNAL_OFDM, 0, 40e6, NAN},
        Case{GPIBSIM_TX_FAILING, GPIBSIM_SIGNAL_HE, 30e9, 80e6, NAN},
        Case{GPIBSIM_TX_FAILING, GPIBSIM_SIGNAL_HE, 0, 80e6, 60}}) {
    gpibsim_transmitter bad = Config(c.profile, c.signal, c.centre, c.bw);
    bad.power_dbm = c.dbm;
    EXPECT_EQ(configure_(&bad), -2) << c.profile << " " << c.signal << " " << c.bw;
  }
}

TEST_F(TransmitterApi, ReportsTheOccupiedWidth) {
  struct Case {
    int signal;
    double bw, occupied;
  };
  for (const Case& c :
       {Case{GPIBSIM_SIGNAL_OFDM, 20e6, 16.5625e6}, Case{GPIBSIM_SIGNAL_HT, 80e6, 76.5625e6},
        Case{GPIBSIM_SIGNAL_HE, 160e6, 158.203125e6},
        Case{GPIBSIM_SIGNAL_HE, 320e6, 318.203125e6}}) {
    gpibsim_transmitter t = Config(GPIBSIM_TX_COMPLIANT, c.signal, 5500e6, c.bw);
    ASSERT_EQ(configure_(&t), 0);
    EXPECT_EQ(t.version, 1u);
    EXPECT_NEAR(t.occupied_hz, c.occupied, 1.0) << c.bw;
  }
}

// The transmitter at 5200 MHz, the analyzer at 5180: the marker finds the
// peak 20 MHz above the centre.
TEST_F(TransmitterApi, AnalyzerSeesTheTransmitterWhereTheCallPutIt) {
  gpibsim_transmitter t = Config(GPIBSIM_TX_COMPLIANT, GPIBSIM_SIGNAL_OFDM, 5200e6, 20e6);
  ASSERT_EQ(configure_(&t), 0);
  const int ud = Call<Dev>("ibdev")(0, 8, 0, 13, 1, 0);
  ASSERT_GE(ud, 0);
  const std::string setup = "IP;SI;CF 5180MZ;SP 80MZ;AT 30DB;RB 100KZ;VB 30KZ;SW 0.1SC";
  Call<Wrt>("ibwrt")(ud, setup.data(), static_cast<long>(setup.size()));
  const double at_centre = std::stod(Query(ud, "TS;ML?"));
  const double peak = std::stod(Query(ud, "PS;ML?"));
  EXPECT_GT(peak - at_centre, 20.0);
  EXPECT_GT(peak, -12.0);
}

}  // namespace
