// "otl-subtables FONT GSUB|GPOS OUTDIR [--types LIST]": reads the font's
// GDEF, GSUB and GPOS into a feature set through the table readers, prepares
// the lookups of the table whose LookupType (extensions unwrapped) is in LIST
// (default: every type this build reads) as for writing and writes each
// resulting subtable alone, based at 0, to OUTDIR/L<index>-<k>.bin, index
// being the lookup's index in the file. OUTDIR/index.json lists
//   [{"lookup": index, "type": t, "flag": f, "files": [names]}, ...].
// tools/oracle/otl_subtables_oracle.py compares the files with the font.
#include "LayoutTables.h"
#include "VtCommand.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GSUBRevChaining.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

#include <set>

namespace vt::tool {

namespace {

// The lookup types whose subtables this build reads in the table.
std::set<int> ReadableTypes(bool aGPOS)
{
    if (aGPOS)
        return {1, 2, 3, 4, 5, 6, 7, 8};
    return {1, 2, 3, 4, 5, 6, 8};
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
    TStaticLayoutFont layoutFont(SfntGlyphCount(font));
    TOpenTypeFeatureSet set(&layoutFont);
    const TLayoutTableReaders readers = LoadLayoutTables(font, set);
    const TOpenTypeFeatureSetReader *reader = gpos ? static_cast<const TOpenTypeFeatureSetReader *>(readers.gpos.get())
                                                   : readers.gsub.get();
    if (!reader)
        throw VtError(QStringLiteral("the font has no %1 table").arg(tableTag));
    // The lookups of the listed types, by their index in the table.
    QMap<int, TAbstractFeatureSetLookup *> chosen;
    for (int i = 0; i < reader->LookupList().Count(); ++i) {
        const TReaderLookup &entry = reader->LookupList().Items(i);
        if (!entry.Lookup())
            continue;
        // Nested lookup records are written with their lookup's index in this table.
        entry.Lookup()->SetId234(i);
        if (types.count(entry.LookupType()))
            chosen.insert(i, entry.Lookup());
    }

    // As for writing: reverse chaining lookups flatten their substitutions,
    // each lookup's preparation (its subtables from last to first), then the
    // split of those that grew too large (new ones are visited as well).
    for (TAbstractFeatureSetLookup *lookup : chosen)
        if (auto *reverse = dynamic_cast<TGSUBRevChainingContextLookup *>(lookup))
            reverse->SaveToInternalStream();
    for (TAbstractFeatureSetLookup *lookup : chosen)
        lookup->PrepareForFontSave();
    for (TAbstractFeatureSetLookup *lookup : chosen)
        for (int k = 0; k < lookup->SubTables().Count(); ++k)
            lookup->SubTables().Items(k)->PrepareForSave();

    const QDir out(aArguments.Positional()[2]);
    if (!out.mkpath(QStringLiteral(".")))
        throw VtError(QStringLiteral("cannot make %1").arg(out.path()));
    QJsonArray index;
    for (auto it = chosen.cbegin(); it != chosen.cend(); ++it) {
        const int i = it.key();
        TAbstractFeatureSetLookup *lookup = it.value();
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
                                 {QStringLiteral("type"), reader->LookupList().Items(i).LookupType()},
                                 {QStringLiteral("flag"), lookup->Flags()},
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
