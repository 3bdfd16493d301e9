// Picking one existing folder with the toolkit's folder picker: the export
// settings' output folders and the collection wizard's destination. A chosen
// path that is no folder (a location the picker offers but the file system
// does not hold) is refused with a message, so callers only see real folders.
#pragma once

#include <QString>

class QWidget;

namespace vt {

struct TSnippetRec;
// "The selected folder is not valid. Please try again."
extern const TSnippetRec SSelectedFolderNotValid;

class TSelectFolderEx {
public:
    explicit TSelectFolderEx(QWidget *aOwner) : fOwner(aOwner) {}

    // Shows the picker with aTitle (when not empty) at aPath (when not
    // empty); true with Folder() set when the user confirms.
    bool SelectSingleDirectory(const QString &aPath, const QString &aTitle);
    const QString &Folder() const { return fFolder; }

private:
    QWidget *fOwner;
    QString fFolder;
};

// Starts at aFolder; on cancel false with aFolder unchanged. Otherwise aFolder
// takes the chosen path, and a path that is no existing folder shows the error
// above and gives false.
bool SelectExistingFolder(QWidget *aOwner, QString &aFolder, const QString &aTitle);

} // namespace vt
