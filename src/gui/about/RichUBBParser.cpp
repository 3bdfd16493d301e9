/*
 * Scans the markup once, from bracket to bracket, and writes formatted text through a cursor that
 * exists only while Parse runs. Plain text is written when the next bracket opens, whereas text
 * inside an element waits in fBuffer for the closing tag, which decides its style. Paragraph
 * breaks are mostly deferred through fNeedNewline, so a break takes effect when text follows it.
 */
#include "gui/about/RichUBBParser.h"

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace vt {

namespace {

// Space and all control characters below it count as blank, and so does an empty string; Parse
// uses this to drop trailing line ends.
bool IsBlankText(const QString &aText)
{
    for (const QChar c : aText)
        if (c.unicode() > 0x20)
            return false;
    return true;
}

} // namespace

TRichUBBParser::TRichUBBParser(QTextDocument &aDocument, const TRichTextStyles &aStyles, int &aLinkCounter)
    : fDocument(aDocument), fStyles(aStyles), fLinkCounter(aLinkCounter)
{
}

TRichUBBParser::~TRichUBBParser() = default;

void TRichUBBParser::NewParagraph()
{
    // The document's first, empty block is the first paragraph.
    if (fAnyParagraph)
        fCursor->insertBlock(QTextBlockFormat(), fStyles[rsNormal]);
    fAnyParagraph = true;
}

void TRichUBBParser::AddText(const QString &aText, int aStyle, int aLinkNumber)
{
    if (fNeedNewline) {
        // Empty text at a line start adds nothing.
        if (aText.isEmpty())
            return;
        NewParagraph();
        fNeedNewline = false;
    }
    QTextCharFormat format = fStyles[size_t(aStyle)];
    if (aLinkNumber >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(QString::number(aLinkNumber));
    }
    fCursor->insertText(aText, format);
}

void TRichUBBParser::OpenTag(const QString &aTag)
{
    if (aTag.startsWith(QLatin1String("a="), Qt::CaseInsensitive)) {
        // The target goes below the tag name, so CloseTag pops the name first and then the target.
        fStack.Push(aTag.mid(2));
        fStack.Push(QStringLiteral("a"));
        fElemOpen = true;
    } else if (aTag.startsWith(QLatin1String("j="), Qt::CaseInsensitive)) {
        // The dollar sign marks the target as a command, so one callback can serve both kinds of
        // link.
        fStack.Push(QLatin1Char('$') + aTag.mid(2));
        fStack.Push(QStringLiteral("j"));
        fElemOpen = true;
    } else if (aTag.startsWith(QLatin1String("control="), Qt::CaseInsensitive)) {
        // A text document holds no controls; the rich texts of this program
        // name none.
    } else if (aTag == QLatin1String("br")) {
        // A break is still pending, so the space gives the empty line a paragraph of its own:
        // A[br][br]B becomes A, a line with one space, then B.
        if (fNeedNewline)
            AddText(QStringLiteral(" "), rsNormal);
        fNeedNewline = true;
    } else if (aTag == QLatin1String("li")) {
        // The item starts its own paragraph here; a break left pending would part the bullet from
        // its text.
        fNeedNewline = false;
        NewParagraph();
        fCursor->insertText(QStringLiteral("\u2022 "), fStyles[rsNormal]);
    } else if (aTag == QLatin1String("hr")) {
        NewParagraph();
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth, QTextLength(QTextLength::PercentageLength, 100));
        fCursor->setBlockFormat(rule);
        fNeedNewline = true;
    } else {
        fElemOpen = true;
        fStack.Push(aTag);
    }
}

void TRichUBBParser::CloseTag(const QString &aTag)
{
    fElemOpen = false;
    if (aTag == QLatin1String("a") || aTag == QLatin1String("j")) {
        fStack.Pop();
        const QString target = fStack.Pop();
        // Text and target must use the same number, so the counter moves on only after both.
        AddText(fBuffer, rsLink, fLinkCounter);
        if (OnRegisterURL)
            OnRegisterURL(fLinkCounter, target);
        ++fLinkCounter;
    } else if (aTag == QLatin1String("h1")) {
        AddText(fBuffer, rsHeading1);
        fStack.Pop();
    } else if (aTag == QLatin1String("h2")) {
        AddText(fBuffer, rsHeading2);
        fStack.Pop();
    }
}

void TRichUBBParser::Parse()
{
    fDocument.clear();
    fCursor = std::make_unique<QTextCursor>(&fDocument);
    fCursor->setBlockCharFormat(fStyles[rsNormal]);
    fStack.Clear();
    fElemOpen = false;
    fAnyParagraph = false;
    QString content = fContent;
    // Pairs go first; replacing single line feeds first would leave the carriage returns in the
    // text.
    content.replace(QLatin1String("\r\n"), QLatin1String("[br]"));
    content.replace(QLatin1Char('\n'), QLatin1String("[br]"));
    fNeedNewline = true;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (c == QLatin1Char('[')) {
            fBuffer = content.mid(start, i - start);
            // For [h1]Hi[/h1], the second bracket puts Hi in fBuffer but writes nothing as the
            // element is open; the closing tag then adds it as a heading.
            if (!fElemOpen)
                AddText(fBuffer, rsNormal);
            start = i;
        } else if (c == QLatin1Char(']')) {
            const QString tag = content.mid(start + 1, i - start - 1);
            if (tag.startsWith(QLatin1Char('/')))
                CloseTag(tag.mid(1));
            else
                OpenTag(tag);
            start = i + 1;
        }
    }
    fBuffer = content.mid(start);
    if (!IsBlankText(fBuffer))
        AddText(fBuffer, rsNormal);
    fCursor.reset();
}

} // namespace vt
