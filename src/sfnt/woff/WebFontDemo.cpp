/*
 * Writes an HTML test page for a web font into the font's folder, with the script and style sheet
 * it uses. CreateDemo finds the template, turns its arguments into a table of placeholder values
 * and lets ReplacePlaceholders fill them in. The static helpers produce the pieces: the CSS source
 * list, the feature and preview entries, and texts escaped for the place they land in. Escaping
 * happens while the values are built, since the replacement inserts them unchanged. The page links
 * to the WOFF files by bare name, so they have to lie beside it; they are not written here.
 */
#include "sfnt/woff/WebFontDemo.h"

#include "framework/System.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>

namespace vt {

namespace {

const QString kTemplateFolder = QStringLiteral("WOFFTest");
const QString kTemplate = QStringLiteral("wofftest.html");
const QString kScript = QStringLiteral("wofftest.js");
const QString kStyleSheet = QStringLiteral("wofftest.css");
const QString kPreview = QStringLiteral("preview.txt");
const QString kLineBreak = QStringLiteral("\r\n");
const QString kIndent = QString(8, QLatin1Char(' '));

// The features a browser applies unless told otherwise.
constexpr const char *kOnByDefault[] = {"abvf", "abvm", "abvs", "blwm", "blws", "calt", "ccmp", "clig",
                                        "cpsp", "fin2", "fin3", "fina", "haln", "init", "isol", "kern",
                                        "liga", "ljmo", "locl", "mark", "med2", "medi", "mkmk", "opbd",
                                        "palt", "pres", "psts", "rlig", "size", "tjmo", "vjmo"};

// aText as the contents of a quoted CSS string inside a style element.
QString CssString(const QString &aText)
{
    QString result;
    // The space after the hex escapes ends them: "<b" becomes "\3C b", while "\3Cb" would be read
    // as one longer character code. A quote gets a backslash, so the name it's.woff stays inside
    // its quoted url.
    for (const QChar c : aText) {
        if (c == u'\\' || c == u'\'' || c == u'"')
            result += QLatin1Char('\\') + c;
        else if (c == u'\n' || c == u'\r')
            result += QStringLiteral("\\A ");
        else if (c == u'<')
            result += QStringLiteral("\\3C ");
        else
            result += c;
    }
    return result;
}

// A placeholder's text inside and outside script elements.
struct TPlaceholderValue {
    // The template decides which form is used, so a text that may stand in both places needs both.
    QString html;
    QString script;
};

// Every "%NAME%" of aValues in aTemplate replaced, in one pass: inserted
// texts are never searched again.
QString ReplacePlaceholders(const QString &aTemplate, const QHash<QString, TPlaceholderValue> &aValues)
{
    QString result;
    result.reserve(aTemplate.size());
    bool inScript = false;
    for (qsizetype i = 0; i < aTemplate.size();) {
        // Tested at each template position reached, so the state is right when a placeholder is
        // met. Inserted values are not scanned and cannot switch it.
        if (aTemplate.mid(i, 7).compare(QLatin1String("<script"), Qt::CaseInsensitive) == 0)
            inScript = true;
        else if (aTemplate.mid(i, 8).compare(QLatin1String("</script"), Qt::CaseInsensitive) == 0)
            inScript = false;
        if (aTemplate[i] == u'%') {
            const qsizetype end = aTemplate.indexOf(u'%', i + 1);
            // An unknown name is not an error: only its first percent sign is copied, and the
            // search goes on right behind it. In "100% %DATE%" the first sign pairs with the
            // second around a blank, finds nothing, and the second then opens DATE as it should.
            const auto found = end < 0 ? aValues.end() : aValues.find(aTemplate.mid(i + 1, end - i - 1));
            if (found != aValues.end()) {
                result += inScript ? found->script : found->html;
                i = end + 1;
                continue;
            }
        }
        result += aTemplate[i++];
    }
    return result;
}

// For values that are already in the syntax of their place, such as true, a number or a finished
// list. Nothing is escaped here.
TPlaceholderValue Plain(const QString &aText)
{
    return {aText, aText};
}

// For free text. The script form carries no quotes, so the template has to supply them.
TPlaceholderValue Text(const QString &aText)
{
    return {TWebFontDemo::HtmlText(aText), TWebFontDemo::JavaScriptString(aText)};
}

// A script text inserted as it is still cannot end its script element.
QString ScriptInsertion(QString aText)
{
    // Inside a string "\/" reads as "/", so the value stays the same for the script while the HTML
    // parser no longer sees an end tag.
    return aText.replace(QStringLiteral("</"), QStringLiteral("<\\/"));
}

QString ReadTemplateText(const QString &aPath, const QString &aWhat)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot read %1: %2").arg(aWhat, file.errorString()));
    const QByteArray bytes = file.readAll();
    // A byte-order mark names the encoding (and is dropped); without one the
    // system's applies.
    QStringDecoder decoder(QStringConverter::encodingForData(bytes).value_or(QStringConverter::System));
    return decoder.decode(bytes);
}

void CopyReplacing(const QString &aFrom, const QString &aTo)
{
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (QFileInfo::exists(aTo) && !QFile::remove(aTo))
        throw Exception(QStringLiteral("Cannot replace %1").arg(aTo));
    QFile source(aFrom);
    if (!source.copy(aTo))
        throw Exception(QStringLiteral("Cannot copy %1 to %2: %3").arg(aFrom, aTo, source.errorString()));
}

// aText as the contents of a string in a script element. aJson: a JSON
// string's contents (every control character escaped, no escapes JSON lacks),
// else a plain script string's, the form the page's own texts take.
QString scriptEscaped(const QString &aText, bool aJson)
{
    QString result;
    result.reserve(aText.size());
    // Works on UTF-16 units; the halves of a surrogate pair fall to the default branch one after
    // the other and stay together.
    for (const QChar c : aText) {
        switch (c.unicode()) {
        case u'\\':
            result += QStringLiteral("\\\\");
            break;
        case u'"':
            result += QStringLiteral("\\\"");
            break;
        case u'\'':
            result += aJson ? QStringLiteral("\\u0027") : QStringLiteral("\\'");
            break;
        case u'\n':
            result += QStringLiteral("\\n");
            break;
        case u'\r':
            result += QStringLiteral("\\r");
            break;
        case u'\t':
            result += aJson ? QStringLiteral("\\t") : QStringLiteral("\t");
            break;
        // This and the next character count as line ends in older script engines and would break a
        // string literal if left raw.
        case 0x2028:
            result += QStringLiteral("\\u2028");
            break;
        case 0x2029:
            result += QStringLiteral("\\u2029");
            break;
        // "</script" and "<!--" would end or bend the script element.
        case u'<':
            result += aJson ? QStringLiteral("\\u003c") : QStringLiteral("\\x3C");
            break;
        default:
            if (aJson && c.unicode() < 0x20)
                result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                result += c;
        }
    }
    return result;
}

} // namespace

TWebFontDemo::TWebFontDemo(const QString &aTemplateFolder) : fTemplateFolder(aTemplateFolder) {}

// Returns an empty string when the file is not found. A folder given to the constructor is the
// only place searched then, with no fallback to the program's data paths.
QString TWebFontDemo::templateFile(const QString &aFileName) const
{
    if (!fTemplateFolder.isEmpty()) {
        const QString path = QDir(fTemplateFolder).filePath(aFileName);
        return QFileInfo(path).isFile() ? path : QString();
    }
    QString path;
    return TSystemUtils::GetBestDataPath(kTemplateFolder, aFileName, path) ? path : QString();
}

QStringList TWebFontDemo::CreateDemo(const QString &aFontLocation, const QString &aFontName, int aWOFFVersions,
                                     bool aIsSymbolFont, const QString &aAxes, const QString &aNamedInstances,
                                     const TOpenTypeFeatureTagRecList &aFeatures, bool aColorFont)
{
    // Looked up before anything is written, so a missing template leaves the font's folder
    // untouched.
    const QString templatePath = templateFile(kTemplate);
    if (templatePath.isEmpty())
        RaiseError(QStringLiteral("Failed to find web template file wofftest.html."));
    const QFileInfo font(aFontLocation);
    // Only the last extension is dropped: "My.Font.ttf" gives "My.Font.woff", "My.Font.woff2" and
    // "My.Font.html".
    const QString baseName = font.completeBaseName();
    const QString woff1 = baseName + QStringLiteral(".woff");
    const QString woff2 = baseName + QStringLiteral(".woff2");
    const QDir folder = font.absoluteDir();

    QStringList previewLines;
    // The preview file is optional; without it the page has only the symbol entry, or none. "\r\n"
    // comes first in the pattern so that it counts as one break and not as two with an empty line
    // between.
    if (const QString previewPath = templateFile(kPreview); !previewPath.isEmpty())
        previewLines = ReadTemplateText(previewPath, kPreview).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A file's final line break ends its last line; it starts none.
    if (!previewLines.isEmpty() && previewLines.last().isEmpty())
        previewLines.removeLast();

    int major = 0, minor = 0, build = 0;
    TSystemUtils::AppVersion(major, minor, build);
    const QLocale locale;
    // The starting direction follows the user's locale, not the scripts the font supports.
    const bool rightToLeft = locale.textDirection() == Qt::RightToLeft;
    const QString date = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         locale.toString(QTime::currentTime(), QLocale::LongFormat);
    // Values marked Plain go into the page as they are, so each has to be valid where the template
    // puts it. The direction therefore brings its own quotes, while the font name and the date are
    // escaped.
    const QHash<QString, TPlaceholderValue> values = {
        {QStringLiteral("SYMBOLFONT"), Plain(aIsSymbolFont ? QStringLiteral("true") : QStringLiteral("false"))},
        {QStringLiteral("COLORFONT"), Plain(aColorFont ? QStringLiteral("true") : QStringLiteral("false"))},
        {QStringLiteral("INITIALDIR"), Plain(rightToLeft ? QStringLiteral("\"RTL\"") : QStringLiteral("\"LTR\""))},
        {QStringLiteral("FONTNAME"), Text(aFontName.isEmpty() ? QFileInfo(woff1).completeBaseName() : aFontName)},
        {QStringLiteral("FONTSOURCE"), Plain(FontSource(woff1, woff2, aWOFFVersions))},
        {QStringLiteral("PREVIEWTEXT"), Plain(PreviewTexts(previewLines, aIsSymbolFont))},
        {QStringLiteral("OTFEATURES"), Plain(FeatureList(aFeatures))},
        {QStringLiteral("AXES"), Plain(ScriptInsertion(aAxes))},
        {QStringLiteral("INSTANCES"), Plain(ScriptInsertion(aNamedInstances))},
        {QStringLiteral("VERMAJOR"), Plain(QString::number(major))},
        {QStringLiteral("VERMINOR"), Plain(QString::number(minor))},
        {QStringLiteral("DATE"), Text(date)},
    };
    const QString page = ReplacePlaceholders(ReadTemplateText(templatePath, kTemplate), values);

    QStringList written;
    const QString pagePath = folder.filePath(baseName + QStringLiteral(".html"));
    QFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Cannot write %s: %s"), {pagePath, out.errorString()});
    // The byte-order mark tells the browser that the page is UTF-8, whatever encoding the template
    // had.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + page.toUtf8();
    // QFile buffers its writes, so a full disk may show only at the flush.
    if (out.write(bytes) != bytes.size() || !out.flush())
        RaiseError(QStringLiteral("Cannot write %s: %s"), {pagePath, out.errorString()});
    out.close();
    written << pagePath;
    // Both files are optional. A missing one is skipped, and the returned list names only what was
    // really written.
    for (const QString &name : {kScript, kStyleSheet}) {
        const QString source = templateFile(name);
        if (source.isEmpty())
            continue;
        const QString target = folder.filePath(name);
        CopyReplacing(source, target);
        written << target;
    }
    return written;
}

// Gives one script Array per feature: tag, description and whether it is on by default. The
// entries are joined by commas, so none follows the last; an empty list gives a bare line break.
QString TWebFontDemo::FeatureList(const TOpenTypeFeatureTagRecList &aFeatures)
{
    QStringList entries;
    for (const TOpenTypeFeatureTagRec &feature : aFeatures.Items()) {
        const QString tag = feature.ToWideString();
        // Tags are padded with blanks to four characters. The blanks are dropped for the page
        // only; the lookups below still use the full signature.
        QString trimmed = tag;
        while (trimmed.endsWith(QLatin1Char(' ')))
            trimmed.chop(1);
        entries << kLineBreak + kIndent + QStringLiteral("Array(\"") + JavaScriptString(trimmed) +
                       QStringLiteral("\", \"") + JavaScriptString(FeatureTagToDescription(feature.Signature)) +
                       QStringLiteral("\", ") +
                       (IsOnByDefault(feature.Signature) ? QStringLiteral("true") : QStringLiteral("false")) +
                       QLatin1Char(')');
    }
    return entries.join(QLatin1Char(',')) + kLineBreak;
}

bool TWebFontDemo::IsOnByDefault(quint32 aFeature)
{
    // The full four-character text has to match, so numbered tags such as "cv01" are off by
    // default.
    for (const char *tag : kOnByDefault)
        if (TOpenTypeFeatureTagRec::FromSignature(aFeature).ToAnsiString() == QByteArray(tag))
            return true;
    return false;
}

QString TWebFontDemo::FontSource(const QString &aWOFF1Name, const QString &aWOFF2Name, int aWOFFVersions)
{
    const QString woff1 = QStringLiteral("url('") + CssString(aWOFF1Name) + QStringLiteral("') format('woff')");
    const QString woff2 = QStringLiteral("url('") + CssString(aWOFF2Name) + QStringLiteral("') format('woff2')");
    switch (aWOFFVersions) {
    // WOFF 2.0 stands first because a browser takes the first format it supports, and this is the
    // smaller file as a rule.
    case 0:
        return QStringLiteral("        src: ") + woff2 + QLatin1Char(',') + kLineBreak + QStringLiteral("             ") +
               woff1 + QLatin1Char(';');
    case 1:
        return QStringLiteral("        src: ") + woff1 + QLatin1Char(';');
    case 2:
        return QStringLiteral("        src: ") + woff2 + QLatin1Char(';');
    default:
        return QString();
    }
}

// Builds the entries of a script array, one quoted string per line. For a symbol font a table of
// its characters comes first, ahead of the lines from the preview file.
QString TWebFontDemo::PreviewTexts(const QStringList &aLines, bool aIsSymbolFont)
{
    // Each line as its escaped script text, and whether it is left out.
    struct TLine {
        QString text;
        bool skipped;
    };
    QList<TLine> lines;
    if (aIsSymbolFont) {
        // Already script text: the line breaks are escapes of their own.
        QString symbols;
        // 96 characters in six rows of 16. The first row runs from 0xF021 to 0xF030, and the break
        // follows each code divisible by 16, so the last row ends exactly at 0xF080.
        for (char16_t c = 0xF021; c <= 0xF080; ++c) {
            symbols += QChar(c);
            if (c % 16 == 0)
                symbols += QStringLiteral("\\r\\n");
        }
        lines.append({symbols, false});
    }
    for (const QString &line : aLines) {
        const QString trimmed = line.trimmed();
        // Blank lines and lines starting with a semicolon are left out. Trimming comes first, so
        // an indented semicolon counts as well.
        lines.append({JavaScriptString(trimmed), trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))});
    }
    QString result = kLineBreak;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].skipped)
            continue;
        // The comma goes by the list, not by the lines written: a last line
        // that is left out leaves one after the entry before it, which
        // scripts accept.
        result += kIndent + QLatin1Char('"') + lines[i].text + QLatin1Char('"') +
                  (i + 1 < lines.size() ? QStringLiteral(",") : QString()) + kLineBreak;
    }
    return result;
}

// Returns the contents only; the caller adds the quotes, and either kind will do because both are
// escaped.
QString TWebFontDemo::JavaScriptString(const QString &aText)
{
    return scriptEscaped(aText, false);
}

// Unlike JavaScriptString, this returns a complete JSON string with its quotes.
QString TWebFontDemo::JsonString(const QString &aText)
{
    return QLatin1Char('"') + scriptEscaped(aText, true) + QLatin1Char('"');
}

QString TWebFontDemo::HtmlText(const QString &aText)
{
    // toHtmlEscaped leaves the single quote alone, which would end an attribute written in single
    // quotes. The replacement runs second, or the ampersand it adds would be escaped again.
    return aText.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

} // namespace vt
