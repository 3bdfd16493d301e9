// "build-features FONT OUT.ttf OPS [--runs N]": layout features generated
// from the font's glyph names, code points and anchors, written into a copy
// of FONT. OPS, comma-separated, run in the generator's fixed order whatever
// their order; each run is one builder on the font's set followed by the
// recount of the set's references. Prints the set:
//   {"lookups": [{name, table, type, flags, subtables}],
//    "features": [{script, language, tag, lookups: [names]}]}
// lookups in list order ("type" the OpenType LookupType), features per
// script, language system ("dflt" for the default one) and feature in the
// set's order.
#include "ImportedFont.h"
#include "OtlRoundtrip.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <functional>

namespace vt::tool {

namespace {

// Turns a comma-separated word list into calls on TOpenTypeFeatureBuilder. RunBuildFeatures parses
// the words, imports the font, then for each run lets a new builder change the font's feature set
// through RunBuilder and recounts the set's references. The runs share that one set, so a later
// run starts from what the earlier ones left in it. After the last run Summary turns the set into
// JSON, the layout tables go into a raw copy of the font, and the JSON is printed once that copy
// is saved.
constexpr quint32 Tag(const char (&aText)[5]) { return TagSignature(aText[0], aText[1], aText[2], aText[3]); }

// Carries the request from ParseOperations to RunBuilder. The two cpsp values count only when ops
// holds the bare word cpsp, which the parser adds together with them.
struct TBuildOptions {
    QStringList ops;
    int cpspKind = 0;
    // A fraction, not a percentage: cpsp:1:5 gives 0.05.
    double cpspFactor = 0;
};

// The operations in the generator's order; liga, hist and hlig are always
// called, their word deciding only whether the feature is kept.
void RunBuilder(TOpenTypeFeatureBuilder &aBuilder, const TBuildOptions &aOptions)
{
    // Whole words are compared, so frac-ext does not switch on frac; a step that accepts both
    // spellings has to test for both.
    const auto on = [&](const char *aWord) { return aOptions.ops.contains(QLatin1String(aWord)); };
    TOpenTypeFeatureBuilder &b = aBuilder;
    // The order of the entries is the order of the calls. A null word marks a step that is entered
    // whatever ops holds and decides for itself inside. The lambdas refer to this function's
    // locals, so they must not be kept beyond the call.
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"loclcustom", [&] { b.AddLoclCustom(); }},
        {"loclcommon", [&] { b.AddLoclCommon(); }},
        {"aalt", [&] { b.AddAalt(); }},
        {nullptr, [&] { b.AddLigaturesLiga(on("liga")); }},
        {nullptr, [&] {
             // The one word hist decides for both calls; ParseOperations accepts no word of its
             // own for hlig.
             b.AddHist(on("hist"));
             b.AddLigaturesHlig(on("hist"));
         }},
        {"dlig", [&] { b.AddLigaturesDlig(); }},
        {"anchors", [&] { b.AddAnchorBased(); }},
        {nullptr, [&] {
             // Either word builds the fractions, and giving both still makes one call, with true
             // because frac-ext is present.
             if (on("frac") || on("frac-ext"))
                 b.AddFractions(on("frac-ext"));
         }},
        {"afrc", [&] { b.AddAltFractions(); }},
        {"ornm", [&] { b.AddOrnaments(); }},
        {"cpsp", [&] { b.AddCapitalSpacing(aOptions.cpspKind, aOptions.cpspFactor); }},
        {"c2sc", [&] { b.AddCapitals(Tag("c2sc")); }},
        {"smcp", [&] { b.AddCapitals(Tag("smcp")); }},
        {"c2pc", [&] { b.AddCapitals(Tag("c2pc")); }},
        {"pcap", [&] { b.AddCapitals(Tag("pcap")); }},
        {"ss", [&] { b.AddStylisticSets(); }},
        {"salt", [&] { b.AddSalt(); }},
        {"cv", [&] { b.AddCharacterVariants(); }},
        {nullptr, [&] {
             // Same pattern as the fractions: one call for either word, true only with ordn-ext.
             if (on("ordn") || on("ordn-ext"))
                 b.AddOrdinals(on("ordn-ext"));
         }},
        {"swsh", [&] { b.AddSwash(); }},
    };
    // The loop walks the steps and not ops, so a repeated word changes nothing: liga,liga makes
    // the same calls as liga.
    for (const auto &[word, step] : steps)
        if (!word || on(word))
            step();
    // Here the word is itself the four-letter feature tag. A new entry also needs its word in
    // ParseOperations, which refuses what it does not list.
    for (const char *tag : {"sinf", "zero", "nalt", "case", "subs", "sups", "titl", "lnum", "onum", "pnum", "tnum"})
        if (on(tag))
            b.AddGenericSubst(TagSignature(tag[0], tag[1], tag[2], tag[3]));
    if (on("curs"))
        b.AddCursivePositioning();
    // One word may build several tags: medi also makes med2, and fina also makes fin2 and fin3.
    // Those extra tags cannot be asked for by themselves.
    const std::pair<const char *, QList<const char *>> positional[] = {
        {"init", {"init"}}, {"medi", {"medi", "med2"}}, {"fina", {"fina", "fin2", "fin3"}}, {"isol", {"isol"}}};
    for (const auto &[word, tags] : positional)
        if (on(word))
            for (const char *tag : tags)
                b.AddIMF(TagSignature(tag[0], tag[1], tag[2], tag[3]));
}

// Checks each word and throws on the first one it does not accept, so RunBuilder can ignore the
// question of unknown words.
TBuildOptions ParseOperations(const QString &aText)
{
    // Holds the words RunBuilder tests for, except cpsp. That one needs its two values and is
    // handled by its prefix, so a bare cpsp ends as an unknown operation.
    static const QStringList kWords{
        QStringLiteral("loclcustom"), QStringLiteral("loclcommon"), QStringLiteral("aalt"),  QStringLiteral("liga"),
        QStringLiteral("hist"),       QStringLiteral("dlig"),       QStringLiteral("anchors"), QStringLiteral("frac"),
        QStringLiteral("frac-ext"),   QStringLiteral("afrc"),       QStringLiteral("ornm"),  QStringLiteral("c2sc"),
        QStringLiteral("smcp"),       QStringLiteral("c2pc"),       QStringLiteral("pcap"),  QStringLiteral("ss"),
        QStringLiteral("salt"),       QStringLiteral("cv"),         QStringLiteral("ordn"),  QStringLiteral("ordn-ext"),
        QStringLiteral("swsh"),       QStringLiteral("sinf"),       QStringLiteral("zero"),  QStringLiteral("nalt"),
        QStringLiteral("case"),       QStringLiteral("subs"),       QStringLiteral("sups"),  QStringLiteral("titl"),
        QStringLiteral("lnum"),       QStringLiteral("onum"),       QStringLiteral("pnum"),  QStringLiteral("tnum"),
        QStringLiteral("curs"),       QStringLiteral("init"),       QStringLiteral("medi"),  QStringLiteral("fina"),
        QStringLiteral("isol")};
    TBuildOptions options;
    // Empty parts are dropped but spaces are not trimmed: "liga,,hist" gives two words, while
    // "liga, hist" fails on " hist".
    for (const QString &word : aText.split(u',', Qt::SkipEmptyParts)) {
        if (word.startsWith(QLatin1String("cpsp:"))) {
            const QStringList parts = word.split(u':');
            bool kindOk = false;
            bool percentOk = false;
            // value() answers an empty string for a missing part, which does not parse as a
            // number. So cpsp:1 reaches the error below instead of indexing past the list.
            const int kind = parts.value(1).toInt(&kindOk);
            const double percent = parts.value(2).toDouble(&percentOk);
            if (parts.size() != 3 || !kindOk || !percentOk)
                throw VtError(QStringLiteral("\"%1\": capital spacing is cpsp:KIND:PERCENT").arg(word));
            // With several cpsp words the last one's values win, and the spacing step still runs
            // once.
            options.cpspKind = kind;
            options.cpspFactor = percent / 100.0;
            options.ops << QStringLiteral("cpsp");
            continue;
        }
        if (!kWords.contains(word))
            throw VtError(QStringLiteral("unknown operation \"%1\"").arg(word));
        options.ops << word;
    }
    return options;
}

// The OpenType LookupType of the lookup's kind.
int LookupTypeOf(TOpenTypeFeatureSet &aSet, const TAbstractFeatureSetLookup &aLookup)
{
    // There is no direct mapping from kind to number here, so each number is turned into a lookup
    // of the same table and the kinds are compared. The first match is the answer.
    for (int type = 1; type <= 9; ++type) {
        const auto probe = aLookup.IsGPOS() ? TOpenTypeFeatureSet::GetGPOSLookupType(&aSet, type)
                                            : TOpenTypeFeatureSet::GetGSUBLookupType(&aSet, type);
        if (probe->LookupKind() == aLookup.LookupKind())
            return type;
    }
    // No number gave this kind; 0 is not an OpenType LookupType, so it stands out in the output.
    return 0;
}

// Features refer to lookups by name, so a reader joins the two lists on "name". The set is only
// read.
QJsonObject Summary(TOpenTypeFeatureSet &aSet)
{
    QJsonArray lookups;
    for (const auto &lookup : aSet.Lookups())
        lookups.append(QJsonObject{{QStringLiteral("name"), lookup->Name()},
                                   {QStringLiteral("table"), lookup->IsGPOS() ? QStringLiteral("GPOS")
                                                                              : QStringLiteral("GSUB")},
                                   {QStringLiteral("type"), LookupTypeOf(aSet, *lookup)},
                                   {QStringLiteral("flags"), int(lookup->Flags())},
                                   {QStringLiteral("subtables"), lookup->SubTables().Count()}});
    QJsonArray features;
    for (const auto &script : aSet.Scripts()) {
        for (TOpenTypeFeatureLanguage *language : script->AllLanguages()) {
            for (int f = 0; f < language->Features().Count(); ++f) {
                TOpenTypeFeature *feature = language->Features()[f];
                // Stays an empty array for a feature without lookups, so the key is present in
                // every feature object.
                QJsonArray names;
                for (int l = 0; l < feature->Lookups().Count(); ++l)
                    names.append(feature->Lookups()[l]->Name());
                features.append(QJsonObject{
                    {QStringLiteral("script"), TagSignatureToString(script->Tag())},
                    {QStringLiteral("language"),
                     language->IsDefault() ? QStringLiteral("dflt") : TagSignatureToString(language->Tag())},
                    {QStringLiteral("tag"), TagSignatureToString(feature->Tag())},
                    {QStringLiteral("lookups"), names}});
            }
        }
    }
    return QJsonObject{{QStringLiteral("lookups"), lookups}, {QStringLiteral("features"), features}};
}

void RunBuildFeatures(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    // Parsed before the font is opened, so a mistyped word fails without the cost of an import.
    const TBuildOptions options = ParseOperations(aArguments.Positional()[2]);
    int runs = 1;
    if (aArguments.HasValue(QStringLiteral("--runs"))) {
        bool ok = false;
        runs = aArguments.Value(QStringLiteral("--runs")).toInt(&ok);
        if (!ok || runs < 1)
            throw VtError(QStringLiteral("--runs needs a count of 1 or more"));
    }
    // Scripts, categories, decompositions and case mappings of the glyphs.
    TdmGlobalNon referenceData;
    // Filled before the import and the builders, and declared before the font so that it is
    // destroyed after it.
    referenceData.InitFontData();
    const std::unique_ptr<TImportedFont> imported = ImportFontFile(aArguments.Positional()[0], fgnNever);
    TFontContainer &font = imported->font;
    for (int run = 0; run < runs; ++run) {
        {
            // The inner block ends the builder's life before the references are recounted, so the
            // recount sees the set after the builder's destructor has run.
            TOpenTypeFeatureBuilder builder(font);
            RunBuilder(builder, options);
        }
        font.GetFeatureSet().UpdateReferenceCounters();
    }
    const QJsonObject summary = Summary(font.GetFeatureSet());
    // Read again from the source file, so that tables other than the replaced layout tables come
    // from its bytes and not from the imported model.
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    ReplaceLayoutTables(sfnt, WriteLayoutTables(font));
    sfnt.Save(aArguments.Positional()[1]);
    // Printed last: when loading, writing or saving throws, no JSON appears on stdout.
    QTextStream out(stdout);
    out << QJsonDocument(summary).toJson(QJsonDocument::Compact) << '\n';
}

// Registers the command while the program's static objects are constructed. The list before the
// function names the options that take a value.
const VtCommandRegistrar buildFeatures({
    QStringLiteral("build-features"),
    QStringLiteral("FONT OUT.ttf OPS [--runs N]"),
    QStringLiteral("generates layout features from FONT's glyph names, code points and anchors (OPS comma-separated: "
                   "loclcustom, loclcommon, aalt, liga, hist, dlig, anchors, frac, frac-ext, afrc, ornm, "
                   "cpsp:KIND:PERCENT, c2sc, smcp, c2pc, pcap, ss, salt, cv, ordn, ordn-ext, swsh, sinf, zero, nalt, "
                   "case, subs, sups, titl, lnum, onum, pnum, tnum, curs, init, medi, fina, isol), N runs, writes "
                   "OUT with the new GDEF, GSUB and GPOS and prints the lookups and features as JSON"),
    {QStringLiteral("--runs")},
    RunBuildFeatures,
});

} // namespace

} // namespace vt::tool
