/*
 * Decides what kind of font source a path is. Files are told apart by suffix first and by content
 * only when the suffix settles nothing, while folders need both the right suffix and a marker file
 * inside. It also finds and checks where the font starts within a backup file.
 */
#include "document/controller/FontPathKind.h"

#include "document/TrueTypeFontManager.h"
#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace vt {

namespace {

// The suffix from the last dot on, dot included and in lower case: "A.b.UFO" gives ".ufo". A path
// ending in a slash has an empty file name in Qt and so no suffix.
QString lowerSuffix(const QString &aPath)
{
    const QString name = QFileInfo(aPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

TFontPathKind fileKind(QString &aWorkingPath)
{
    const QString suffix = lowerSuffix(aWorkingPath);
    if (TTrueTypeFontManager::IsProjectFileName(aWorkingPath))
        return TFontPathKind::Project;
    if (suffix == u".glyphs")
        return TFontPathKind::Glyphs;
    if (suffix == u".plist") {
        // "A.glyphspackage/fontinfo.plist" becomes "A.glyphspackage". The suffix must be taken
        // again from the folder; any other folder counts as a UFO.
        aWorkingPath = QFileInfo(aWorkingPath).absolutePath();
        return lowerSuffix(aWorkingPath) == u".glyphspackage" ? TFontPathKind::GlyphsPackage : TFontPathKind::UFO;
    }
    if (suffix == u".designspace")
        return TFontPathKind::Designspace;
    // Any remaining suffix, or none, is decided by the file's content, with Sfnt as the fallback.
    if (suffix != u".bak")
        return TWOFFImporter::IsWOFFFile(aWorkingPath) ? TFontPathKind::WOFF : TFontPathKind::Sfnt;
    return TFontPathKind::Backup;
}

TFontPathKind folderKind(const QString &aPath)
{
    const QDir folder(aPath);
    const QString suffix = lowerSuffix(aPath);
    TFontPathKind kind = suffix == u".ufo" && folder.exists(QStringLiteral("metainfo.plist"))
                             ? TFontPathKind::UFO
                             : TFontPathKind::UnknownFolder;
    if (suffix == u".glyphspackage" && folder.exists(QStringLiteral("fontinfo.plist")))
        kind = TFontPathKind::GlyphsPackage;
    return kind;
}

// Files are not trusted to point inside themselves.
void requireFontAt(qint64 aOffset, qint64 aSize, const QString &aFileName)
{
    constexpr qint64 kOffsetTableSize = 12;
    // Subtracting from the size avoids an overflow in the offset. A file of 100 bytes allows
    // offsets up to 88; one under 12 bytes allows none.
    if (aOffset < 0 || aOffset > aSize - kOffsetTableSize)
        throw EStreamReadError(Format(QStringLiteral("Cannot read font data from file %s."), {aFileName}));
}

} // namespace

bool TTrueTypeFontManager::IsProjectFileName(const QString &aFileName)
{
    const QString suffix = lowerSuffix(aFileName);
    // ".bck" is a project, unlike ".bak", which is a backup wrapping a font.
    return suffix == u".qzp" || suffix == u".bck";
}

TFontPathKind FontPathKind(QString &aWorkingPath)
{
    const QFileInfo info(aWorkingPath);
    if (info.isFile())
        return fileKind(aWorkingPath);
    if (info.isDir())
        return folderKind(aWorkingPath);
    return TFontPathKind::Missing;
}

qint64 BackupFontOffset(const QByteArray &aBytes, const QString &aFileName)
{
    // The offset -1 always raises, so bytes 4 to 7 are not read from a file too short to have
    // them.
    if (aBytes.size() < 8)
        requireFontAt(-1, aBytes.size(), aFileName);
    // Read as signed: the bytes 0C 00 00 00 give 12, while FF FF FF FF give -1, which the check
    // refuses.
    const qint64 offset = qint32(qFromLittleEndian<quint32>(aBytes.constData() + 4));
    requireFontAt(offset, aBytes.size(), aFileName);
    return offset;
}

} // namespace vt
