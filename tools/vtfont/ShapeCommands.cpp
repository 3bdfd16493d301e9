// shape, segments, otl-encode and otl-decode: the glyph run and the
// Coverage and ClassDef codecs over real fonts and JSON files, for the
// oracle tests against hb-shape and fontTools.
#include "RawSfnt.h"
#include "ShapingFont.h"
#include "VtCommand.h"

#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/OTClassDef.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace vt::tool {

namespace {

constexpr int kShapingTimeout = 5000;

// "normalize" is tested before the tag parser because its nine letters cannot be a four-character
// tag; it stands for the pseudo tag. Any other text that does not parse raises VtError, so callers
// get a usable tag or none at all.
quint32 TagOf(const QString &aText)
{
    quint32 tag = 0;
    if (aText == QLatin1String("normalize"))
        return kNormalizePseudoTag;
    if (!TryTextToTag(aText, tag))
        throw VtError(QStringLiteral("not a tag: %1").arg(aText));
    return tag;
}

// Items are trimmed after the split, so "liga, smcp" and "liga,,smcp" both give two tags, in the
// order typed. One item that is no tag raises VtError for the whole list.
TOpenTypeFeatureTagRecList FeatureTags(const VtArguments &aArguments)
{
    TOpenTypeFeatureTagRecList tags;
    for (const QString &item : aArguments.Value(QStringLiteral("--features")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagOf(item.trimmed())));
    return tags;
}

// TEXT, or with a leading "@" the UTF-8 text of that file: a long text
// does not fit on a command line.
QString ShapingInput(const QString &aArgument)
{
    // A text that itself begins with "@" is taken as a file name, so it has to be given through a
    // file.
    if (!aArgument.startsWith(QLatin1Char('@')))
        return aArgument;
    // Bytes that are not valid UTF-8 turn into replacement characters and raise nothing. One line
    // feed at most is cut below: a file ending in two keeps the first, and a carriage return
    // before it stays in the text.
    QString text = QString::fromUtf8(ReadWholeFile(aArgument.mid(1)));
    // An editor's closing line break is not part of the text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The font, the text as smart characters (one per code point) and the run
// built from them, prepared.
struct TShapingJob {
    // Declared first so that it is built before the font and destroyed after the run: members go
    // in reverse order, and the process-wide Unicode data must stay installed while the others
    // live.
    TShapingReferenceData referenceData{QCoreApplication::applicationDirPath() + QStringLiteral("/Unicode")};
    TFontContainer font;
    // Held by pointer because the vector moves its elements as it grows, while the run and the map
    // below keep the addresses of the characters. Declared before the run, so the characters
    // outlive it.
    std::vector<std::unique_ptr<TSmartChar>> text;
    // Each smart character's index in the text: a glyph's cluster is looked
    // up once per glyph, so a scan of the text would cost its square.
    QHash<const TSmartChar *, int> clusters;
    std::unique_ptr<TGlyphRun> run;

    // From the font loaded to the output written, and the engine's share.
    QElapsedTimer clock;
    // Nanoseconds, summed over separate stretches: the constructor adds the time of Prepare,
    // runShape that of applying features and computing positions. Loading, building the text and
    // writing the output stay out of it.
    qint64 engineNs = 0;

    // Both positional arguments are read here without a check of their count, so a command calls
    // RequirePositional(2) before it makes a job. Afterwards the run is prepared, but no requested
    // features have been applied and no positions computed.
    explicit TShapingJob(const VtArguments &aArguments)
    {
        LoadShapingFont(TRawSfnt::Load(aArguments.Positional()[0]), font);
        // Started after the font is loaded, so the time of reading the file is in neither of the
        // two figures that --timing prints.
        clock.start();
        // A trace costs more than the shaping it records: kept when asked for.
        run = std::make_unique<TGlyphRun>(&font, aArguments.HasValue(QStringLiteral("--trace")));
        if (aArguments.HasValue(QStringLiteral("--script")))
            run->fDefaultScript = TagOf(aArguments.Value(QStringLiteral("--script")));
        const QString input = ShapingInput(aArguments.Positional()[1]);
        // The preview path hands over the whole string without smart characters, so the cluster
        // map stays empty and ClusterOf gives -1 for each glyph.
        if (aArguments.HasFlag(QStringLiteral("--preview-text"))) {
            run->AddText(input, nullptr, nullptr);
        } else {
            // Converting to UCS-4 joins surrogate pairs, so clusters count code points and not
            // UTF-16 units: "a", U+1F600, "b" get 0, 1 and 2, although the string holds four
            // units.
            const QList<uint> codepoints = input.toUcs4();
            text.reserve(size_t(codepoints.size()));
            clusters.reserve(codepoints.size());
            for (uint codepoint : codepoints) {
                const TSmartChar *c = text.emplace_back(std::make_unique<TSmartChar>(ctChar, qint32(codepoint))).get();
                // The character is already in the vector, hence size less one: the first is
                // entered as 0.
                clusters.insert(c, int(text.size()) - 1);
            }
            for (const auto &c : text)
                run->AddChar(c->fCodePoint, c.get(), nullptr);
        }
        const qint64 start = clock.nsecsElapsed();
        run->Prepare(kShapingTimeout);
        engineNs += clock.nsecsElapsed() - start;
    }

    // The index of the input code point a glyph stands for, -1 for none.
    int ClusterOf(const TGlyphPositioning *aGlyph) const { return clusters.value(aGlyph->SmartChar(), -1); }
};

// The unknown class is tested first, since LTR() answers only yes or no and would report a
// direction for a segment that has none.
QString DirectionText(const TScriptSegment &aSegment)
{
    if (aSegment.BidiClass() == bcUnknown)
        return QStringLiteral("none");
    return aSegment.LTR() ? QStringLiteral("ltr") : QStringLiteral("rtl");
}

// Recurses through the trace tree, parent before children. Only an actions node has children to
// visit; another kind of node becomes a leaf with an empty array, so readers find the same three
// keys at each level.
QJsonObject TraceNode(const TOTLFDebugBase &aNode)
{
    QJsonArray children;
    if (const auto *actions = dynamic_cast<const TOTLFDebugActions *>(&aNode))
        for (const auto &child : actions->Actions())
            children.append(TraceNode(*child));
    return {{QStringLiteral("text"), aNode.DisplayName()},
            {QStringLiteral("index"), aNode.InternalIndex()},
            {QStringLiteral("children"), children}};
}

// Glyphs left to right: right-to-left segments reversed.
QList<const TGlyphPositioning *> VisualOrder(const TGlyphRun &aRun)
{
    // Reversal stays inside a segment, and the segments keep the run's order: a left-to-right "a
    // b" followed by a right-to-left "c d e" gives a b e d c. The list holds pointers into the run
    // and is to be used before the run changes again.
    QList<const TGlyphPositioning *> glyphs;
    for (int s = 0; s < aRun.Count(); ++s) {
        const TScriptSegment &segment = *aRun[s];
        QList<const TGlyphPositioning *> part;
        for (int i = 0; i < segment.Count(); ++i)
            part.append(segment[i]);
        if (!segment.LTR())
            std::reverse(part.begin(), part.end());
        glyphs += part;
    }
    return glyphs;
}

// The order of the steps matters: features change the glyphs of the prepared segments, positions
// are computed for the glyphs that result, and only then are the boxes read for output.
void runShape(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TShapingJob job(aArguments);
    TOpenTypeFeatureTagRecList tags = FeatureTags(aArguments);
    const bool staged = !aArguments.HasFlag(QStringLiteral("--lookup-order"));
    const qint64 start = job.clock.nsecsElapsed();
    // Features are applied to one segment at a time, in place, and the last argument stays 0. The
    // glyph count of a segment can differ afterwards, which is why nothing about its glyphs is
    // kept from before this loop.
    for (int s = 0; s < job.run->Count(); ++s)
        ApplyToRun(job.font.GetFeatureSet(), *(*job.run)[s], tags, staged, 0);
    const bool names = !aArguments.HasFlag(QStringLiteral("--no-glyph-names"));
    // One unwrapped, left-justified line at one pixel per unit: the boxes are
    // font units, and each glyph's offset is its box against the pen.
    constexpr double kUnbounded = 1e9;
    job.run->CalcPositions({0, 0, kUnbounded, kUnbounded}, {0, 0}, gdmMonochrome, true, false, TRunLayoutMetrics{},
                           wmHorizontalTB, false, false, 1);
    job.engineNs += job.clock.nsecsElapsed() - start;
    // The JSON text is written glyph by glyph, as QJsonDocument writes it
    // compact (keys in order): a document of objects costs its elements'
    // square as it grows.
    QByteArray json = "[";
    QStringList text;
    // The pen starts at the layout's origin and moves by the rounded advances that are printed, so
    // a reader adding them up arrives at the same place. Boxes 0 to 500 and 480 to 980 give
    // advance 500, offset 0, then advance 500, offset -20. Rounding does not build up, since each
    // offset is measured from the box itself.
    double pen = 0;
    for (const TGlyphPositioning *glyph : VisualOrder(*job.run)) {
        const QJsonValue g = names ? QJsonValue(glyph->Glyph()->Name()) : QJsonValue(glyph->Glyph()->GetGlyphIndex());
        const int ax = int(std::lround(glyph->fRight - glyph->fLeft));
        const int dx = int(std::lround(glyph->fLeft - pen));
        // The sign is turned on the way out: a base of -30 is printed as an offset of 30.
        const int dy = int(std::lround(-glyph->fBase));
        pen += ax;
        // The text starts as the opening bracket alone, so a length above one means a glyph has
        // been written and a comma is due. The closing bracket is added at the output.
        if (json.size() > 1)
            json += ',';
        // A name in QJsonDocument's quoting: the one-element array less its brackets.
        const QByteArray quoted = QJsonDocument(QJsonArray{g}).toJson(QJsonDocument::Compact);
        // The vertical advance is a constant 0 because the line is laid out horizontally. Without
        // glyph names the index takes the same path as a name and comes out as a bare number, with
        // no quotes.
        json += "{\"ax\":" + QByteArray::number(ax) + ",\"ay\":0,\"cl\":" + QByteArray::number(job.ClusterOf(glyph))
                + ",\"dx\":" + QByteArray::number(dx) + ",\"dy\":" + QByteArray::number(dy)
                + ",\"g\":" + quoted.mid(1, quoted.size() - 2) + '}';
        // The offset is left out when both parts are 0: a glyph A of cluster 0 prints as
        // "A=0+500", and with a shift as "A=0@-20,0+500".
        const QString offset = dx || dy ? QStringLiteral("@%1,%2").arg(dx).arg(dy) : QString();
        text.append(QStringLiteral("%1=%2%3+%4").arg(g.toVariant().toString()).arg(job.ClusterOf(glyph)).arg(offset).arg(ax));
    }
    // The same option made the constructor keep a trace. It is written only now so that it also
    // covers the applied features.
    if (aArguments.HasValue(QStringLiteral("--trace")))
        WriteWholeFile(aArguments.Value(QStringLiteral("--trace")),
                       QJsonDocument(TraceNode(job.run->DebugRoot())).toJson(QJsonDocument::Compact));
    QTextStream out(stdout);
    if (aArguments.HasFlag(QStringLiteral("--json")))
        out << json << "]\n";
    else
        out << '[' << text.join(QLatin1Char('|')) << "]\n";
    // Flushed before the clock is read below, so that "ms" includes writing the output and
    // standard output is complete before the timing line.
    out.flush();
    if (aArguments.HasFlag(QStringLiteral("--timing")))
        QTextStream(stderr) << QJsonDocument(QJsonObject{{QStringLiteral("ms"), double(job.clock.nsecsElapsed()) / 1e6},
                                                         {QStringLiteral("engineMs"), double(job.engineNs) / 1e6}})
                                   .toJson(QJsonDocument::Compact)
                            << '\n';
}

// Shows the run as Prepare leaves it: no features are applied and no positions computed, so the
// glyph names here can differ from those that shape prints for the same text.
void runSegments(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TShapingJob job(aArguments);
    QJsonArray segments;
    for (int s = 0; s < job.run->Count(); ++s) {
        const TScriptSegment &segment = *(*job.run)[s];
        QJsonArray glyphs;
        for (int i = 0; i < segment.Count(); ++i)
            glyphs.append(segment[i]->Glyph()->Name());
        segments.append(QJsonObject{{QStringLiteral("script"), ScriptTagToText(segment.Script())},
                                    {QStringLiteral("direction"), DirectionText(segment)},
                                    {QStringLiteral("settingsOnly"), segment.fFeatureTagsOnly},
                                    {QStringLiteral("glyphs"), glyphs}});
    }
    // Missing characters are written as plain decimal numbers: U+0416 appears as 1046.
    QJsonArray missing;
    for (int codepoint : job.run->MissingChars())
        missing.append(codepoint);
    QTextStream(stdout) << QJsonDocument(QJsonObject{{QStringLiteral("segments"), segments},
                                                     {QStringLiteral("missing"), missing}})
                               .toJson(QJsonDocument::Compact)
                        << '\n';
}

// Any third word raises VtError, so callers can take false to mean a class definition.
bool IsCoverage(const QString &aKind)
{
    if (aKind == QLatin1String("coverage"))
        return true;
    if (aKind == QLatin1String("classdef"))
        return false;
    throw VtError(QStringLiteral("unknown table kind \"%1\"; coverage or classdef").arg(aKind));
}

// The default of -1 catches whatever is not a whole number, so a string or 1.5 is refused like a
// negative id. 65535 passes and 65536 does not, which keeps the cast to 16 bits from losing
// anything.
GlyphID GlyphIdOf(const QJsonValue &aValue)
{
    const int id = aValue.toInt(-1);
    if (id < 0 || id > 0xFFFF)
        throw VtError(QStringLiteral("not a glyph id: %1").arg(aValue.toVariant().toString()));
    return GlyphID(id);
}

// The output file is written last, from a buffer in memory: an unknown kind or a bad glyph id
// raises before the file is touched.
void runOtlEncode(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    const QJsonDocument in = QJsonDocument::fromJson(ReadWholeFile(aArguments.Positional()[1]));
    TByteWriter writer;
    if (IsCoverage(aArguments.Positional()[0])) {
        TOpenTypeCoverageTable coverage;
        for (const QJsonValue &id : in.array())
            coverage.Add(GlyphIdOf(id));
        coverage.SaveToStream(writer);
    } else {
        TOTClassDef classDef;
        const QJsonObject classes = in.object();
        // Each key is a class number and its value the array of that class's glyphs: {"2":[5,6]}
        // puts glyphs 5 and 6 into class 2.
        for (auto it = classes.begin(); it != classes.end(); ++it)
            for (const QJsonValue &id : it.value().toArray())
                classDef.AddSingle(it.key().toInt(), GlyphIdOf(id));
        classDef.SaveToStream(writer);
    }
    WriteWholeFile(aArguments.Positional()[2], writer.Data());
}

void runOtlDecode(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QByteArray bytes = ReadWholeFile(aArguments.Positional()[1]);
    TByteReader reader(bytes);
    QJsonDocument out;
    if (IsCoverage(aArguments.Positional()[0])) {
        TOpenTypeCoverageTable coverage;
        coverage.LoadFromStream(reader);
        QJsonArray ids;
        for (GlyphID id : coverage)
            ids.append(int(id));
        out.setArray(ids);
    } else {
        TOTClassDef classDef;
        classDef.LoadFromStream(reader);
        QJsonObject classes;
        // Empty classes are left out but the others keep their number as key: with only classes 1
        // and 3 filled, the keys are "1" and "3". The result has the form that otl-encode reads.
        for (int i = 0; i < classDef.ClassCount(); ++i) {
            const TOTGlyphClass &glyphClass = classDef.GetClass(i);
            if (glyphClass.IsEmpty())
                continue;
            QJsonArray ids;
            for (GlyphID id : glyphClass)
                ids.append(int(id));
            classes.insert(QString::number(i), ids);
        }
        out.setObject(classes);
    }
    QTextStream(stdout) << out.toJson(QJsonDocument::Compact) << '\n';
}

// The list before the handler names the options that are followed by a value; the handler asks for
// the remaining ones with HasFlag.
const VtCommandRegistrar shape({
    QStringLiteral("shape"),
    QStringLiteral("FONT TEXT|@FILE [--features TAGS] [--lookup-order] [--script TAG] [--preview-text] "
                   "[--no-glyph-names] [--json] [--trace OUT.json] [--timing]"),
    QStringLiteral("shapes TEXT with the glyph run, features applied in stages (--features widens the last "
                   "stage) or with --lookup-order in lookup order; hb-shape's output forms; --timing writes "
                   "{ms,engineMs} to stderr: from the font loaded to the output written, and the glyph run's share"),
    {QStringLiteral("--features"), QStringLiteral("--script"), QStringLiteral("--trace")},
    runShape,
});

const VtCommandRegistrar segments({
    QStringLiteral("segments"),
    QStringLiteral("FONT TEXT|@FILE [--preview-text] [--script TAG]"),
    QStringLiteral("prints the script segments of the prepared glyph run and the missing characters as JSON"),
    {QStringLiteral("--script")},
    runSegments,
});

const VtCommandRegistrar otlEncode({
    QStringLiteral("otl-encode"),
    QStringLiteral("coverage|classdef IN.json OUT.bin"),
    QStringLiteral("writes a Coverage (array of ids) or ClassDef (class -> ids) table in the smaller format"),
    {},
    runOtlEncode,
});

const VtCommandRegistrar otlDecode({
    QStringLiteral("otl-decode"),
    QStringLiteral("coverage|classdef IN.bin"),
    QStringLiteral("prints a Coverage or ClassDef table as JSON"),
    {},
    runOtlDecode,
});

} // namespace

} // namespace vt::tool
