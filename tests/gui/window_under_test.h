// A main window over an in-process driver, and lookup of its controls by
// their object names.
#pragma once

#include <QWidget>

#include "gui/main_window.h"
#include "measurement/clock.h"
#include "session/run_session.h"
#include "support/recording_driver.h"

namespace maskcheck::testing {

struct FormUnderTest {
  RecordingDriver driver;
  SystemClock clock;
  RunSession session{driver, nullptr, nullptr, clock};
  MainWindow form{session};

  // The control named `name`, or null.
  template <class Widget = QWidget>
  Widget* Find(const QString& name) {
    return form.findChild<Widget*>(name);
  }
};

}  // namespace maskcheck::testing
