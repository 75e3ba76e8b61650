// The analyzer's command set: what each mnemonic does, with its parameter
// checks (a wrong parameter type or count is a command error, a value out of
// range an execution error; neither changes anything).
#pragma once

#include "sim/model/command_parser.h"

namespace gpibsim {

class Analyzer;

void ExecuteCommand(Analyzer& analyzer, const Command& command, double now);

}  // namespace gpibsim
