/*
 * Checks translation handling from a single line up to a whole file. The first tests give one line
 * or one string to the parser and the escape functions; later ones pass whole byte buffers to
 * LoadFromBytes and read the result back through Count, Item and FindTranslation. Plural rules,
 * the writer's exact bytes and random input have tests of their own. The tests share no state, and
 * input stays in memory except where the writer or a missing file is tested.
 */
#include "framework/localization/Translations.h"

#include "framework/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Goes through UTF-8 bytes rather than handing over the string, so the decoding step of
// LoadFromBytes is exercised as well.
TTranslation Load(const QString &text)
{
    TTranslation t;
    t.LoadFromBytes(text.toUtf8());
    return t;
}

} // namespace

TEST(TranslationLine, ParsesEntriesAndRejectsBadLines)
{
    // An empty prop means the whole key is the name. Rows with valid set to false leave the last
    // three fields blank because they are not compared.
    struct Case {
        const char *line;
        bool valid;
        const char *name;
        const char *prop;
        const char *text;
    };
    // The split depends on the section: Forms.X.cb.Hint gives the name Forms.X.cb and the property
    // Hint, while Snippets.A.Hint stays whole. The closing quote and semicolon must be adjacent
    // and end the line apart from outer blanks, so a space between them makes the line invalid,
    // yet bare quotes inside the text are kept.
    const Case cases[] = {
        {"Forms.X.btnOK = \"OK\";", true, "Forms.X.btnOK", "", "OK"},
        {"  Forms.X.btnOK=\"OK\";  ", true, "Forms.X.btnOK", "", "OK"},
        {"Forms.X.cb.Items[0] = \"One\";", true, "Forms.X.cb", "Items[0]", "One"},
        {"Forms.X.cb.Hint = \"H\";", true, "Forms.X.cb", "Hint", "H"},
        {"Forms.X.Edit1.Text = \"T\";", true, "Forms.X.Edit1", "Text", "T"},
        {"Forms.X.lv.Columns[3] = \"C\";", true, "Forms.X.lv", "Columns[3]", "C"},
        {"Forms.X.Caption = \"C\";", true, "Forms.X.Caption", "", "C"},
        {"Snippets.GlobalText.Done = \"Done\";", true, "Snippets.GlobalText.Done", "", "Done"},
        {"Snippets.A.Hint = \"x\";", true, "Snippets.A.Hint", "", "x"},
        {"NumberSnippets.GlobalText.GlyphsNumber.Forms[1] = \"%d glyphs\";", true,
         "NumberSnippets.GlobalText.GlyphsNumber", "Forms[1]", "%d glyphs"},
        {"NumberSnippets.A.Hint = \"x\";", true, "NumberSnippets.A.Hint", "", "x"},
        {"Forms.X.a = \"\";", true, "Forms.X.a", "", ""},
        {"Forms.X.a = \"say \"hi\"\";", true, "Forms.X.a", "", "say \"hi\""},
        {"Forms.X.a = \"OK\" ;", false, "", "", ""},
        {"Forms.X.a = \"OK\"; x", false, "", "", ""},
        {"= \"OK\";", false, "", "", ""},
        {" = \"OK\";", false, "", "", ""},
        {"Forms.X.a = \"\"", false, "", "", ""},
        {"Forms.X.a = OK;", false, "", "", ""},
        {"no equals here", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Case &c : cases) {
        // All rows share the same assertions, so the trace is what names the failing line.
        SCOPED_TRACE(c.line);
        const TSplit s = ParseTranslationLine(QString::fromUtf8(c.line));
        EXPECT_EQ(s.Valid, c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(s.Name, QString::fromUtf8(c.name));
        EXPECT_EQ(s.PropName, QString::fromUtf8(c.prop));
        EXPECT_EQ(s.Text, QString::fromUtf8(c.text));
    }
    EXPECT_TRUE(IsCommentLine("  ; x"));
    EXPECT_TRUE(IsCommentLine("# x"));
    EXPECT_TRUE(IsCommentLine("/* x = \"y\";"));
    EXPECT_TRUE(IsCommentLine("\t// x"));
    // A marker counts at the start of the line, after blanks; inside a value it is plain text.
    EXPECT_FALSE(IsCommentLine("a = \"/*\";"));
}

TEST(TranslationLine, EscapesAndUnescapes)
{
    EXPECT_EQ(UnescapeText("a\\\"b"), "a\"b");
    // An unknown escape disappears whole, both the backslash and its letter.
    EXPECT_EQ(UnescapeText("a\\qb"), "ab");
    // The escape \n stands for a CR LF pair, not a lone LF.
    EXPECT_EQ(UnescapeText("a\\nb"), "a\r\nb");
    EXPECT_EQ(UnescapeText("a\\tb"), "a\tb");
    EXPECT_EQ(UnescapeText("a\\\\b"), "a\\b");
    // Two losses in one string: the raw tab is dropped as a control character, and the final
    // backslash has nothing to escape.
    EXPECT_EQ(UnescapeText("a\tb\\"), "ab");
    EXPECT_EQ(UnescapeText("a\\\x01n"), "a\r\n"); // control characters are skipped inside an escape too

    EXPECT_EQ(EscapeText("a\"b\\c"), "a\\\"b\\\\c");
    // CR LF, a lone CR and a lone LF each become a single \n escape, so the pair must be
    // recognised before its halves.
    EXPECT_EQ(EscapeText("one\r\ntwo\rthree\nfour"), "one\\ntwo\\nthree\\nfour");
    // A line break at the very end is dropped rather than escaped.
    EXPECT_EQ(EscapeText("ends\n"), "ends");
    EXPECT_EQ(EscapeText("tab\there"), "tabhere");
    EXPECT_EQ(EscapeText(""), "");
    // A tab is lost on a round trip; everything else survives.
    const QString text = "Line \"1\"\r\nback\\slash";
    EXPECT_EQ(UnescapeText(EscapeText(text)), text);

    // Blanks and equals signs in a key turn into dots, since an equals sign separates the key from
    // the text in a file line.
    EXPECT_EQ(NormalizeElementKey("Snippets.A b=c"), "Snippets.A.b.c");
    EXPECT_EQ(TranslationEntryLine("Forms.X.a b", "q\""), "Forms.X.a.b = \"q\\\"\";");
    EXPECT_EQ(NameHash(""), 2166136261u);
    // FNV-1a of the bytes 61 00
    EXPECT_EQ(NameHash("a"), ((2166136261u ^ 0x61u) * 16777619u ^ 0u) * 16777619u);
}

TEST(Translation, LoadsMetaItemsAndLists)
{
    const TTranslation t = Load(QStringLiteral(
        "\xEF\xBB\xBF; comment\r\n"
        "_meta.locale = \"de\";\n"
        "_meta.language = \"Deutsch\";\n"
        "_meta.pluralforms = \"form3e\";\n"
        "_meta.author = \"ignored\";\n"
        "Forms.X = \"Fenster\";\n"
        "Forms.X.cb.Items[0] = \"Eins\";\n"
        "Forms.X.cb.Items[1] = \"Zwei\";\n"
        "Forms.X.cb.TextPrompt = \"Wählen\";\n"
        "Forms.X.cb.Hint = \"Hinweis\";\n"
        "Forms.X.Edit1.Text = \"ignored\";\n"
        "Forms.X = \"Fenster 2\";\n"
        "NumberSnippets.G.N.Forms[0] = \"%d Glyphe\";\n"
        "NumberSnippets.G.N.Forms[1] = \"%d Glyphen\";\n"));
    EXPECT_EQ(t.Lang(), "de");
    EXPECT_EQ(t.Description(), "Deutsch (de)");
    EXPECT_EQ(t.PluralForms(), TPluralForms::Form3e);
    // The four are Forms.X, Forms.X.cb, Forms.X.Edit1 and NumberSnippets.G.N. The _meta lines make
    // no items, and the second Forms.X line replaces the text of the first while keeping its place
    // at index 0.
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Item(0)->fElement, "Forms.X");
    EXPECT_EQ(t.Item(0)->fText, "Fenster 2");
    const auto *cb = t.FindTranslation("Forms.X.cb");
    ASSERT_TRUE(cb);
    EXPECT_EQ(cb->fItems, QStringList({"Eins", "Zwei"}));
    EXPECT_EQ(cb->fTextPrompt, QString::fromUtf8("Wählen"));
    EXPECT_TRUE(cb->fAvailableProperties.Contains(TItemPropertyType::Items));
    // The set records which properties the input supplied, so an absent text can be told from an
    // empty one.
    EXPECT_FALSE(cb->fAvailableProperties.Contains(TItemPropertyType::Text));
    const auto *edit = t.FindTranslation("Forms.X.Edit1");
    ASSERT_TRUE(edit);
    // The Edit1.Text line still creates the element, but its text is not recorded as available.
    EXPECT_TRUE(edit->fAvailableProperties.IsEmpty());
    EXPECT_EQ(t.FindTranslation("NumberSnippets.G.N")->fItems.size(), 2);
    EXPECT_EQ(t.FindTranslation("Forms", "X"), t.FindTranslation("Forms.X"));
    EXPECT_EQ(t.FindTranslation("forms.x"), nullptr);

    const TTranslation unknown = Load("_meta.pluralforms = \"form9\";\nGlobals.btnOK = \"Gut\";");
    // An unrecognised plural form name falls back to Form2a instead of failing the load.
    EXPECT_EQ(unknown.PluralForms(), TPluralForms::Form2a);
    EXPECT_EQ(unknown.Description(), " ()");
    // Forms.Y has no btnOK of its own, so the lookup falls back to Globals.btnOK; an empty section
    // does the same.
    EXPECT_EQ(unknown.FindTranslation("Forms.Y", "btnOK")->fText, "Gut");
    EXPECT_EQ(unknown.FindTranslation("", "btnOK")->fText, "Gut");
}

TEST(Translation, ReadsUtf16WithByteOrderMark)
{
    const QString text = QStringLiteral("_meta.locale = \"ru\";\r\nForms.X = \"Окно\";");
    QByteArray bytes("\xFF\xFE", 2);
    // size() counts 16-bit units, hence the doubling. The units are copied in host order, which
    // matches the FF FE mark on a little-endian machine.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    TTranslation t;
    t.LoadFromBytes(bytes);
    EXPECT_EQ(t.Lang(), "ru");
    EXPECT_EQ(t.FindTranslation("Forms.X")->fText, QStringLiteral("Окно"));
}

TEST(Translation, ListOfTwelveEntriesKeepsItsOrderThroughTheSortedWriter)
{
    QStringList keys;
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        keys << TranslationEntryLine(QStringLiteral("Forms.X.cb.Items[%1]").arg(i), QStringLiteral("Entry %1").arg(i));
        expected << QStringLiteral("Entry %1").arg(i);
    }
    keys.sort(); // the writer's ordinal order puts Items[10] before Items[2]
    // The closing bracket sorts after the digits, so the order is 0, 10, 11, 1, 2 and so on. The
    // loader must therefore place entries by their number and not by arrival.
    ASSERT_TRUE(keys[1].contains("Items[10]"));
    const TTranslation t = Load(keys.join("\r\n"));
    EXPECT_EQ(t.FindTranslation("Forms.X.cb")->fItems, expected);

    // A repeated number replaces; an entry without a number follows the numbered ones.
    const TTranslation r = Load("A.b.Items[1] = \"x\";\nA.b.Items[] = \"tail\";\nA.b.Items[0] = \"a\";\nA.b.Items[1] = \"b\";");
    EXPECT_EQ(r.FindTranslation("A.b")->fItems, QStringList({"a", "b", "tail"}));
}

TEST(Translation, LoadFromMissingFileRaises)
{
    TTranslation t;
    EXPECT_THROW(t.LoadFromFile("/nonexistent/lang.xx"), Exception);
}

TEST(PluralForms, IndexesFollowTheRules)
{
    // The two vectors run in parallel and must be equally long, as the loop takes its bound from
    // counts.
    struct Case {
        TPluralForms forms;
        std::vector<int> counts;
        std::vector<int> indexes;
    };
    // Form3e goes by the last digit, with 11 as an exception: 1 and 21 give 0, 2 and 22 give 1,
    // and 5, 11 and 25 give 2. Form3g differs in that 22 gives 1 but 21 gives 2.
    const Case cases[] = {
        {TPluralForms::Form6, {0, 1, 2, 5, 11, 100, 102}, {0, 1, 2, 3, 4, 5, 5}},
        {TPluralForms::Form3e, {1, 2, 5, 11, 21, 22, 25}, {0, 1, 2, 2, 0, 1, 2}},
        {TPluralForms::Form3c, {0, 1, 2, 19, 20, 101}, {1, 0, 1, 1, 2, 1}},
        {TPluralForms::Form1, {0, 1, 7}, {0, 0, 0}},
        {TPluralForms::Form2a, {0, 1, 2}, {1, 0, 1}},
        {TPluralForms::Form2b, {0, 1, 2}, {0, 0, 1}},
        {TPluralForms::Form3a, {0, 1, 11, 21, 5}, {2, 0, 1, 0, 1}},
        {TPluralForms::Form3b, {1, 2, 3}, {0, 1, 2}},
        {TPluralForms::Form3d, {1, 2, 11, 12, 22, 10}, {0, 1, 2, 2, 1, 2}},
        {TPluralForms::Form3f, {1, 2, 4, 5}, {0, 1, 1, 2}},
        {TPluralForms::Form3g, {1, 2, 12, 22, 21}, {0, 1, 2, 1, 2}},
        {TPluralForms::Form4, {1, 2, 3, 4, 5, 101}, {0, 1, 2, 2, 3, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(PluralFormsToText(c.forms).toStdString());
        for (size_t i = 0; i < c.counts.size(); ++i)
            EXPECT_EQ(PluralFormIndex(c.forms, c.counts[i]), c.indexes[i]) << "count " << c.counts[i];
        // A negative count yields -1, so a caller has to test the result before using it as a list
        // index.
        EXPECT_EQ(PluralFormIndex(c.forms, -1), -1);
        EXPECT_EQ(TextToPluralForms(PluralFormsToText(c.forms)), c.forms);
    }
    EXPECT_EQ(PluralFormCount(TPluralForms::Form6), 6);
    EXPECT_EQ(PluralFormCount(TPluralForms::Form3g), 3);
}

TEST(TranslationFile, WriterBytesAreExact)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("lang.xx");
    WriteTranslationLines(file, {"a = \"1\";", "", "b = \"2\";"});
    QFile f(file);
    // Opened without text mode, so no platform turns CR LF into LF before the comparison. Three
    // list entries give two breaks: the empty one becomes a blank line and nothing follows the
    // last.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("a = \"1\";\r\n\r\nb = \"2\";"));
}

TEST(Translation, ArbitraryBytesNeverRaise)
{
    // A seeded stream of random lines built from the characters that matter to the parser.
    const QByteArray alphabet("=\";.[]\\nqtX Items[Forms[Snippets._meta.\r\n\t\x01\xC3\xA4");
    // A fixed seed makes a failing round repeatable.
    quint32 seed = 12345;
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 400; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper half of the state is used because the low bits of such a generator repeat
            // after short periods. Bytes C3 and A4 are drawn separately, so broken UTF-8 sequences
            // occur too.
            bytes += alphabet[int((seed >> 16) % quint32(alphabet.size()))];
        }
        TTranslation t;
        EXPECT_NO_THROW(t.LoadFromBytes(bytes));
        // Whatever survives parsing must have a name, since lookups go by it.
        for (int i = 0; i < t.Count(); ++i)
            EXPECT_FALSE(t.Item(i)->fElement.isEmpty());
    }
}
