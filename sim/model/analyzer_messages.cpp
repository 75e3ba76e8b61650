// Program messages: parsed whole, then carried out command by command. A
// "TS" holds the rest of its message until its sweep ends, so that "TS;PFJ?"
// judges the new trace as "TS" then "PFJ?" does.
#include <utility>

#include "sim/model/analyzer.h"
#include "sim/model/analyzer_commands.h"

namespace gpibsim {

namespace {

// A sweep that ends closer than this to now has ended: the bus's rounding.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

void Analyzer::Execute(std::string_view message, double now) {
  AdvanceTo(now);
  ++changes_;
  if (busy_until_ > now_ && busy_until_ - now_ < kTimeEpsilon) AdvanceTo(busy_until_);
  if (HasOutput()) {
    // A new message before the last reply was read: the reply is lost.
    output_.clear();
    output_pos_ = 0;
    status_.RaiseEvent(kEsrQueryError);
  }
  auto commands = ParseMessage(message);
  if (!commands) {
    status_.RaiseEvent(kEsrCommandError);
  } else if (!waiting_.empty() || busy_until_ > now_) {
    // A sweep is still running (only a caller that ignores the bus hold-off
    // gets here): the message waits behind it.
    for (auto& command : *commands) waiting_.push_back(std::move(command));
  } else {
    RunCommands(std::move(*commands), now_);
  }
  UpdateRequest();
}

void Analyzer::RunCommands(std::vector<Command> commands, double now) {
  for (std::size_t i = 0; i < commands.size(); ++i) {
    ExecuteCommand(*this, commands[i], now);
    if (busy_until_ > now && i + 1 < commands.size()) {
      waiting_.assign(
          std::make_move_iterator(commands.begin() + static_cast<std::ptrdiff_t>(i + 1)),
          std::make_move_iterator(commands.end()));
      break;
    }
  }
  UpdateRequest();
}

}  // namespace gpibsim
