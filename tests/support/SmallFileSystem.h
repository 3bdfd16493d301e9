// A tmpfs of a few kilobytes mounted on a folder of its own while the object
// lives: a file system that fills up, or that is made read-only, under a
// test. Mounting needs the right to mount (root in the build containers,
// where file permissions alone refuse nothing); without it Mounted() is
// false and the test skips.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace vt::test {

class TSmallFileSystem {
public:
    explicit TSmallFileSystem(int aKilobytes);
    ~TSmallFileSystem();
    TSmallFileSystem(const TSmallFileSystem &) = delete;
    TSmallFileSystem &operator=(const TSmallFileSystem &) = delete;

    bool Mounted() const { return fMounted; }
    QString Path() const { return fFolder.path(); }
    QString FilePath(const QString &aName) const { return fFolder.filePath(aName); }
    // Mounts it again read-only.
    bool MakeReadOnly();
    // A file "filler" takes all the space but aLeaveBytes.
    void Fill(qint64 aLeaveBytes);

private:
    QTemporaryDir fFolder;
    bool fMounted = false;
};

} // namespace vt::test
