// QuietRuntimeDirWarning through a Qt message handler.
#include "quiet_qt.h"

#include <QString>
#include <QtGlobal>

namespace maskcheck {

namespace {

QtMessageHandler previous = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("XDG_RUNTIME_DIR"))) return;
  if (previous != nullptr) previous(type, context, text);
}

}  // namespace

void QuietRuntimeDirWarning() {
  previous = qInstallMessageHandler(Filter);
}

}  // namespace maskcheck
