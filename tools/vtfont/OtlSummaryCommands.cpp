// "otl-summary FONT OUT.json": the feature set that GDEF, GSUB and GPOS read
// into, in the set's order:
//   {"kinds": {table: [LookupTypes this build reads]},
//    "lookups": [{table, index, type, flag, filter, subtables}],
//    "features": [{tag, lookups}],
//    "scripts": [{tag, default, languages: [{tag, features}]}]}
// "index" is the lookup's position in its table's LookupList, "type" its
// LookupType (an extension's real one), "filter" the filter class's glyph ids
// or null; features list positions in "lookups", languages positions in
// "features" ("default" is null without a default language system).
// tools/oracle/otl_summary.py builds the same summary with fontTools.
#include "LayoutTables.h"
#include "VtCommand.h"

#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vt::tool {

namespace {

constexpr int kExtensionKind = 255;
// GPOS numbers its types up to 9 and GSUB only to 8, so one bound serves both and GSUB's extra
// number has to drop out through IsUnknown.
constexpr int kHighestLookupType = 9;

// The types whose lookups the reader keeps (extensions are unwrapped, so
// never kept themselves).
QJsonArray KindsRead(TOpenTypeFeatureSet &aSet, bool aGPOS)
{
    // Asks the set's own lookup factories type by type instead of keeping a second list here, so
    // the result follows what they support. The factory's result is used without a null check: an
    // unread type must come back as an object whose IsUnknown is true.
    QJsonArray types;
    for (int type = 1; type <= kHighestLookupType; ++type) {
        const auto lookup = aGPOS ? TOpenTypeFeatureSet::GetGPOSLookupType(&aSet, type)
                                  : TOpenTypeFeatureSet::GetGSUBLookupType(&aSet, type);
        if (!lookup->IsUnknown() && lookup->LookupKind() != kExtensionKind)
            types.append(type);
    }
    return types;
}

// Where a lookup stood in the font file. The set's lookups are listed without this, so it is
// gathered from the readers and joined by pointer.
struct TLookupOrigin {
    QString table;
    int index = 0;
    int type = 0;
};

// Keys are the addresses of the lookup objects, so GSUB and GPOS entries share one hash although
// their indices overlap. Entries without a lookup are skipped but still counted: if entry 1 of
// three has none, the others keep indices 0 and 2. A null reader adds nothing.
void AddOrigins(const TOpenTypeFeatureSetReader *aReader, const QString &aTable,
                QHash<const TAbstractFeatureSetLookup *, TLookupOrigin> &aOrigins)
{
    if (!aReader)
        return;
    const TReaderLookupList &entries = aReader->LookupList();
    for (int i = 0; i < entries.Count(); ++i)
        if (const TAbstractFeatureSetLookup *lookup = entries.Items(i).Lookup())
            aOrigins.insert(lookup, {aTable, i, entries.Items(i).LookupType()});
}

// Null means the lookup has no filter class, while an empty array means a class without glyphs.
// The ids are sorted in a local list, so the output does not depend on the order the class keeps
// them in.
QJsonValue FilterGlyphs(const TAbstractFeatureSetLookup &aLookup)
{
    if (!aLookup.FilterClass())
        return QJsonValue::Null;
    QList<int> glyphs = aLookup.FilterClass()->Glyphs();
    std::sort(glyphs.begin(), glyphs.end());
    QJsonArray ids;
    for (int g : glyphs)
        ids.append(g);
    return ids;
}

// Features are found by object rather than by tag, because several features of a font may carry
// the same tag, for instance one 'kern' per script.
QJsonArray FeaturePositions(const TOpenTypeFeatureSet &aSet, const TOpenTypeFeatureLanguage &aLanguage)
{
    QJsonArray positions;
    for (const auto &feature : aLanguage.Features())
        positions.append(aSet.Features().IndexOf(feature.get()));
    return positions;
}

void RunOtlSummary(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    // The set is given this font's address, so the font is declared first and destroyed last.
    TStaticLayoutFont font(SfntGlyphCount(sfnt));
    TOpenTypeFeatureSet set(&font);
    // The readers stay in scope because only their lookup lists still know each lookup's index and
    // LookupType in the file.
    const TLayoutTableReaders readers = LoadLayoutTables(sfnt, set);

    QHash<const TAbstractFeatureSetLookup *, TLookupOrigin> origins;
    AddOrigins(readers.gsub.get(), QStringLiteral("GSUB"), origins);
    AddOrigins(readers.gpos.get(), QStringLiteral("GPOS"), origins);

    QJsonArray lookups;
    for (const auto &lookup : set.Lookups()) {
        // A lookup that no reader entry points to gets a default origin: an empty table name,
        // index 0 and type 0.
        const TLookupOrigin origin = origins.value(lookup.get());
        lookups.append(QJsonObject{{QStringLiteral("table"), origin.table},
                                   {QStringLiteral("index"), origin.index},
                                   {QStringLiteral("type"), origin.type},
                                   {QStringLiteral("flag"), lookup->Flags()},
                                   {QStringLiteral("filter"), FilterGlyphs(*lookup)},
                                   {QStringLiteral("subtables"), lookup->SubTables().Count()}});
    }
    QJsonArray features;
    for (const auto &feature : set.Features()) {
        QJsonArray positions;
        // These are positions in the set's combined list, not LookupList indices: were five GSUB
        // lookups to precede them, GPOS lookup 0 would be listed as 5.
        for (const auto &lookup : feature->Lookups())
            positions.append(set.Lookups().IndexOf(lookup.get()));
        features.append(QJsonObject{{QStringLiteral("tag"), TagSignatureToString(feature->Tag())},
                                    {QStringLiteral("lookups"), positions}});
    }
    QJsonArray scripts;
    for (const auto &script : set.Scripts()) {
        QJsonArray languages;
        for (const auto &language : script->Languages())
            languages.append(QJsonObject{{QStringLiteral("tag"), TagSignatureToString(language->Tag())},
                                         {QStringLiteral("features"), FeaturePositions(set, *language)}});
        // A script without a default language system gives null, which stays distinct from the
        // empty array of one that has no features.
        const TOpenTypeFeatureLanguage *defaultLanguage = script->DefaultLanguage();
        scripts.append(QJsonObject{
            {QStringLiteral("tag"), TagSignatureToString(script->Tag())},
            {QStringLiteral("default"), defaultLanguage ? QJsonValue(FeaturePositions(set, *defaultLanguage)) : QJsonValue()},
            {QStringLiteral("languages"), languages}});
    }
    const QJsonObject kinds{{QStringLiteral("GSUB"), KindsRead(set, false)}, {QStringLiteral("GPOS"), KindsRead(set, true)}};
    // QJsonObject keeps its keys sorted, so the file has features, kinds, lookups and scripts in
    // that order whatever the order here; only the arrays carry a meaningful order.
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(QJsonObject{{QStringLiteral("kinds"), kinds},
                                                                         {QStringLiteral("lookups"), lookups},
                                                                         {QStringLiteral("features"), features},
                                                                         {QStringLiteral("scripts"), scripts}})
                                                   .toJson(QJsonDocument::Compact));
}

const VtCommandRegistrar otlSummaryCommand({
    QStringLiteral("otl-summary"),
    QStringLiteral("FONT OUT.json"),
    QStringLiteral("reads GDEF, GSUB and GPOS into a feature set and writes its lookups, features and scripts as JSON"),
    {},
    RunOtlSummary,
});

} // namespace

} // namespace vt::tool
