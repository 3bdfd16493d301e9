/*
 * Feeds short markup strings through the parser into a QTextDocument and reads the outcome back
 * from the document's blocks and fragments. Parse() does this for the parser tests and gathers the
 * paragraph texts, the registered link targets and the link count. The document is passed in, so a
 * test can go on to inspect its character formats. The string stack is tested alone at the end.
 */
#include "gui/about/ResourceModule.h"
#include "gui/about/RichUBBParser.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>

namespace vt {
namespace {

struct TParsed {
    QStringList Paragraphs;
    QStringList Targets;
    int Links = 0;
};

// The callback is set before parser.Parse() because targets are reported while the markup is read;
// the blocks are walked once that is done.
TParsed Parse(const QString &aMarkup, QTextDocument &aDocument)
{
    const TRichTextStyles styles = RichTextStyles();
    TParsed parsed;
    // The parser counts in parsed.Links itself. It starts at 0, so the first link gets number 0.
    TRichUBBParser parser(aDocument, styles, parsed.Links);
    parser.OnRegisterURL = [&parsed](int aNumber, const QString &aTarget) {
        parsed.Targets.append(QString::number(aNumber) + QLatin1Char('=') + aTarget);
    };
    parser.LoadFromString(aMarkup);
    parser.Parse();
    for (QTextBlock block = aDocument.begin(); block.isValid(); block = block.next())
        parsed.Paragraphs.append(block.text());
    return parsed;
}

TEST(RichUBBParserTest, MarkupGivesItsParagraphs)
{
    struct Case {
        const char *Markup;
        QStringList Paragraphs;
    };
    // A pair such as [b]x[/b] vanishes together with its text, so a[b]x[/b]b gives ab. A break
    // with nothing before it leaves a paragraph of one space, which is why two breaks after Title
    // give three paragraphs. Trailing blanks survive after text but not alone after a break.
    const Case cases[] = {
        {"[h2]Title[/h2][br][br]Body", {"Title", " ", "Body"}},
        {"[b]x[/b]", {""}},
        {"a[b]x[/b]b", {"ab"}},
        {"Text   ", {"Text   "}},
        {"Text[br]   ", {"Text"}},
        {"[br]a", {" ", "a"}},
        {"line\r\nnext\nlast", {"line", "next", "last"}},
        {"[li] one[li] two", {"\u2022  one", "\u2022  two"}},
        {"a[hr]b", {"a", "", "b"}},
        {"[BR]x[/BR]y", {"y"}},
        {"see [a=https://x.example]this[/a] now", {"see this now"}},
        {"[h1]Big[/h1] and small", {"Big and small"}},
    };
    for (const Case &c : cases) {
        // A new document for each row keeps the paragraphs of one case out of the next.
        QTextDocument document;
        EXPECT_EQ(Parse(QString::fromUtf8(c.Markup), document).Paragraphs, c.Paragraphs) << c.Markup;
    }
}

TEST(RichUBBParserTest, LinksAreNumberedAndKeepTheirTargetsAndStyle)
{
    QTextDocument document;
    const TParsed parsed = Parse(QStringLiteral("[A=mailto:a@b.example]mail[/a] [j=install$2]get[/j]"), document);
    // The j target gains a leading $, and the link opened by an upper-case A is closed by a
    // lower-case one.
    EXPECT_EQ(parsed.Targets, (QStringList{"0=mailto:a@b.example", "1=$install$2"}));
    EXPECT_EQ(parsed.Links, 2);
    QStringList anchors;
    // This walks the fragments of the first block, which is enough because the markup has no
    // break.
    for (QTextBlock::iterator it = document.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.charFormat().isAnchor()) {
            // The anchor carries the link's number and not its address, so the target has to be
            // looked up by the number given to OnRegisterURL.
            anchors.append(fragment.text() + QLatin1Char('>') + fragment.charFormat().anchorHref());
            EXPECT_TRUE(fragment.charFormat().fontUnderline());
        }
    }
    EXPECT_EQ(anchors, (QStringList{"mail>0", "get>1"}));
}

TEST(RichUBBParserTest, HeadingsTakeTheirStyles)
{
    QTextDocument document;
    Parse(QStringLiteral("[h1]One[/h1][br][h2]Two[/h2][br]three"), document);
    const TRichTextStyles styles = RichTextStyles();
    QTextBlock block = document.begin();
    EXPECT_EQ(block.begin().fragment().charFormat().fontPointSize(), 16);
    EXPECT_EQ(block.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    block = block.next();
    EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(0, 0, 128));
    block = block.next();
    EXPECT_EQ(block.begin().fragment().charFormat().fontPointSize(), styles[rsNormal].fontPointSize());
}

TEST(RichUBBParserTest, StringStackPopsTheLastAndNothingWhenEmpty)
{
    TStringStack stack;
    EXPECT_TRUE(stack.Empty());
    // Pop() and Peek() on an empty stack give an empty string, so callers need not test Empty()
    // first.
    EXPECT_EQ(stack.Pop(), QString());
    stack.Push(QStringLiteral("a"));
    stack.Push(QStringLiteral("b"));
    EXPECT_EQ(stack.Peek(), QStringLiteral("b"));
    EXPECT_EQ(stack.Pop(), QStringLiteral("b"));
    // The entry a is still on the stack here, so the Peek() below shows that Clear() removed it.
    stack.Clear();
    EXPECT_EQ(stack.Peek(), QString());
}

} // namespace
} // namespace vt
