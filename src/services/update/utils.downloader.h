// Small routines of the update download: version comparison, the installer's
// architecture and the local name of a downloaded file.
#pragma once

#include <QString>

namespace vt {

// Compares the dot-separated parts pairwise as integers (-1 for a part that
// is no number) over the parts of the shorter text: 1, -1 or 0, so "1.2" and
// "1.2.5" compare equal.
int CompareVersions(const QString &aA, const QString &aB);
// True for an empty text and for "x86", the only edition the server names.
bool IsMatchingArchitecture(const QString &aArchitecture);
// The file name a download from the address is stored under: the last
// segment of the address's path, without query or fragment and made a valid
// file name; "VeltraneUpdate" when nothing usable is left (no path, "." or "..").
QString DownloadFileName(const QString &aURL);

} // namespace vt
