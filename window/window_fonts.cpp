// Font substitution for "MS Sans Serif": families of similar width first, so
// that captions fit the boxes laid out for it.
#include "window_fonts.h"

#include <QStringList>

namespace maskcheck {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(kFormFontFamily, {"Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                               "Arial", "Nimbus Sans", "Helvetica", "DejaVu Sans"});
}

namespace {

QFont SansSerif(double points) {
  QFont font(kFormFontFamily);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  return font;
}

}  // namespace

QFont FormFont() {
  return SansSerif(kFormFontPoints);
}
QFont ControlFont() {
  return SansSerif(kControlFontPoints);
}

}  // namespace maskcheck
