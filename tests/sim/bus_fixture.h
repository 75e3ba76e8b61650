// Test fixture: the simulated driver on a manual clock, with its own
// GPIBSIM_* variables, and short forms of the calls the tests make.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "sim/driver/gpib_bus.h"

namespace gpibsim {

class BusTest : public ::testing::Test {
 protected:
  BusTest() : vars_(std::make_shared<std::map<std::string, std::string>>()) {}

  void SetEnv(const std::string& name, const std::string& value) { (*vars_)[name] = value; }
  void UnsetEnv(const std::string& name) { vars_->erase(name); }

  SimBus& Bus() {
    if (!bus_) {
      auto vars = vars_;
      bus_ = std::make_unique<SimBus>(clock_, [vars](const char* name) -> const char* {
        const auto it = vars->find(name);
        return it == vars->end() ? nullptr : it->second.c_str();
      });
    }
    return *bus_;
  }

  int Open(int pad = 8, int tmo = 13) { return Bus().Ibdev(0, pad, 0, tmo, 1, 0, st_); }
  int Write(int ud, const std::string& text) {
    return Bus().Ibwrt(ud, text.data(), static_cast<long>(text.size()), st_);
  }
  std::string Read(int ud, long count) {
    std::string buf(static_cast<std::size_t>(count), '#');
    Bus().Ibrd(ud, buf.data(), count, st_);
    return buf.substr(0, static_cast<std::size_t>(st_.ibcnt));
  }

  ManualSimClock clock_;
  std::shared_ptr<std::map<std::string, std::string>> vars_;
  std::unique_ptr<SimBus> bus_;
  CallStatus st_;
};

}  // namespace gpibsim
