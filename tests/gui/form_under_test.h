// A main window over an in-process driver, and lookup of its controls by
// their object names.
#pragma once

#include <QWidget>

#include "bus/gpib_device.h"
#include "gui/form1.h"
#include "measurement/clock.h"
#include "support/recording_driver.h"

namespace maskcheck::testing {

struct FormUnderTest {
  RecordingDriver driver;
  GpibDevice device{driver};
  SystemClock clock;
  Form1 form{device, clock};

  // The control named `name`, or null.
  template <class Widget = QWidget>
  Widget* Find(const QString& name) {
    return form.findChild<Widget*>(name);
  }
};

}  // namespace maskcheck::testing
