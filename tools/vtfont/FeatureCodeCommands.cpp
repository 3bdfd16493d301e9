// vtfont glyph-ranges and fc-format: the glyph-name range reader and writer,
// and the display forms of compiler messages and run times, from the command
// line.
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/utils.loop.h"
#include "featurecode/compiler.output.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

namespace vt::tool {

namespace {

// Implements two small commands that pass command-line words to the glyph range and message
// formatting functions and print the result as a line of UTF-8. runGlyphRanges and runFcFormat
// choose the work by the first word and the exact number of words, and anything else ends in a
// usage error. File input is decoded as UTF-8, and names that go into JSON pass through
// jsonString, because the JSON lines are put together from text templates.
QString readTextFile(const QString &aPath)
{
    return QString::fromUtf8(ReadWholeFile(aPath));
}

// A string as a JSON literal, quotes and escapes included.
QString jsonString(const QString &aText)
{
    // A JSON document holds an array or object at its top, so the text is wrapped in an array and
    // the brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{aText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

void printLine(const QString &aText)
{
    // The stream lives for one call and is flushed when it is destroyed, so lines appear in call
    // order.
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << aText << '\n';
}

int integerArgument(const QString &aText, const char *aWhat)
{
    // Without the flag, text that is no number would pass as 0. aWhat is the argument's name as
    // the usage line shows it.
    bool ok = false;
    const int value = aText.toInt(&ok);
    if (!ok)
        throw VtError(QStringLiteral("%1 must be an integer, not \"%2\"").arg(QLatin1String(aWhat), aText));
    return value;
}

void expandRanges(const QString &aPath)
{
    // Names are brought to the glyph-name list's form to find duplicates.
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    QStringList names;
    // A false result does not stop the output: the names collected so far are printed with
    // "complete" false. Both values go into the template in one arg() call, so a %1 or %2 inside a
    // name is not replaced.
    const bool complete = ExpandGlyphRanges(readTextFile(aPath), names);
    QStringList items;
    for (const QString &name : names)
        items << jsonString(name);
    printLine(QStringLiteral("{\"complete\":%1,\"names\":[%2]}")
                  .arg(complete ? QStringLiteral("true") : QStringLiteral("false"), items.join(u',')));
}

void compressRanges(const QString &aPath)
{
    QStringList names = readTextFile(aPath).split(u'\n', Qt::SkipEmptyParts);
    // A file written with CR LF line ends keeps no CR in its names.
    for (QString &name : names)
        if (name.endsWith(u'\r'))
            name.chop(1);
    // Splitting already drops empty lines, but a blank CR LF line arrives as a lone CR and becomes
    // empty only after the chop above.
    names.removeAll(QString());
    printLine(CompressToRanges(names));
}

void detectRange(const QString &aFirst, const QString &aLast)
{
    // Indexed by vLoopType, so the entries must stay in the order of its values.
    static const char *const kKinds[] = {"none", "char", "digit", "number", "hex"};
    TLoopInfo info;
    DetectLoop(aFirst, aLast, info);
    printLine(QStringLiteral("{\"kind\":\"%1\",\"length\":%2,\"first\":%3,\"last\":%4,\"before\":%5,\"after\":%6}")
                  .arg(QLatin1String(kKinds[info.vLoopType]))
                  .arg(info.vLength)
                  .arg(info.vFirst)
                  .arg(info.vLast)
                  .arg(jsonString(info.vBefore), jsonString(info.vAfter)));
}

void runGlyphRanges(const VtArguments &aArguments)
{
    const QStringList &words = aArguments.Positional();
    // value(0) gives an empty mode when there are no words, which falls through to the usage
    // error.
    const QString mode = words.value(0);
    if (mode == QLatin1String("expand") && words.size() == 2)
        expandRanges(words[1]);
    else if (mode == QLatin1String("compress") && words.size() == 2)
        compressRanges(words[1]);
    else if (mode == QLatin1String("detect") && words.size() == 3)
        detectRange(words[1], words[2]);
    else
        throw VtError(QStringLiteral("usage: glyph-ranges expand FILE | compress FILE | detect FIRST LAST"));
}

void runFcFormat(const VtArguments &aArguments)
{
    // The position in this list is cast to TCompilerMessageLevel below, so the order must follow
    // that enumeration.
    static const QStringList kLevels = {
        QStringLiteral("info"),    QStringLiteral("hint"),    QStringLiteral("warning"),
        QStringLiteral("error"),   QStringLiteral("status"),  QStringLiteral("custom1"),
        QStringLiteral("custom2"), QStringLiteral("custom3"), QStringLiteral("custom4")};
    const QStringList &words = aArguments.Positional();
    const QString mode = words.value(0);
    if (mode == QLatin1String("message") && words.size() == 5) {
        const qsizetype level = kLevels.indexOf(words[1]);
        if (level < 0)
            throw VtError(QStringLiteral("unknown message level \"%1\"; one of %2").arg(words[1], kLevels.join(u' ')));
        printLine(FormatCompilerMessage(TCompilerMessageLevel(level), words[4], integerArgument(words[2], "LINE"),
                                        integerArgument(words[3], "COL")));
    } else if (mode == QLatin1String("elapsed") && words.size() == 3) {
        bool ok = false;
        // The flag tells a real 0 from text that does not parse.
        const quint64 milliseconds = words[2].toULongLong(&ok);
        if (!ok)
            throw VtError(QStringLiteral("MS must be a count of milliseconds, not \"%1\"").arg(words[2]));
        printLine(FormatElapsedTime(words[1], milliseconds));
    } else {
        throw VtError(QStringLiteral("usage: fc-format message LEVEL LINE COL TEXT | elapsed TEMPLATE MS"));
    }
}

const VtCommandRegistrar glyphRanges({
    QStringLiteral("glyph-ranges"),
    QStringLiteral("expand FILE | compress FILE | detect FIRST LAST"),
    QStringLiteral("expands a text of glyph names and ranges to JSON, writes a name list (one a line) with ranges, "
                   "or classifies a pair of names as a range"),
    {},
    runGlyphRanges,
});

const VtCommandRegistrar fcFormat({
    QStringLiteral("fc-format"),
    QStringLiteral("message LEVEL LINE COL TEXT | elapsed TEMPLATE MS"),
    QStringLiteral("formats a compiler message (LEVEL: info, hint, warning, error, status, custom1-custom4) or a "
                   "run time template"),
    {},
    runFcFormat,
});

} // namespace

} // namespace vt::tool
