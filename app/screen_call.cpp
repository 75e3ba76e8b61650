// FindScreenSnapshot and ScreenshotFileClash.
#include "screen_call.h"

#include "program_options.h"

namespace maskcheck {

ScreenSnapshotFn FindScreenSnapshot(const DriverLibrary& driver) {
  return reinterpret_cast<ScreenSnapshotFn>(driver.OptionalSymbol(GPIBSIM_SCREEN_SYMBOL));
}

QString ScreenshotFileClash(const QString& screenshot, const QStringList& others) {
  return OutputFileClash(QStringLiteral("screenshot"), screenshot, others);
}

}  // namespace maskcheck
