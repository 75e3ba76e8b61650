// The gpib-adapter-sim program as a child process of a test, with the port
// it serves (its first line of output).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace maskcheck::testing {

struct Emulator {
  Emulator(const std::vector<std::string>& args, const EnvList& env)
      : child(GPIB_ADAPTER_SIM, args, env) {
    EXPECT_TRUE(child.WaitForOut("\n", 30));
    port = child.Out().substr(0, child.Out().find('\n'));
  }
  Child child;
  std::string port;
};

}  // namespace maskcheck::testing
