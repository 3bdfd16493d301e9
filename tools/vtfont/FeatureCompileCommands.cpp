// vtfont fc-tokens and fea-compile: the token dump of a feature source, and
// a feature source compiled onto a font's feature set with the tables
// written back as an export writes them.
//
// fea-compile exits 0 when the compile succeeded (OUT written), 1 when it
// failed, was cancelled or OUT could not be written (its closing line then
// reads "Failed", after the reason), 2 for bad arguments, unreadable files,
// unknown options or a language not built yet, 3 when the compiler passed an
// exception on. Every message of the run goes to stdout, one a line.
#include "FeatureCompile.h"
#include "ImportedFont.h"
#include "OtlRoundtrip.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/FontSilentUpdate.h"
#include "featurecode/compiler.driver.h"
#include "featurecode/fea/fea.compiler.h"
#include "featurecode/otlfd/otlfd.compiler.h"
#include "featurecode/source.text.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableVhea.h"
#include "sfnt/io/NameTableForLayout.h"
#include "sfnt/variations/VarExporter.h"
#include "featurecode/volt/volt.compiler.h"
#include "formats/glyphs/GlyphsTokenizer.h"

#include <QBuffer>
#include <QMap>
#include <QSet>
#include <QTextStream>

#include <functional>
#include <vector>

namespace vt::tool {

namespace {

// Dumps the tokens of a feature source, or compiles a source onto a font and writes the font back.
// A compile holds the font twice: as an imported model the compiler changes, and as raw tables
// that become the output. runFeaCompile takes a snapshot of the model's values, compiles, compares
// with a second snapshot and writes only the differences into the raw tables, before
// SaveCompileTarget replaces the layout tables. The name table is passed on through the raw font,
// so these steps must keep their order. TCompileMessagePrinter holds the closing status line back
// until the outcome of the writing is known.
constexpr int kArgumentExitCode = 2;
constexpr int kFailedExitCode = 1;
constexpr int kExceptionExitCode = 3;

// Adds no line end of its own. The stream is flushed when the call returns, so output from
// separate calls keeps its order.
void writeStdout(const QString &aText)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << aText;
}

// Writes each token's dump line as the tokenizer reads it and lets the token
// go: the dump of a large source is many times its size, and neither it nor
// the token list is ever held whole.
template <class TToken, class TLanguageTokenizer> void streamTokens(const QString &aText)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    TTokenList<TToken> tokens;
    TTokenizer<TToken>::TokenizeOnDemand(std::make_unique<TLanguageTokenizer>(), aText, tokens);
    // The loop header has no step, because the current token is deleted in the body.
    for (TToken *token = tokens.Head(); token;) {
        out << token->GetDumpText();
        // NextOf needs the current token, so it has to be asked before the delete below.
        TToken *next = tokens.NextOf(token);
        delete token;
        token = next;
    }
}

// The tokens of a source in one language, for fc-tokens.
void dumpTokens(const QString &aLanguage, const QString &aText)
{
    if (aLanguage == QLatin1String("glyphs"))
        return streamTokens<TGlyphsToken, TGlyphsTokenizer>(aText);
    if (aLanguage == QLatin1String("otlfd"))
        return streamTokens<TOTLFDToken, TOTLFDTokenizer>(aText);
    if (aLanguage == QLatin1String("fea"))
        return streamTokens<TFEAToken, TFEATokenizer>(aText);
    if (aLanguage == QLatin1String("volt"))
        return streamTokens<TVOLTToken, TVOLTTokenizer>(aText);
    // Reached for a language without a tokenizer in the list above. The caller has read the file
    // by then, so an unreadable file is reported before an unknown language.
    throw VtError(QStringLiteral("language \"%1\" is not built yet").arg(aLanguage), kArgumentExitCode);
}

void runFcTokens(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("usage: fc-tokens LANG FILE"), kArgumentExitCode);
    const QString &language = aArguments.Positional()[0];
    const QString &file = aArguments.Positional()[1];
    // A Glyphs source is read as its reader reads it: every line break as CR LF.
    dumpTokens(language, language == QLatin1String("glyphs") ? LoadGlyphsText(file) : ReadFeatureSourceFile(file));
}

// A given --options list replaces the defaults and does not add to them: naming one option leaves
// the other defaults out.
TOTLFCompilerOptions parseCompilerOptions(const VtArguments &aArguments)
{
    if (!aArguments.HasValue(QStringLiteral("--options")))
        return DefaultCompilerOptions();
    // The index of a name is cast to TOTLFCompilerOption, so the order must match that
    // enumeration; a name inserted in the wrong place would switch on another option.
    static const char *const kNames[] = {"loUnknownTagIsHint",          "loMissingGlyphIsWarning",
                                         "loRemoveEmptyLookups",        "loRemoveEmptyFeatures",
                                         "loUnreferencedItemIsWarning", "loKeepUnreferencedLookups",
                                         "loKeepUnreferencedFeatures",  "loKeepUnreferencedGroups",
                                         "loGlyphNamesToFont"};
    TOTLFCompilerOptions options;
    for (const QString &word : aArguments.Value(QStringLiteral("--options")).split(u',', Qt::SkipEmptyParts)) {
        // Spaces around a name are accepted here, so "loRemoveEmptyLookups, loGlyphNamesToFont"
        // works when quoted as one argument.
        const QString name = word.trimmed();
        bool known = false;
        for (int i = 0; i < int(std::size(kNames)); ++i) {
            if (name == QLatin1String(kNames[i])) {
                options.Include(TOTLFCompilerOption(i));
                known = true;
            }
        }
        if (!known)
            throw VtError(QStringLiteral("unknown compiler option \"%1\"").arg(name), kArgumentExitCode);
    }
    return options;
}

struct TCompileRequest {
    QString sourcePath;
    QString source;
    TOpenTypeCompilerType language = dcFEA;
    bool singleLookup = false;
    // Meaningful only with singleLookup; -1 otherwise. parseRequest rules out negative values, and
    // compileOnto checks the upper bound, for which it needs the font.
    int lookupIndex = -1;
};

// Without --lang the source is taken as fea. The glyphs language of fc-tokens can be dumped but
// not compiled, so it is refused here.
TOpenTypeCompilerType parseLanguage(const VtArguments &aArguments)
{
    const QString language =
        aArguments.HasValue(QStringLiteral("--lang")) ? aArguments.Value(QStringLiteral("--lang")) : QStringLiteral("fea");
    if (language == QLatin1String("otlfd"))
        return dcOTLFD;
    if (language == QLatin1String("fea"))
        return dcFEA;
    if (language == QLatin1String("volt"))
        return dcVOLT;
    throw VtError(QStringLiteral("unknown language \"%1\"; one of otlfd, fea, volt").arg(language), kArgumentExitCode);
}

TCompileRequest parseRequest(const VtArguments &aArguments, const QString &aSourcePath)
{
    TCompileRequest request;
    request.sourcePath = aSourcePath;
    // The language is checked before the source is read, so a wrong --lang is reported first.
    request.language = parseLanguage(aArguments);
    request.source = ReadFeatureSourceFile(aSourcePath);
    if (aArguments.HasValue(QStringLiteral("--lookup"))) {
        bool ok = false;
        request.lookupIndex = aArguments.Value(QStringLiteral("--lookup")).toInt(&ok);
        if (!ok || request.lookupIndex < 0)
            throw VtError(QStringLiteral("--lookup needs a lookup index"), kArgumentExitCode);
        request.singleLookup = true;
    }
    return request;
}

// Compiles onto the font's set through the compile driver, as the program
// compiles (feature files find their include files beside the source and
// may write table values into the font; VOLT takes its own flags); false
// when the compile did not succeed.
bool compileOnto(TFontContainer &aFont, const TCompileRequest &aRequest, const VtArguments &aArguments,
                 TCompileMessagePrinter &aPrinter)
{
    TOpenTypeFeatureSet &set = aFont.GetFeatureSet();
    // Indexes count from 0: with 12 lookups, 0 to 11 are accepted. The check stands outside the
    // try below, so it keeps the exit code for bad arguments.
    if (aRequest.singleLookup && aRequest.lookupIndex >= set.Lookups().Count())
        throw VtError(QStringLiteral("the font has no lookup %1").arg(aRequest.lookupIndex), kArgumentExitCode);
    TOpenTypeCompiler driver(&set);
    driver.SetFEAPath(aRequest.sourcePath);
    driver.SetFontContainer(&aFont);
    driver.SetUseGlyphIds(aArguments.HasFlag(QStringLiteral("--volt-glyph-ids")));
    driver.SetCaseSensitive(aArguments.HasFlag(QStringLiteral("--volt-case-sensitive")));
    // An unknown option throws from here, before the try block, and so ends with exit code 2 and
    // not as a compiler exception.
    driver.SetOptions(parseCompilerOptions(aArguments));
    if (aArguments.HasFlag(QStringLiteral("--warnings-as-errors")))
        driver.BaseOptions().set(bcoWarningIsError);
    // The callback keeps a reference to the printer, which belongs to the caller and outlives this
    // function's driver.
    driver.Output().SetOnMessage([&aPrinter](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
        aPrinter.Print(aLevel, aText, aLine, aCol);
    });
    try {
        if (aRequest.singleLookup) {
            TAbstractFeatureSetLookup *original = set.Lookups()[aRequest.lookupIndex];
            // A null result leaves the set as it was. After the replacement original has been
            // deleted and must not be used again.
            if (TAbstractFeatureSetLookup *lookup = driver.CompileLookup(aRequest.language, original, aRequest.source))
                ReplaceCompiledLookup(set, original, lookup);
        } else {
            // The compile fills a separate set, and the font's set is overwritten only when one
            // comes back. Whether the result may be written is decided by the status at the end,
            // not by this pointer.
            std::unique_ptr<TOpenTypeFeatureSet> compiled;
            driver.CompileFeatureSet(aRequest.language, aRequest.source, compiled);
            if (compiled)
                set.AssignVX14(*compiled);
        }
    } catch (const std::exception &error) {
        // Gives the exception its own exit code, so a caller can tell it from an ordinary failed
        // compile, which returns false below.
        throw VtError(QStringLiteral("fea-compile: %1").arg(QString::fromUtf8(error.what())), kExceptionExitCode);
    }
    // Any status other than success counts as failure, a cancelled compile included.
    return driver.Status() == csSucceeded;
}

// The tables a feature file's table blocks write to.
struct TFontValueTables {
    // These start out default-constructed. writeChangedFontValues loads a table from the font
    // before it sets fields in it, so the untouched fields keep the font's values.
    TTableHead head;
    TTableHhea hhea;
    TTableVhea vhea;
    TTableOS_2 os2;
};

// One value a feature file's table blocks may set: read from the font, and
// written into its table.
struct TFontValueField {
    // The tag of the table the value belongs to; it selects which table is loaded and saved when
    // the value changes.
    const char *table;
    // Values travel as qint64, wide enough for the signed and the unsigned 16-bit and 32-bit
    // fields alike, so one comparison serves them all.
    std::function<qint64(TFontContainer &aFont)> read;
    std::function<void(TFontValueTables &aTables, qint64 aValue)> write;
};

// Values are read from the default master alone, so a change in another master does not show up in
// the snapshots.
const TVariationMetrics &defaultMetrics(TFontContainer &aFont)
{
    return aFont.FontMasters().DefaultMaster()->Metrics();
}

const TMetricsExtended &defaultMetricsEx(TFontContainer &aFont)
{
    return aFont.FontMasters().DefaultMaster()->MetricsEx();
}

// Makes an entry for a value that is copied as it stands, cast to the type of the table member.
// Member is a path into TFontValueTables, and Getter may have another name: vhea.CaretSlopeRise is
// read through VertCaretSlopeRise.
#define VT_METRIC_FIELD(Table, Member, Getter)                                                                     \
    TFontValueField                                                                                                \
    {                                                                                                              \
        Table, [](TFontContainer &aFont) -> qint64 { return defaultMetrics(aFont).Getter(); },                     \
            [](TFontValueTables &aTables, qint64 aValue) { aTables.Member = decltype(aTables.Member)(aValue); }    \
    }

// Built once and kept in a fixed order, because a position in this list is also the position of
// the value in TFontValueSnapshot::fields. An entry that needs a conversion or another source than
// the default metrics is written out in full; WinDescent, for one, changes its sign, so -200 in
// the font is compared and written as 200.
const std::vector<TFontValueField> &fontValueFields()
{
    static const std::vector<TFontValueField> fields{
        {"head", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.FontRevision().Raw(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.head.SetFontRevision(TFixedRec::FromRaw(qint32(aValue))); }},
        {"hhea", [](TFontContainer &aFont) -> qint64 { return defaultMetricsEx(aFont).Ascender(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.hhea.Ascender = qint16(aValue); }},
        {"hhea", [](TFontContainer &aFont) -> qint64 { return defaultMetricsEx(aFont).Descender(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.hhea.Descender = qint16(aValue); }},
        {"hhea", [](TFontContainer &aFont) -> qint64 { return defaultMetricsEx(aFont).LineGap(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.hhea.LineGap = qint16(aValue); }},
        VT_METRIC_FIELD("hhea", hhea.CaretSlopeRise, CaretSlopeRise),
        VT_METRIC_FIELD("hhea", hhea.CaretSlopeRun, CaretSlopeRun),
        VT_METRIC_FIELD("hhea", hhea.CaretOffset, CaretOffset),
        VT_METRIC_FIELD("vhea", vhea.VertTypoAscender, VertTypoAscender),
        VT_METRIC_FIELD("vhea", vhea.VertTypoDescender, VertTypoDescender),
        VT_METRIC_FIELD("vhea", vhea.VertTypoLineGap, VertTypoLineGap),
        VT_METRIC_FIELD("vhea", vhea.CaretSlopeRise, VertCaretSlopeRise),
        VT_METRIC_FIELD("vhea", vhea.CaretSlopeRun, VertCaretSlopeRun),
        VT_METRIC_FIELD("vhea", vhea.CaretOffset, VertCaretOffset),
        VT_METRIC_FIELD("OS/2", os2.sTypoAscender, TypoAscender),
        VT_METRIC_FIELD("OS/2", os2.sTypoDescender, TypoDescender),
        VT_METRIC_FIELD("OS/2", os2.sTypoLineGap, TypoLineGap),
        VT_METRIC_FIELD("OS/2", os2.usWinAscent, WinAscent),
        // The font keeps the clipping descent below the baseline.
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return -defaultMetrics(aFont).WinDescent(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.usWinDescent = quint16(aValue); }},
        VT_METRIC_FIELD("OS/2", os2.sxHeight, xHeight),
        VT_METRIC_FIELD("OS/2", os2.sCapHeight, CapHeight),
        VT_METRIC_FIELD("OS/2", os2.ySubscriptXSize, SubscriptXSize),
        VT_METRIC_FIELD("OS/2", os2.ySubscriptYSize, SubscriptYSize),
        VT_METRIC_FIELD("OS/2", os2.ySubscriptXOffset, SubscriptXOffset),
        VT_METRIC_FIELD("OS/2", os2.ySubscriptYOffset, SubscriptYOffset),
        VT_METRIC_FIELD("OS/2", os2.ySuperscriptXSize, SuperscriptXSize),
        VT_METRIC_FIELD("OS/2", os2.ySuperscriptYSize, SuperscriptYSize),
        VT_METRIC_FIELD("OS/2", os2.ySuperscriptXOffset, SuperscriptXOffset),
        VT_METRIC_FIELD("OS/2", os2.ySuperscriptYOffset, SuperscriptYOffset),
        VT_METRIC_FIELD("OS/2", os2.yStrikeoutSize, StrikeoutSize),
        VT_METRIC_FIELD("OS/2", os2.yStrikeoutPosition, StrikeoutPosition),
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.FontEmbedding(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.fsType = quint16(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.UnicodeRange1(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulUnicodeRange1 = quint32(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.UnicodeRange2(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulUnicodeRange2 = quint32(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.UnicodeRange3(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulUnicodeRange3 = quint32(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.UnicodeRange4(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulUnicodeRange4 = quint32(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.CodePageRange1(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulCodePageRange1 = quint32(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.fGlobalMetrics.CodePageRange2(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.ulCodePageRange2 = quint32(aValue); }},
        {"OS/2",
         [](TFontContainer &aFont) -> qint64 {
             // Packs the four characters into one number, the first in the highest byte. Padding
             // comes first so that a short ID can be indexed: "AB" becomes 0x41422020.
             const QByteArray bytes = aFont.fGlobalMetrics.VendID().Bytes().leftJustified(4, ' ');
             return qint64(quint32(quint8(bytes[0])) << 24 | quint32(quint8(bytes[1])) << 16 |
                           quint32(quint8(bytes[2])) << 8 | quint32(quint8(bytes[3])));
         },
         [](TFontValueTables &aTables, qint64 aValue) {
             // The reverse of the packing above: 0x41422020 gives the bytes 'A', 'B', space, space
             // again.
             const char bytes[] = {char(aValue >> 24), char(aValue >> 16), char(aValue >> 8), char(aValue)};
             aTables.os2.achVendID = TTag::FromBytes(bytes, 4);
         }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.GetDefaultVarInstance().WeightClass(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.usWeightClass = quint16(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.GetDefaultVarInstance().WidthClass(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.usWidthClass = quint16(aValue); }},
        {"OS/2", [](TFontContainer &aFont) -> qint64 { return aFont.GetDefaultVarInstance().FamilyClass(); },
         [](TFontValueTables &aTables, qint64 aValue) { aTables.os2.sFamilyClass = qint16(aValue); }},
    };
    return fields;
}

#undef VT_METRIC_FIELD

// Without a name table aNames stays as the caller passed it. runFeaCompile and SaveCompileTarget
// start from an empty one, so the output then gets a name table holding just what they add.
void loadNameTable(const TRawSfnt &aSfnt, TTableName &aNames)
{
    if (aSfnt.Has("name")) {
        TByteReader reader(aSfnt.Table("name"));
        aNames.LoadFromStream(reader);
    }
}

// What a STAT block sets: the axes' tags, order and names, the axis values
// and the elided fallback name.
QByteArray statContent(TFontContainer &aFont)
{
    // The bytes serve only to compare the state before and after the compile; nothing here reads
    // them back.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const auto &axis : aFont.VariationAxes()) {
        // The axes are written in list order, so a changed order alone already makes the content
        // differ.
        buffer.write(axis->AxisTag.Bytes());
        buffer.write(QByteArray::number(axis->axisOrdering));
        axis->Names.SaveToStream(buffer);
    }
    aFont.StyleAttributes().SaveToProjectStream(buffer);
    return buffer.data();
}

// What a compile may change of the font: the fields above, the PANOSE
// bytes, the names a feature file may set (0 and 7 to 25 but 15) and what
// STAT holds.
struct TFontValueSnapshot {
    // One value for each entry of fontValueFields(), at the same index.
    QList<qint64> fields;
    TPanose panose;
    // Maps a name ID to its texts, each as "language:value".
    QMap<quint16, QStringList> names;
    QByteArray stat;

    // Copies everything it needs out of the font, so a snapshot taken before the compile is not
    // affected by later changes.
    explicit TFontValueSnapshot(TFontContainer &aFont)
    {
        stat = statContent(aFont);
        for (const TFontValueField &field : fontValueFields())
            fields << field.read(aFont);
        panose = aFont.GetDefaultVarInstance().Panose();
        // Leaves 19 IDs: 0, 7 to 14 and 16 to 25.
        for (quint16 id = 0; id <= 25; ++id) {
            if ((id >= 1 && id <= 6) || id == 15)
                continue;
            TSingleNameList list;
            aFont.AssignNameValuesByID(list, id);
            QStringList texts;
            // With the language in the text, a name that only moves to another language counts as
            // changed.
            for (int i = 0; i < list.Count(); ++i)
                texts << QStringLiteral("%1:%2").arg(list.Item(i)->Language).arg(list.Item(i)->Value);
            // An ID without names is stored as an empty list, so a name that is added or removed
            // shows up as a difference.
            names.insert(id, texts);
        }
    }
};

// Writes into the font's tables only what the compile changed, so that a
// feature file without table blocks leaves them as the base font has them.
void writeChangedFontValues(TRawSfnt &aSfnt, TFontContainer &aFont, const TFontValueSnapshot &aBefore,
                            TTableName &aNames)
{
    // Taken from the same font after the compile; every decision below compares it with aBefore.
    const TFontValueSnapshot after(aFont);
    TFontValueTables tables;
    auto load = [&aSfnt](TFontTable &aTable, const char *aTag) {
        // A font that lacks the table gets none: the false result makes the loop below skip it,
        // and a changed vhea value then has no effect on the output.
        if (!aSfnt.Has(aTag))
            return false;
        TByteReader reader(aSfnt.Table(aTag));
        aTable.LoadFromStream(reader);
        return true;
    };
    const std::pair<TFontTable *, const char *> all[] = {
        {&tables.head, "head"}, {&tables.hhea, "hhea"}, {&tables.vhea, "vhea"}, {&tables.os2, "OS/2"}};
    // Collects the tags first, so each table is loaded and saved once however many of its fields
    // changed.
    QSet<QByteArray> changed;
    const std::vector<TFontValueField> &fields = fontValueFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (aBefore.fields[qsizetype(i)] != after.fields[qsizetype(i)])
            changed.insert(fields[i].table);
    // PANOSE is no single number and so is not among the fields; it needs its own comparison here
    // and its own assignment below.
    if (!(aBefore.panose == after.panose))
        changed.insert("OS/2");
    for (const auto &[table, tag] : all) {
        // Tables without a change are not even parsed, so their bytes stay as the base font has
        // them.
        if (!changed.contains(tag) || !load(*table, tag))
            continue;
        // Only fields that differ are written. The others keep what was loaded, even where the
        // imported model holds another value than the table.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].table == QByteArray(tag) && aBefore.fields[qsizetype(i)] != after.fields[qsizetype(i)])
                fields[i].write(tables, after.fields[qsizetype(i)]);
        if (table == &tables.os2 && !(aBefore.panose == after.panose))
            tables.os2.panose = after.panose;
        TByteWriter writer;
        table->SaveToStream(writer);
        aSfnt.SetTable(tag, writer.TakeData());
    }
    if (aBefore.stat != after.stat) {
        // STAT refers to its names by name ID, so the axis and style names are added to the name
        // list before the table is written.
        aFont.VariationAxes().AddToName(aNames.NameList);
        aFont.StyleAttributes().AddToName(aNames.NameList);
        TByteWriter writer;
        TVarExporter(aFont).SaveToStreamSTAT(writer);
        aSfnt.SetTable("STAT", writer.TakeData());
    }
    for (auto it = after.names.cbegin(); it != after.names.cend(); ++it) {
        // Unchanged names are left alone in aNames. The changed ones go only into aNames here; the
        // caller saves it as the name table.
        if (aBefore.names.value(it.key()) == it.value())
            continue;
        TSingleNameList list;
        aFont.AssignNameValuesByID(list, it.key());
        aNames.FromSingleNameList(list, it.key());
    }
}

void runFeaCompile(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 3)
        throw VtError(QStringLiteral("usage: fea-compile BASEFONT SOURCE OUT [--lang otlfd|fea|volt] [--options LIST] "
                                     "[--warnings-as-errors] [--lookup INDEX]"),
                      kArgumentExitCode);
    // The font comes first, so an unreadable font is reported before a wrong option or source
    // file.
    TCompileTarget target = LoadCompileTarget(aArguments.Positional()[0]);
    std::unique_ptr<TImportedFont> &imported = target.imported;
    const TCompileRequest request = parseRequest(aArguments, aArguments.Positional()[1]);
    // Must be taken before compileOnto, which may change the font's values. Taken later, it would
    // hide those changes and they would not reach the output.
    const TFontValueSnapshot before(imported->font);
    TCompileMessagePrinter printer;
    bool compiled = false;
    try {
        compiled = compileOnto(imported->font, request, aArguments, printer);
    } catch (...) {
        // The compiler passed an exception on: its closing line stands.
        printer.FlushStatus();
        throw;
    }
    if (!compiled) {
        // There is nothing to write, so the empty function just lets the compiler's own closing
        // line out before the error is thrown.
        printer.Finish([] {});
        throw VtError(QStringLiteral("fea-compile: the compile did not succeed"), kFailedExitCode);
    }
    // All the writing happens inside this call, so a failure in any step replaces the held success
    // line with "Failed".
    const QString error = printer.Finish([&] {
        // Table blocks may have changed font values and names.
        TTableName names;
        loadNameTable(target.sfnt, names);
        writeChangedFontValues(target.sfnt, imported->font, before, names);
        TByteWriter writer;
        names.SaveToStream(writer);
        // The table has to be in the raw font before SaveCompileTarget runs, since that loads it
        // again and adds the feature parameters' names. In the other order this line would
        // overwrite those names.
        target.sfnt.SetTable("name", writer.TakeData());
        SaveCompileTarget(target, aArguments.Positional()[2]);
    });
    if (!error.isEmpty())
        throw VtError(QStringLiteral("fea-compile: the font was not written: %1").arg(error), kFailedExitCode);
}

// Both arguments are plain words, so the list of options that take a value is empty.
const VtCommandRegistrar fcTokens({
    QStringLiteral("fc-tokens"),
    QStringLiteral("LANG FILE"),
    QStringLiteral("dumps the tokens of a feature source (UTF-8 unless a byte-order mark says otherwise) in "
                   "language LANG (otlfd, fea, volt, glyphs)"),
    {},
    runFcTokens,
});

// The options in the list below take a value. The switches, such as --warnings-as-errors, are read
// with HasFlag and are not listed there.
const VtCommandRegistrar feaCompile({
    QStringLiteral("fea-compile"),
    QStringLiteral("BASEFONT SOURCE OUT [--lang otlfd|fea|volt] [--options LIST] [--warnings-as-errors] "
                   "[--lookup INDEX] [--volt-glyph-ids] [--volt-case-sensitive]"),
    QStringLiteral("compiles SOURCE onto BASEFONT's feature set (or, with --lookup, as lookup INDEX) and writes "
                   "GSUB, GPOS, GDEF, the feature parameters' names and the values of table blocks (STAT among them) "
                   "into OUT; the compiler's messages go to stdout; exit 1 failed, 2 bad "
                   "arguments, 3 compiler exception"),
    {QStringLiteral("--lang"), QStringLiteral("--options"), QStringLiteral("--lookup")},
    runFeaCompile,
});

} // namespace

QString ReadFeatureSourceFile(const QString &aPath)
{
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(aPath);
    } catch (const VtError &error) {
        // Same text, but with the exit code this command promises for unreadable files.
        throw VtError(QString::fromUtf8(error.what()), kArgumentExitCode);
    }
    return DecodeFeatureSource(bytes);
}

void ReplaceCompiledLookup(TOpenTypeFeatureSet &aSet, TAbstractFeatureSetLookup *aOld, TAbstractFeatureSetLookup *aNew)
{
    // The features and rules are pointed at aNew before aOld is deleted; deleting first would
    // leave nothing to replace. The caller's aOld pointer is invalid afterwards.
    aSet.ReplaceLookup(aOld, aNew, true, true);
    aSet.DeleteLookup(aOld);
}

// Holds back the newest status line only. For status A, error B, status C it prints A when B
// arrives, then B, and keeps C for Finish or FlushStatus.
void TCompileMessagePrinter::Print(TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol)
{
    if (!fHeldStatus.isEmpty())
        writeStdout(std::exchange(fHeldStatus, QString()));
    // The line end is stored with the text, so an empty fHeldStatus can only mean that no line is
    // held.
    const QString line = FormatCompilerMessage(aLevel, aText, aLine, aCol) + u'\n';
    if (aLevel == cmlStatus)
        fHeldStatus = line;
    else
        writeStdout(line);
}

void TCompileMessagePrinter::FlushStatus()
{
    // The exchange empties the field as it prints, so a second call does not repeat the line. With
    // nothing held it writes an empty text.
    writeStdout(std::exchange(fHeldStatus, QString()));
}

QString TCompileMessagePrinter::Finish(const std::function<void()> &aWrite)
{
    QString error;
    try {
        // Runs before anything is printed, because its outcome decides which closing line appears.
        aWrite();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (error.isEmpty()) {
        FlushStatus();
        return error;
    }
    // The held line reports the compile's own result, which no longer holds once the writing has
    // failed.
    fHeldStatus.clear();
    writeStdout(FormatCompilerMessage(cmlError, error, 0, 0) + u'\n');
    writeStdout(FormatCompilerMessage(cmlStatus, QStringLiteral("Failed"), 0, 0) + u'\n');
    return error;
}

std::unique_ptr<TImportedFont> ImportFeatureCodeFont(const QString &aFontPath)
{
    std::unique_ptr<TImportedFont> imported;
    try {
        // Only a failure of the import is turned into exit code 2; the renaming below stands
        // outside this try.
        imported = ImportFontFile(aFontPath, ProgramFixGlyphNames());
    } catch (const VtError &error) {
        throw VtError(QString::fromUtf8(error.what()), kArgumentExitCode);
    }
    // Stays in force until the function returns, so it covers the renaming below. The font is on
    // the heap and does not move when the pointer is handed to the caller.
    TFontSilentUpdate silent(imported->font);
    imported->font.ForceBasicUniqueGlyphNames();
    return imported;
}

TCompileTarget LoadCompileTarget(const QString &aFontPath)
{
    TCompileTarget target;
    // The file is opened twice: here as the model that is compiled onto, below as raw tables, so
    // that what no step replaces is carried over from the file.
    target.imported = ImportFeatureCodeFont(aFontPath);
    try {
        target.sfnt = TRawSfnt::Load(aFontPath);
    } catch (const VtError &error) {
        throw VtError(QString::fromUtf8(error.what()), kArgumentExitCode);
    }
    return target;
}

void SaveCompileTarget(TCompileTarget &aTarget, const QString &aOutPath)
{
    // Feature parameters name their features through the name table.
    TTableName names;
    // Takes the name table as it stands in the target by now, including what runFeaCompile has
    // just put there.
    loadNameTable(aTarget.sfnt, names);
    TFontContainer &font = aTarget.imported->font;
    // Works on names, so names must stay alive while the callback below may use it.
    TNameTableForLayout layoutNames(names, font.IsSymbol());
    // The callback adds the feature parameters' names while the layout tables are being written.
    // Only after this call is the name list complete.
    ReplaceLayoutTables(aTarget.sfnt, WriteLayoutTables(font, [&](TOpenTypeFeatureSet &aSet) {
                            aSet.FeatureParams().AddToName(layoutNames, aSet.Features());
                        }));
    TByteWriter writer;
    names.SaveToStream(writer);
    // Must follow the layout tables: saved earlier, the name table would lack the entries the
    // callback added.
    aTarget.sfnt.SetTable("name", writer.TakeData());
    aTarget.sfnt.Save(aOutPath);
}

} // namespace vt::tool
