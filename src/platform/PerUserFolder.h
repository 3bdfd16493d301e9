// The per-user folder in which the program's instances keep their locks and
// local sockets. Whoever can write into it can stop or fool the program, so
// only a folder that belongs to the user and that nobody else may enter is
// used: $XDG_RUNTIME_DIR when it is such a folder, else
// "<temp>/veltrane-<uid>" (or, when another user got there first, the first
// free or private one of "<temp>/veltrane-<uid>.1" to ".8"), else a fresh
// folder with a random name. The choice is made once per runtime setting and
// explained on the standard error output when it is not the first candidate.
#pragma once

#include <QString>

namespace vt {

// The folder to use; empty only when not even a fresh private folder could be
// made (then no lock and no socket can be had).
QString PerUserRuntimeFolder();

// The system's temporary folder, "/tmp" when $TMPDIR names none.
QString SystemTempFolder();

// Whether aPath is a folder (not a link to one) that belongs to the calling
// user, with access for the owner only (mode 0700). When aCreate is set and
// nothing exists at aPath, it is made with that mode first. aWhy tells what
// is wrong when the answer is no.
bool UsablePrivateFolder(const QString &aPath, bool aCreate, QString *aWhy = nullptr);

} // namespace vt
