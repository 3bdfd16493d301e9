#include "ImportedFont.h"

#include "RawSfnt.h"
#include "VtCommand.h"

#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "sfnt/CFFDataTypes.h"

#include <QFile>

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
    if (aFace < 0 || quint32(aFace) >= count || !reader.CanRead(qint64(count) * 4))
        throw VtError(QStringLiteral("face %1 is out of range: the collection holds %2").arg(aFace).arg(count));
    reader.Skip(qint64(aFace) * 4);
    const quint32 offset = reader.ReadUInt32();
    if (qint64(offset) + 12 > aBytes.size())
        throw VtError(QStringLiteral("face %1 lies outside the file").arg(aFace));
    return offset;
}

std::unique_ptr<TImportedFont> LoadProjectFile(const QString &aPath)
{
    InitializeCFFDataTypesUnit();
    auto result = std::make_unique<TImportedFont>();
    result->project = std::make_unique<TVeltraneProject>();
    result->project->SetFontContainer(&result->font);
    result->project->SetFileName(aPath);
    QStringList *warnings = &result->warnings;
    TWarningCollector::SetListener([warnings](const QString &aText) { *warnings << aText; });
    try {
        result->project->LoadFromFile();
    } catch (const Exception &error) {
        TWarningCollector::SetListener({});
        throw VtError(error.Message());
    }
    TWarningCollector::SetListener({});
    result->warnings = result->project->Warnings() + result->warnings;
    return result;
}

} // namespace

bool IsProjectFile(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x89QZP", 4);
}

std::unique_ptr<TOpenTypeImporter> ImportFontInto(TFontContainer &aFont, const QString &aArgument,
                                                  TFixGlyphNames aFixGlyphNames, QStringList &aWarnings)
{
    const qsizetype hash = aArgument.lastIndexOf(u'#');
    const QString path = hash < 0 ? aArgument : aArgument.left(hash);
    const QByteArray bytes = ReadWholeFile(path);
    qint64 start = 0;
    if (hash >= 0) {
        bool ok = false;
        const int face = aArgument.mid(hash + 1).toInt(&ok);
        if (!ok)
            throw VtError(QStringLiteral("bad face number in %1").arg(aArgument));
        start = FaceOffset(bytes, path, face);
    }
    // CFF charsets name glyphs through the standard strings.
    InitializeCFFDataTypesUnit();
    auto importer = std::make_unique<TOpenTypeImporter>(aFont);
    importer->SetFixGlyphNames(aFixGlyphNames);
    QStringList *warnings = &aWarnings;
    TWarningCollector::SetListener([warnings](const QString &aText) { *warnings << aText; });
    try {
        importer->ImportFromBytes(bytes, start, TImportContext::Normal);
    } catch (const Exception &error) {
        TWarningCollector::SetListener({});
        throw VtError(error.Message());
    }
    TWarningCollector::SetListener({});
    return importer;
}

std::unique_ptr<TImportedFont> ImportFontFile(const QString &aArgument, TFixGlyphNames aFixGlyphNames)
{
    if (!aArgument.contains(u'#') && IsProjectFile(aArgument))
        return LoadProjectFile(aArgument);
    auto result = std::make_unique<TImportedFont>();
    result->importer = ImportFontInto(result->font, aArgument, aFixGlyphNames, result->warnings);
    return result;
}

} // namespace vt::tool
