/*
 * Loads a font from a path argument into a font container, either through the OpenType importer or
 * as a project. ImportPath picks the way: a collection face, WOFF, backup and plain sfnt file each
 * come down to bytes and a start offset for ImportFont, while a project is loaded by itself and
 * yields no importer. ImportFontInto prepares the naming data before that and turns library
 * exceptions into VtError. ImportFontFile adds ownership of the font, the warnings and the
 * importer or project.
 */
#include "ImportedFont.h"

#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/AppSettings.h"
#include "document/controller/FontPathKind.h"
#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QBuffer>

namespace vt::tool {

namespace {

constexpr quint32 kCollectionTag = 0x74746366; // 'ttcf'

// The offset of face N's offset table; the face's table offsets count from
// the start of the collection, as the importer expects.
qint64 FaceOffset(const QByteArray &aBytes, const QString &aPath, int aFace)
{
    TByteReader reader(aBytes);
    if (reader.ReadUInt32() != kCollectionTag)
        throw VtError(QStringLiteral("%1 is no font collection").arg(aPath));
    reader.ReadUInt32();
    const quint32 count = reader.ReadUInt32();
    // Besides the index, the complete offset list must fit into the file, so a collection with a
    // damaged count is refused even for face 0.
    if (aFace < 0 || quint32(aFace) >= count || !reader.CanRead(qint64(count) * 4))
        throw VtError(QStringLiteral("face %1 is out of range: the collection holds %2").arg(aFace).arg(count));
    reader.Skip(qint64(aFace) * 4);
    const quint32 offset = reader.ReadUInt32();
    // An offset table starts with 12 fixed bytes, which must lie within the file. The sum is made
    // in 64 bits, so a large offset cannot wrap around.
    if (qint64(offset) + 12 > aBytes.size())
        throw VtError(QStringLiteral("face %1 lies outside the file").arg(aFace));
    return offset;
}

// The warnings raised while it lives go to the list.
class TWarningsTo {
public:
    // Keeps a reference to the list, which therefore must outlive this object.
    explicit TWarningsTo(QStringList &aWarnings)
    {
        TWarningCollector::SetListener([&aWarnings](const QString &aText) { aWarnings << aText; });
    }
    // Clears the listener instead of restoring an earlier one, so these objects must not be
    // nested: the inner one would end the outer one's listening too.
    ~TWarningsTo() { TWarningCollector::SetListener({}); }
    // A copy would clear the listener when it is destroyed, while the first object is still in
    // use.
    TWarningsTo(const TWarningsTo &) = delete;
    TWarningsTo &operator=(const TWarningsTo &) = delete;
};

void LoadProject(TVeltraneProject &aProject, const QString &aPath, QStringList &aWarnings)
{
    aProject.SetFileName(aPath);
    // Collected apart so that the project's own warnings can go first. If loading throws, the
    // caller's list is left unchanged.
    QStringList collected;
    {
        const TWarningsTo listener(collected);
        aProject.LoadFromFile();
    }
    aWarnings << aProject.Warnings() << collected;
}

// The sfnt font a WOFF 1.0 or 2.0 file wraps, rebuilt as the program
// rebuilds it before it opens one.
QByteArray WrappedFont(const QString &aPath)
{
    // Goes through a memory buffer and returns its bytes, which start with the font itself; the
    // caller can therefore import from offset 0.
    TWOFFImporter woff;
    woff.LoadWOFFFromFile(aPath);
    QBuffer font;
    font.open(QIODevice::WriteOnly);
    woff.SaveTTFToStream(font);
    return font.data();
}

// aStart is where the font's offset table begins within the bytes. The naming mode is set before
// the import, which is when it is needed. Warnings go straight to the caller's list, so those
// raised before a failure are kept.
std::unique_ptr<TOpenTypeImporter> ImportFont(TFontContainer &aFont, const QByteArray &aBytes, qint64 aStart,
                                              TFixGlyphNames aFixGlyphNames, QStringList &aWarnings)
{
    auto importer = std::make_unique<TOpenTypeImporter>(aFont);
    importer->SetFixGlyphNames(aFixGlyphNames);
    const TWarningsTo listener(aWarnings);
    importer->ImportFromBytes(aBytes, aStart, TImportContext::Normal);
    return importer;
}

std::unique_ptr<TOpenTypeImporter> ImportPath(TFontContainer &aFont, TVeltraneProject &aProject,
                                              const QString &aArgument, TFixGlyphNames aFixGlyphNames,
                                              QStringList &aWarnings)
{
    // "PATH#N" names face N of a collection; a path may hold '#' itself.
    const qsizetype hash = aArgument.lastIndexOf(u'#');
    // Only a number after the last '#' makes it a face: "x.ttc#2" is face 2 of x.ttc, while
    // "a#b.ttf" is taken as a whole path because "b.ttf" is no number.
    bool isFace = false;
    const int face = hash < 0 ? 0 : aArgument.mid(hash + 1).toInt(&isFace);
    if (isFace) {
        const QString path = aArgument.left(hash);
        const QByteArray bytes = ReadWholeFile(path);
        return ImportFont(aFont, bytes, FaceOffset(bytes, path, face), aFixGlyphNames, aWarnings);
    }
    QString path = aArgument;
    switch (FontPathKind(path)) {
    // A project is loaded into aProject and not directly into aFont; the caller has to have
    // connected the two. The null result tells it that no importer was involved.
    case TFontPathKind::Project: LoadProject(aProject, path, aWarnings); return nullptr;
    case TFontPathKind::WOFF: return ImportFont(aFont, WrappedFont(path), 0, aFixGlyphNames, aWarnings);
    case TFontPathKind::Backup: {
        const QByteArray bytes = ReadWholeFile(path);
        return ImportFont(aFont, bytes, BackupFontOffset(bytes, path), aFixGlyphNames, aWarnings);
    }
    case TFontPathKind::Sfnt: return ImportFont(aFont, ReadWholeFile(path), 0, aFixGlyphNames, aWarnings);
    case TFontPathKind::Missing: throw VtError(QStringLiteral("File not found: %1").arg(path));
    case TFontPathKind::UnknownFolder:
        throw VtError(QStringLiteral("%1 cannot be identified as a font folder.").arg(path));
    default:
        throw VtError(QStringLiteral("%1 is a font source, which only \"vtfont open\" reads").arg(path));
    }
}

} // namespace

void RequireGlyphNamingData()
{
    if (GlobalGlyphNames && GlobalGlyphNames->GetCount() > 0)
        return;
    // Loaded once for the rest of the process, as the program loads it at
    // start; a subcommand's own reference data, made later, takes over.
    static std::unique_ptr<TdmGlobalNon> referenceData;
    // Assigned on each pass that gets here, so a later call that finds the names gone builds them
    // afresh. The new object is made before the old one is released.
    referenceData = std::make_unique<TdmGlobalNon>();
    referenceData->InitFontData();
}

TFixGlyphNames ProgramFixGlyphNames()
{
    return TAppSettings().FontOpenFriendlyGlyphNames ? fgnAlways : fgnAuto;
}

std::unique_ptr<TOpenTypeImporter> ImportFontInto(TFontContainer &aFont, TVeltraneProject &aProject,
                                                  const QString &aArgument, TFixGlyphNames aFixGlyphNames,
                                                  QStringList &aWarnings)
{
    // CFF charsets name glyphs through the standard strings.
    InitializeCFFDataTypesUnit();
    // The names must be there before the import starts. With fgnNever they are not asked for,
    // which saves loading them.
    if (aFixGlyphNames != fgnNever)
        RequireGlyphNamingData();
    try {
        return ImportPath(aFont, aProject, aArgument, aFixGlyphNames, aWarnings);
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
}

// Returns either an importer or a project, not both: the project is kept only when it was the
// source, and otherwise it is dropped here.
std::unique_ptr<TImportedFont> ImportFontFile(const QString &aArgument, TFixGlyphNames aFixGlyphNames)
{
    auto result = std::make_unique<TImportedFont>();
    auto project = std::make_unique<TVeltraneProject>();
    // Connected before loading, so that a project fills the font of the result. The address stays
    // valid because the result lives on the heap and only the pointer to it is handed on.
    project->SetFontContainer(&result->font);
    result->importer = ImportFontInto(result->font, *project, aArgument, aFixGlyphNames, result->warnings);
    if (!result->importer)
        result->project = std::move(project);
    return result;
}

} // namespace vt::tool
