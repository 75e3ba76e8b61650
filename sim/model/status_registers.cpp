// IEEE 488.2 status byte and its summaries.
#include "sim/model/status_registers.h"

namespace gpibsim {

StatusRegisters::StatusRegisters() = default;

int StatusRegisters::ReadAndClearEsr() {
  const int value = esr_;
  esr_ = 0;
  return value;
}

void StatusRegisters::Clear() {
  esr_ = 0;
  operation_ = 0;
}

int StatusRegisters::StatusByte(bool message_available) const {
  int stb = 0;
  if (message_available) stb |= kStbMav;
  if ((esr_ & ese_) != 0) stb |= kStbEsb;
  if ((operation_ & operation_enable_) != 0) stb |= kStbOper;
  if ((stb & sre_) != 0) stb |= kStbMss;
  return stb;
}

}  // namespace gpibsim
