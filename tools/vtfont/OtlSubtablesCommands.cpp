// "otl-subtables FONT GSUB|GPOS OUTDIR [--types LIST]": reads every lookup
// of the table whose LookupType (of an extension lookup: the type its first
// subtable names, read through the extension lookup) is in LIST (default:
// every type this build reads) into a feature set, prepares it as for
// writing and writes each resulting subtable alone, based at 0, to
// OUTDIR/L<index>-<k>.bin. Other lookups stay empty placeholders, so lookup
// indices are the file's. OUTDIR/index.json lists
//   [{"lookup": index, "type": t, "flag": f, "files": [names]}, ...].
// tools/oracle/otl_subtables_oracle.py compares the files with the font.
#include "OtlLookupList.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "layout/ExtensionLookup.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <set>

namespace vt::tool {

namespace {

// A static font as far as the layout model needs it: glyphs and one master.
class TStaticLayoutFont : public TLayoutFont {
public:
    explicit TStaticLayoutFont(int aGlyphCount) : fGlyphCount(aGlyphCount) { fMasters.AddDefault(); }
    int GlyphCount() const override { return fGlyphCount; }
    QString GlyphName(int aGlyph) const override { return QStringLiteral("glyph%1").arg(aGlyph); }
    TVariationAxes *Axes() const override { return const_cast<TVariationAxes *>(&fAxes); }
    TFontMasters *Masters() const override { return const_cast<TFontMasters *>(&fMasters); }

private:
    int fGlyphCount;
    TVariationAxes fAxes;
    TFontMasters fMasters{fAxes};
};

// The lookup types whose subtables this build reads in the table.
std::set<int> ReadableTypes(bool aGPOS)
{
    if (aGPOS)
        return {1, 2, 4, 6, 8};
    return {1, 2, 3, 4, 6};
}

std::set<int> TypesOption(const VtArguments &aArguments, bool aGPOS)
{
    if (!aArguments.HasValue(QStringLiteral("--types")))
        return ReadableTypes(aGPOS);
    std::set<int> result;
    for (const QString &part : aArguments.Value(QStringLiteral("--types")).split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int type = part.trimmed().toInt(&ok);
        if (!ok)
            throw VtError(QStringLiteral("bad lookup type: %1").arg(part));
        if (!ReadableTypes(aGPOS).count(type))
            throw VtError(QStringLiteral("lookup type %1 is not read by this build").arg(type));
        result.insert(type);
    }
    return result;
}

void RunOtlSubtables(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    const QString tableTag = aArguments.Positional()[1];
    if (tableTag != QStringLiteral("GSUB") && tableTag != QStringLiteral("GPOS"))
        throw VtError(QStringLiteral("the table is GSUB or GPOS"));
    const bool gpos = tableTag == QStringLiteral("GPOS");
    const std::set<int> types = TypesOption(aArguments, gpos);
    const TRawSfnt font = TRawSfnt::Load(aArguments.Positional()[0]);
    const QByteArray &table = font.Table(gpos ? "GPOS" : "GSUB");
    TByteReader maxp(font.Table("maxp"));
    maxp.Seek(4);
    TStaticLayoutFont layoutFont(maxp.ReadUInt16());
    TOpenTypeFeatureSet set(&layoutFont);

    const QList<TLookupRecord> records = ReadLookupList(table, gpos);
    for (const TLookupRecord &record : records) {
        const bool read = types.count(record.type) != 0;
        const auto make = [&set, gpos](int aType) {
            return gpos ? TOpenTypeFeatureSet::GetGPOSLookupType(&set, aType)
                        : TOpenTypeFeatureSet::GetGSUBLookupType(&set, aType);
        };
        auto lookup = make(!read ? 0 : record.extension ? (gpos ? 9 : 7) : record.type);
        if (read) {
            // The extension lookup's own reading unwraps its subtables.
            for (const qint64 position : record.extension ? record.extensionSubtables : record.subtables) {
                TByteReader r(table);
                r.Seek(position + 2);
                lookup->AddSubTable()->LoadFromFontStream(r);
            }
            if (auto *extension = dynamic_cast<TAbstractExtensionLookup *>(lookup.get())) {
                auto real = extension->TakeTable();
                lookup = real ? std::move(real) : make(0);
            }
        }
        lookup->SetFlags(record.flag);
        set.Lookups().Add(std::move(lookup))->SortItems();
    }
    // Nested lookup records name lookups by their index in the file.
    set.ResolveReferences(nullptr);
    set.Lookups().RebuildIds();

    // As for writing: each lookup's preparation (its subtables from last to
    // first), then the split of those that grew too large (new ones are
    // visited as well).
    for (const auto &lookup : set.Lookups())
        lookup->PrepareForFontSave();
    for (const auto &lookup : set.Lookups())
        for (int k = 0; k < lookup->SubTables().Count(); ++k)
            lookup->SubTables().Items(k)->PrepareForSave();

    const QDir out(aArguments.Positional()[2]);
    if (!out.mkpath(QStringLiteral(".")))
        throw VtError(QStringLiteral("cannot make %1").arg(out.path()));
    QJsonArray index;
    for (int i = 0; i < records.size(); ++i) {
        if (!types.count(records[i].type))
            continue;
        TAbstractFeatureSetLookup *lookup = set.Lookups().Items(i);
        QJsonArray files;
        for (int k = 0; k < lookup->SubTables().Count(); ++k) {
            TByteWriter bytes;
            TTableOptimizer optimizer(&bytes, 0);
            optimizer.SetFeatureSet(&set);
            lookup->SubTables().Items(k)->SaveToFontStream(bytes, optimizer);
            if (bytes.Position() == 0)
                continue;
            optimizer.ProcessAll(bytes);
            const QString name = QStringLiteral("L%1-%2.bin").arg(i).arg(k);
            WriteWholeFile(out.filePath(name), bytes.Data());
            files.append(name);
        }
        index.append(QJsonObject{{QStringLiteral("lookup"), i},
                                 {QStringLiteral("type"), records[i].type},
                                 {QStringLiteral("flag"), records[i].flag},
                                 {QStringLiteral("files"), files}});
    }
    WriteWholeFile(out.filePath(QStringLiteral("index.json")), QJsonDocument(index).toJson(QJsonDocument::Compact));
}

const VtCommandRegistrar otlSubtablesCommand({
    QStringLiteral("otl-subtables"),
    QStringLiteral("FONT GSUB|GPOS OUTDIR [--types LIST]"),
    QStringLiteral("reads lookups into the layout model, prepares them for writing and writes each subtable alone"),
    {QStringLiteral("--types")},
    RunOtlSubtables,
});

} // namespace

} // namespace vt::tool
