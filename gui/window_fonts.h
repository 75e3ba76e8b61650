// The window's fonts: "MS Sans Serif" at 8.25 pt for the controls and 12 pt
// for the window and the Start button, with close sans-serif stand-ins where
// that family is not installed.
#pragma once

#include <QFont>

namespace maskcheck {

inline constexpr const char* kFormFontFamily = "MS Sans Serif";
inline constexpr double kFormFontPoints = 12.0;
inline constexpr double kControlFontPoints = 8.25;

// Registers the stand-ins with Qt's font substitution (once is enough;
// repeating it does no harm).
void InstallFontSubstitutes();

QFont FormFont();
QFont ControlFont();

}  // namespace maskcheck
