// The desktop's list of recently used documents: "recently-used.xbel" in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share), an XBEL file that
// file choosers, launchers and docks of every toolkit read and write. Each
// document is one bookmark holding its MIME type and, per program that used
// it, the program's name, its command and how often it used the document.
//
// The file belongs to every program of the session, so adding a document
// keeps whatever else the file holds: other documents, other programs'
// entries and anything this code does not know. A file that cannot be read
// as XBEL is left exactly as it is rather than replaced by a list holding
// only our documents. The new file replaces the old one in one rename, so a
// reader never sees half a list.
#pragma once

#include <QString>

namespace vt {

class TRecentlyUsedBookmarks {
public:
    // How the program names itself in the list, and the command the list
    // offers to open a document with it again.
    static const QString ApplicationName;
    static const QString ApplicationExec;

    // The list's path for the current environment.
    static QString FileName();
    // Marks aFileName used now by this program, adding its bookmark when the
    // list has none. False when the list was left unchanged (unreadable,
    // malformed or not writable).
    static bool Add(const QString &aFileName);
};

} // namespace vt
