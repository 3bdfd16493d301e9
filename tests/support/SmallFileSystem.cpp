/*
 * Mounts a tmpfs of limited size over a temporary folder and keeps the outcome, which decides
 * whether the destructor unmounts.
 */
#include "support/SmallFileSystem.h"

#include <QFile>

#include <sys/mount.h>
#include <unistd.h>

namespace vt::test {

TSmallFileSystem::TSmallFileSystem(int aKilobytes)
{
    const QByteArray options = "size=" + QByteArray::number(aKilobytes) + 'k';
    fMounted = ::mount("tmpfs", QFile::encodeName(fFolder.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       options.constData()) == 0;
}

TSmallFileSystem::~TSmallFileSystem()
{
    // Before the folder goes, which it takes with it.
    if (fMounted)
        ::umount2(QFile::encodeName(fFolder.path()).constData(), MNT_DETACH);
}

bool TSmallFileSystem::MakeReadOnly()
{
    // A remount replaces the flags, so those of the first mount are repeated.
    return ::mount("tmpfs", QFile::encodeName(fFolder.path()).constData(), "tmpfs",
                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
}

void TSmallFileSystem::Fill(qint64 aLeaveBytes)
{
    QFile filler(FilePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    qint64 size = 0;
    // Only whole blocks count: after 16 of them size is 65536, and leaving 4096 bytes cuts the
    // file to 61440. A request larger than size empties it.
    while (filler.write(block) == block.size())
        size += block.size();
    filler.resize(qMax<qint64>(0, size - aLeaveBytes));
}

} // namespace vt::test
