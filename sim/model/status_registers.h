// IEEE 488.2 status reporting: the standard event status register (ESR) with
// its enable (ESE), the operation event register with its enable ("OPR"), the
// service request enable (SRE) and the status byte built from them.
#pragma once

#include <cstdint>

namespace gpibsim {

// ESR bits.
inline constexpr int kEsrOpc = 1;
inline constexpr int kEsrQueryError = 4;
inline constexpr int kEsrDeviceError = 8;
inline constexpr int kEsrExecutionError = 16;
inline constexpr int kEsrCommandError = 32;
inline constexpr int kEsrPowerOn = 128;

// Status byte bits.
inline constexpr int kStbMav = 16;    // message available
inline constexpr int kStbEsb = 32;    // event status summary
inline constexpr int kStbMss = 64;    // master summary status
inline constexpr int kStbOper = 128;  // operation status summary

// Operation event: the single average has ended.
inline constexpr int kOperAverageDone = 256;

inline constexpr int kDefaultEse = 60;  // query, device, execution, command errors

class StatusRegisters {
 public:
  // Power-on state: PON set, ESE 60, SRE and the operation enable 0.
  StatusRegisters();

  void RaiseEvent(int esr_bits) { esr_ |= esr_bits & 0xFF; }
  void RaiseOperation(int bits) { operation_ |= bits & 0xFFFF; }

  // "*ESR?": the register's value, then it is clear.
  int ReadAndClearEsr();
  // "*CLS": clears the event registers (not the enables).
  void Clear();

  void SetEse(int value) { ese_ = value & 0xFF; }
  void SetSre(int value) { sre_ = value & 0xBF; }  // bit 6 cannot be enabled
  void SetOperationEnable(int value) { operation_enable_ = value & 0xFFFF; }
  int Ese() const { return ese_; }
  int Sre() const { return sre_; }
  int OperationEnable() const { return operation_enable_; }
  int Esr() const { return esr_; }
  int Operation() const { return operation_; }

  // The status byte with MSS in bit 6; `message_available` is MAV.
  int StatusByte(bool message_available) const;

 private:
  int esr_ = kEsrPowerOn;
  int ese_ = kDefaultEse;
  int sre_ = 0;
  int operation_ = 0;
  int operation_enable_ = 0;
};

}  // namespace gpibsim
