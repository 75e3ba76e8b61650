// The simulated screen at start-up: the driver's snapshot call, and the
// check that the picture file is none of the run's other files.
#pragma once

#include <QString>
#include <QStringList>

#include "bus/driver_library.h"
#include "screen/screen_picture.h"

namespace maskcheck {

// The driver's snapshot call, or null when it has none (a real driver).
ScreenSnapshotFn FindScreenSnapshot(const DriverLibrary& driver);

// Why `screenshot` must not be written: it names the same file as one of
// `others` (the driver library, the bus trace, the results file, the
// adapter's port). Empty when it names none of them.
QString ScreenshotFileClash(const QString& screenshot, const QStringList& others);

}  // namespace maskcheck
