// The reference data files a user may edit: copied from the program's folders
// into the per-user settings folder, where the program reads them first. A
// file the user already has is never replaced.
#pragma once

#include <QStringList>

namespace vt::dialogs {

// Each listed data file, then every file of the "Transform" and "WOFFTest"
// trees, from the first of aSourceRoots that holds it into the same place
// below aTargetRoot; missing folders are made, failures skipped.
void CopyDataFilesToUserDataFolder(const QString &aTargetRoot, const QStringList &aSourceRoots);

} // namespace vt::dialogs
