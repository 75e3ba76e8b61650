// Font substitution for "MS Sans Serif": families of similar width first, so
// that captions fit the boxes laid out for it.
#include "window_fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace maskcheck {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(kFormFontFamily, {"Microsoft Sans Serif", "Liberation Sans", "Arimo",
                                               "Arial", "Nimbus Sans", "Helvetica", "DejaVu Sans"});
}

namespace {

// DejaVu Sans, the last resort (and often the only sans-serif installed),
// runs wider than the boxes allow; narrowed a little, every caption fits.
constexpr const char* kWideFallback = "DejaVu Sans";

QFont SansSerif(double points) {
  QFont font(kFormFontFamily);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF(points);
  if (QFontInfo(font).family() == QLatin1String(kWideFallback)) {
    font.setStretch(QFont::SemiCondensed);
  }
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
