// TStagedFolder: a folder written whole before it takes the place of the one
// it replaces. The files go into a hidden folder beside the target, on the
// same file system; Publish moves the former folder aside, the new one in
// and deletes the former one, and puts the former one back when the new one
// cannot move in. A staged folder that is never published goes with its
// content, so a write that fails part-way (a disk that fills up) or an
// abort leaves the former folder as it was.
//
// A folder cannot be renamed over another that holds files: between the two
// renames nothing stands under the target's name, and a program killed just
// then leaves the former folder under its hidden name.
//
// Failures raise EUFOException with a message that names the folder and the
// system's cause ("No space left on device").
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

class TStagedFolder {
public:
    // A new empty folder beside aTarget (its links followed); the folders
    // above it are made when missing.
    explicit TStagedFolder(const QString &aTarget);
    ~TStagedFolder();
    TStagedFolder(const TStagedFolder &) = delete;
    TStagedFolder &operator=(const TStagedFolder &) = delete;

    // The path the folder takes when published.
    const QString &Target() const { return fTarget; }
    // Where the files are written meanwhile.
    const QString &Path() const { return fPath; }

    // Puts the folder in place under Target, replacing what is there; its
    // content reaches the disk first. The folder takes the permissions of
    // the folder it replaces.
    void Publish();

private:
    [[noreturn]] void raise(const char *aWhat, const QString &aFolder, int aError) const;

    QString fTarget;
    QString fPath;
    bool fPublished = false;
};

// Lines as UTF-8 without byte-order mark, CR LF between them and no line
// break after the last, in a new file at aPath; a failure names aShown, the
// path the file will have once its folder is published.
void SaveLinesUTF8(const QStringList &aLines, const QString &aPath, const QString &aShown);

} // namespace vt
