// The installer a verified download left for the next start, and the check
// of a downloaded file against the digest the server gave for it.
#pragma once

#include <QString>

namespace vt {

class TUpdateRegistry;

// "Okay!" and true when the file's MD5 digest equals aExpected (either case);
// else false with "File not found: <file>", "Expected <digest> but has
// <digest>" or "Error: <reason>".
bool VerifyInstaller(const QString &aFileName, const QString &aExpected, QString &aMessage);

struct TPendingUpdate {
    QString Signature;
    QString Version;
    QString Path;
    QString Edition;
};

// True when the registry names a verified installer of a version newer than
// aRunningVersion for this edition; otherwise the record is forgotten.
bool FindPendingUpdate(TUpdateRegistry &aRegistry, const QString &aRunningVersion, TPendingUpdate &aUpdate);

} // namespace vt
