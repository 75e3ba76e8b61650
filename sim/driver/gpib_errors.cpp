// iberr texts: the code's name, its number and what it means, briefly.
#include "sim/driver/gpib_errors.h"

namespace gpibsim {

const char* ErrorText(int iberr) {
  switch (iberr) {
    case 0:
      return "EDVR 0: OS error";
    case 1:
      return "ECIC 1: Board not controller in charge";
    case 2:
      return "ENOL 2: No listeners";
    case 3:
      return "EADR 3: Improper addressing";
    case 4:
      return "EARG 4: Invalid argument";
    case 5:
      return "ESAC 5: Board not system controller";
    case 6:
      return "EABO 6: Operation aborted";
    case 7:
      return "ENEB 7: Non-existent board";
    case 8:
      return "EDMA 8: DMA error";
    case 10:
      return "EOIP 10: IO operation in progress";
    case 11:
      return "ECAP 11: Capability not supported";
    case 12:
      return "EFSO 12: File system error";
    case 14:
      return "EBUS 14: Bus error";
    case 15:
      return "ESTB 15: Status byte lost";
    case 16:
      return "ESRQ 16: SRQ stuck on";
    case 20:
      return "ETAB 20: Table problem";
    default:
      return "Unknown error code";
  }
}

}  // namespace gpibsim
