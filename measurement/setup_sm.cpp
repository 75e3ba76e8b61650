// SetupSM: the fixed setup command sequence, with the operator's parameter
// texts spliced in as typed.
#include "setup_sm.h"

#include <array>
#include <string>

#include "num_text.h"

namespace maskcheck {

namespace {

struct DetectorCommand {
  const char* name;
  const char* command;
};

constexpr std::array<DetectorCommand, 4> kDetectors{{
    {"Posi", "DET POS"},
    {"Normal", "DET NRM"},
    {"Sample", "DET SMP"},
    {"Average", "DET AVG"},
}};

// The ten limit-line points, lowest offset first. At the 802.11b steps two
// points share one offset.
constexpr std::array<const char*, 10> kMask11a{
    "LMTAINF -40MZ, -40DB", "LMTAINF -30MZ, -40DB", "LMTAINF -20MZ, -28DB", "LMTAINF -11MZ, -20DB",
    "LMTAINF -9MZ, 0DB",    "LMTAINF 9MZ, 0DB",     "LMTAINF 11MZ, -20DB",  "LMTAINF 20MZ, -28DB",
    "LMTAINF 30MZ, -40DB",  "LMTAINF 40MZ, -40DB",
};
constexpr std::array<const char*, 10> kMask11b{
    "LMTAINF -40MZ, -50DB", "LMTAINF -22MZ, -50DB", "LMTAINF -22MZ, -30DB", "LMTAINF -11MZ, -30DB",
    "LMTAINF -11MZ, 0DB",   "LMTAINF 11MZ, 0DB",    "LMTAINF 11MZ, -30DB",  "LMTAINF 22MZ, -30DB",
    "LMTAINF 22MZ, -50DB",  "LMTAINF 40MZ, -50DB",
};

}  // namespace

void SetupSM(const MaskSettings& s, GpibDevice& device) {
  device.Open();
  device.Write("IP");
  device.Write("SI");
  device.Write("CF " + s.CF + "MZ");
  device.Write("SP " + s.SP + "MZ");
  device.Write("RL " + s.RL + "DB");
  device.Write("AT " + s.ATT + "DB");
  device.Write("RB " + s.RBW + "KZ");
  device.Write("VB " + s.VBW + "KZ");
  device.Write("SW " + NumText(s.SweepTime) + "SC");
  for (const auto& detector : kDetectors) {
    if (s.DET == detector.name) {
      device.Write(detector.command);
      break;
    }
  }
  device.Write("LIMPOS CENT");
  device.Write("LARNG BELOW");
  device.Write(s.RefMode == RefMode::RefPeak ? "LIMAPOS ABS" : "LIMAPOS DL");
  device.Write("LMTADELF");
  device.Write("WDX 16.6MZ");
  const auto& mask = s.Standard == WlanStandard::Std11a ? kMask11a : kMask11b;
  for (const char* point : mask) device.Write(point);
}

}  // namespace maskcheck
