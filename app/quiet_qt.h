// Qt's own warnings that mean nothing to a batch run's reader: the offscreen
// platform complains of a missing XDG_RUNTIME_DIR, which a test station's
// job or a cron run never has.
#pragma once

namespace maskcheck {

// Drops Qt's "XDG_RUNTIME_DIR not set" warning; every other message goes
// where it went before.
void QuietRuntimeDirWarning();

}  // namespace maskcheck
