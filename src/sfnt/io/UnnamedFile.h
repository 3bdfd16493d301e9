// TUnnamedFile: a file written whole before it takes its name. The bytes go
// into a file without a name in the folder of the path it is meant for
// (Linux's O_TMPFILE), so a program killed while writing, or a disk that
// fills up, leaves nothing behind; Publish links the file in under a hidden
// name and renames that over the target in one step, so a reader sees either
// the former file or the complete new one. A file system without unnamed
// files gets a hidden named file instead, removed unless it was published.
//
// Failures raise Exception with a message that names the file and the
// system's cause ("No space left on device", "Read-only file system").
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

// The file a path names once its symbolic links are followed; a path that
// is no link, or a link to a file that does not exist yet, as it comes.
// Writing there replaces the file a link names and keeps the link.
QString FollowSymbolicLinks(const QString &aPath);

// A hidden name beside aTarget, in its folder: "." + its name + "." +
// aUnique + ".tmp".
QString HiddenPathBeside(const QString &aTarget, const QString &aUnique);
// The same with a random number for aUnique, another at each call.
QString RandomHiddenPathBeside(const QString &aTarget);

class TUnnamedFile {
public:
    // A new empty file in the folder of aTarget (its links followed).
    explicit TUnnamedFile(const QString &aTarget);
    ~TUnnamedFile();
    TUnnamedFile(const TUnnamedFile &) = delete;
    TUnnamedFile &operator=(const TUnnamedFile &) = delete;

    // The path the file takes when published.
    const QString &Target() const { return fTarget; }
    // A path through which another program (the auto-hinter) reads or
    // writes the file while it has no name; valid while this object lives.
    QString AccessPath() const;

    // Replaces the file's content by aBytes.
    void Write(const QByteArray &aBytes);
    QByteArray ReadAll() const;
    // Puts the file in place under Target, replacing what is there; the
    // object lets go of it. The file takes the permissions of the file it
    // replaces, or those of an ordinary new file.
    void Publish();

private:
    [[noreturn]] void raise(const char *aWhat, int aError) const;

    QString fTarget;
    int fHandle = -1;
    // Only where unnamed files are not supported: the hidden file's path.
    QString fNamedPath;
};

} // namespace vt
