// The text form of Glyphs sources: loading, token kinds and positions, the
// escapes of quoted strings, and the grammar of dictionaries, arrays and
// values with its errors.
#include "formats/glyphs/GlyphsParser.h"
#include "formats/glyphs/GlyphsTokenizer.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Tokenizes the text exactly as given, without GlyphsTextFromBytes, so a test has to write its own
// CR LF and no final break is added.
QString dump(const QString &aText)
{
    TGlyphsTokenList tokens;
    TGlyphsTokenizer().Tokenize(aText, tokens);
    return tokens.DumpToString();
}

// The document of aText read into a tree; the error text when it fails.
struct TRead {
    // Members are destroyed in reverse order, so the parser goes before the tokens and the output
    // passed to its constructor. Keep both declared ahead of it.
    TGlyphsTokenList tokens;
    TCompilerOutput<TGlyphsToken> output{nullptr};
    std::unique_ptr<TGlyphsParser> parser;
    QString error;
    QStringList messages;

    // An Exception from either stage ends up in error instead of leaving the constructor. If the
    // tokenizer threw, parser is still null, so check that error is empty before calling Root().
    explicit TRead(const QString &aText)
    {
        // The handler captures this, so a TRead has to stay where it was built. Messages are kept
        // as "line:column text" and the level is dropped.
        output.SetOnMessage([this](TCompilerMessageLevel, const QString &aMessage, int aLine, int aCol) {
            messages.append(QStringLiteral("%1:%2 %3").arg(aLine).arg(aCol).arg(aMessage));
        });
        try {
            TGlyphsTokenizer().Tokenize(GlyphsTextFromBytes(aText.toUtf8()), tokens);
            parser = std::make_unique<TGlyphsParser>(tokens, output);
            parser->ReadDocument();
        } catch (const Exception &e) {
            error = e.Message();
        }
    }
    TGlyphsItems &Root() const { return parser->Root().Children(); }
};

// LF, CR and CR LF each become one CR LF. A missing final break is added but an existing one is
// not doubled, an empty text stays empty, and a UTF-8 byte order mark is dropped.
TEST(GlyphsTokenizer, LinesEndInCrLfWhateverTheFileUsed)
{
    EXPECT_EQ(GlyphsTextFromBytes("a\nb\rc\r\nd"), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
    EXPECT_EQ(GlyphsTextFromBytes("a\n"), QStringLiteral("a\r\n"));
    EXPECT_EQ(GlyphsTextFromBytes(""), QString());
    EXPECT_EQ(GlyphsTextFromBytes("\xEF\xBB\xBF{}"), QStringLiteral("{}\r\n"));
}

// Lines and columns count from 1, and a tab takes one column, which puts key at 2:2. Numbers come
// out as identifiers, sign and decimal point included. The end token stands after the last
// character, so a final break moves it to column 1 of the next line.
TEST(GlyphsTokenizer, KindsPositionsAndValues)
{
    EXPECT_EQ(dump(QStringLiteral("{\r\n\tkey = (1,-2.5);\r\n}\r\n")),
              QStringLiteral("[1:1] [CurlyBracketOpen] [{]\r\n"
                             "[2:2] [Identifier] [key]\r\n"
                             "[2:6] [Equal] [=]\r\n"
                             "[2:8] [ParenthesisOpen] [(]\r\n"
                             "[2:9] [Identifier] [1]\r\n"
                             "[2:10] [Comma] [,]\r\n"
                             "[2:11] [Identifier] [-2.5]\r\n"
                             "[2:15] [ParenthesisClose] [)]\r\n"
                             "[2:16] [Semicolon] [;]\r\n"
                             "[3:1] [CurlyBracketClose] [}]\r\n"
                             "[4:1] [<END-OF-DATA>] []\r\n"));
    // A comment token runs from the # to the end of its line and leaves the break out.
    EXPECT_EQ(dump(QStringLiteral("[]@:<>'#rest of line\r\nx")),
              QStringLiteral("[1:1] [BracketOpen] [[]\r\n[1:2] [BracketClose] []]\r\n[1:3] [At] [@]\r\n"
                             "[1:4] [Colon] [:]\r\n[1:5] [Lesser-Than] [<]\r\n[1:6] [Greater-Than] [>]\r\n"
                             "[1:7] [SingleQuote] [']\r\n[1:8] [LineComment] [#rest of line]\r\n"
                             "[2:1] [Identifier] [x]\r\n[2:2] [<END-OF-DATA>] []\r\n"));
    // A backslash outside quotes is part of a word.
    EXPECT_EQ(dump(QStringLiteral("a\\b")), QStringLiteral("[1:1] [Identifier] [a\\b]\r\n[1:4] [<END-OF-DATA>] []\r\n"));
}

TEST(GlyphsTokenizer, QuotedStringEscapes)
{
    // Both \012 and \U000A decode to CR LF, and \015 before \012 adds nothing more. A raw break
    // inside the quotes keeps just its CR. \000 and a \U with bad digits vanish, whereas \n, \101,
    // \0x and \07x stay as written, backslash included. A missing closing quote is accepted, and a
    // lone backslash at the very end is dropped.
    const struct {
        const char *written;
        QString decoded;
    } cases[] = {
        {R"("a\012b")", QStringLiteral("a\r\nb")},
        {"\"a\nb\"", QStringLiteral("a\rb")},
        {R"("a\000b")", QStringLiteral("ab")},
        {R"("\U00E9")", QStringLiteral("\u00E9")},
        {R"("x\UZZZZy")", QStringLiteral("xy")},
        {R"("a\nb")", QStringLiteral("a\\nb")},
        {R"("say \"hi\" \\ ok")", QStringLiteral("say \"hi\" \\ ok")},
        {R"("\101")", QStringLiteral("\\101")},
        {R"("a\0x")", QStringLiteral("a\\0x")},
        {R"("a\07x")", QStringLiteral("a\\07x")},
        {R"("a\015\012b")", QStringLiteral("a\r\nb")},
        {R"("\U000A")", QStringLiteral("\r\n")},
        {"\"open", QStringLiteral("open")},
        {"\"ends\\", QStringLiteral("ends")},
    };
    for (const auto &c : cases) {
        TGlyphsTokenList tokens;
        // GlyphsTextFromBytes adds a CR LF at the end, and chopped(2) takes it off again. Left in
        // place, it would follow the unclosed strings of the last two cases, which must stop at
        // the end of the text.
        TGlyphsTokenizer().Tokenize(GlyphsTextFromBytes(c.written).chopped(2), tokens);
        ASSERT_EQ(tokens.First()->TokenType(), glyphs::ttQuotedText) << c.written;
        EXPECT_EQ(tokens.First()->UnquotedValue(), c.decoded) << c.written;
        // Value() carries both quotes around the decoded text, even when the source never closed
        // the string.
        EXPECT_EQ(tokens.First()->Value(), u'"' + c.decoded + u'"') << c.written;
    }
}

// Tokenized whole, and read as the import reads it (tokens made as the
// reader moves): the same error, also where the cut follows the document.
TEST(GlyphsTokenizer, AnEscapeCutShortRunsOutOfData)
{
    // Each text stops inside a \U or octal escape, before all its digits are there; a wrong digit,
    // by contrast, is no error. In the last two the cut lies behind a complete document, so
    // ReadDocument has to meet it although ordinary text is accepted there.
    for (const char *text : {"\"\\U", "\"\\U00", "\"\\0", "\"\\01", "{a = \"\\U", "{a = b;}\nnote = \"\\U",
                             "{a = b;}\n\"\\01"}) {
        TGlyphsTokenList tokens;
        try {
            TGlyphsTokenizer().Tokenize(QString::fromLatin1(text), tokens);
            ADD_FAILURE() << text;
        } catch (const ETokenizerException &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Tokenizer out of data")) << text;
        }
        TCompilerOutput<TGlyphsToken> output(nullptr);
        TGlyphsParser parser(tokens, output);
        // Here the parser gets the text itself, so the tokenizer's error surfaces from inside
        // ReadDocument rather than from a separate Tokenize call.
        parser.TokenizeWhileReading(QString::fromLatin1(text));
        try {
            parser.ReadDocument();
            ADD_FAILURE() << "read: " << text;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Tokenizer out of data")) << "read: " << text;
        }
    }
}

TEST(GlyphsGrammar, ValuesArraysAndDictionaries)
{
    // Covers the lenient side of the grammar: a trailing comma adds no element, commas between
    // elements may be missing, and text after the closing brace is ignored.
    TRead read(QStringLiteral("{\n"
                              "a=1;\n"
                              "b = \"two words\";\n"
                              "c = (1,2,);\n"
                              "d = (1 2);\n"
                              "e = ({x=1;}{x=2;});\n"
                              "f = <>;\n"
                              "g = <0a0b>;\n"
                              "h = ();\n"
                              "\"quoted key\" = {inner = (\"p\" \"q\");};\n"
                              "a = 9;\n"
                              "}\n"
                              "anything after the document"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    TGlyphsItems &root = read.Root();
    // The key a occurs twice, as 1 and later as 9; the lookup returns the first.
    EXPECT_EQ(root.ValueAsText(QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(root.ValueAsText(QStringLiteral("b")), QStringLiteral("two words"));
    EXPECT_EQ(root.Needed(QStringLiteral("c")).Children().Count(), 2);
    EXPECT_EQ(root.Needed(QStringLiteral("d")).Children().Count(), 2);
    EXPECT_EQ(root.Needed(QStringLiteral("e")).Children()[1].Children().ValueAsText(QStringLiteral("x")),
              QStringLiteral("2"));
    EXPECT_TRUE(root.Needed(QStringLiteral("f")).Children().IsEmpty());
    // Data between angle brackets is accepted, but its content is not kept as the value.
    EXPECT_TRUE(root.Needed(QStringLiteral("g")).Value().isEmpty());
    EXPECT_EQ(root.Needed(QStringLiteral("h")).Children().Count(), 0);
    EXPECT_EQ(root.Needed(QStringLiteral("quoted key")).Children().Needed(QStringLiteral("inner")).Children().Count(), 2);
    EXPECT_EQ(root.Needed(QStringLiteral("b")).Debug(), QStringLiteral("(3, 1) "));
}

TEST(GlyphsGrammar, SyntaxErrorsNameTheToken)
{
    // Positions point at the offending token. An array without commas may hold two bare words or
    // two quoted strings, but not 1 followed by "x". In the case with the nested dictionary the
    // missing semicolon is reported at the = in column 17, not at the c in column 15.
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"{a = ;}", "Syntax error line 1 at position 6 Unexpected \";\""},
        {"{a = (1 \"x\");}", "Syntax error line 1 at position 9 Unexpected \"\"x\"\""},
        {"{a = (<1>);}", "Syntax error line 1 at position 7 Unexpected \"<\""},
        {"{a = (1;}", "Syntax error line 1 at position 8 Unexpected \";\""},
        {"{a = b#c;\n}", "Syntax error line 1 at position 7 Unexpected \"#c;\""},
        {"{a [ 1;}", "Syntax error line 1 at position 4 \"=\" expected but \"[\" found"},
        {"{a = 1}", "Syntax error line 1 at position 7 \";\" expected but \"}\" found"},
        {"(a)", "Syntax error line 1 at position 1 \"{\" expected but \"(\" found"},
        {"{a = {b = 1;} c = 2;}", "Syntax error line 1 at position 17 Unexpected \"=\""},
        {"{: = 1;}", "Syntax error line 1 at position 2 Unexpected \":\""},
    };
    for (const auto &c : cases) {
        TRead read(QString::fromUtf8(c.text));
        // Compares just the end of the text, which leaves room for anything put in front of it.
        EXPECT_TRUE(read.error.endsWith(QString::fromUtf8(c.error))) << c.text << " -> " << read.error.toStdString();
        // A syntax error is both thrown and sent to the output, exactly once. The assertion also
        // protects the messages[0] below.
        ASSERT_EQ(read.messages.size(), 1) << c.text;
        EXPECT_TRUE(read.messages[0].contains(QStringLiteral("Syntax error: "))) << read.messages[0].toStdString();
    }
}

TEST(GlyphsGrammar, AnEndedTextIsUnexpectedEOF)
{
    // The last case closes the inner dictionary but not the outer one, so one closing brace is not
    // enough to end the document.
    for (const char *text : {"", "{", "{a = (1,", "{a = {b = 1;}"}) {
        TRead read(QString::fromUtf8(text));
        EXPECT_TRUE(read.error.endsWith(QStringLiteral("Unexpected EOF"))) << text << " -> " << read.error.toStdString();
    }
}

// Of the spellings 1, 01 and true, just the first reads as true. The bits (0, 3) give 1 + 8 = 9,
// and a leading $ marks a hexadecimal integer, so $10 is 16.
TEST(GlyphsItem, TypedValues)
{
    TRead read(QStringLiteral("{t = 1; f = 01; w = true; c4 = (255,0,0,128); c2 = (10,255); c3 = (1,2,3);"
                              "d = \"2020-02-14 13:24:41 +0000\"; h = 1F600; i = $10; curl = \"{1, 2}\";"
                              "bits = (0, 3); p = (1,2,3,4,5,6,7,8,9,10);}"));
    ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    TGlyphsItems &root = read.Root();
    EXPECT_TRUE(root.Needed(QStringLiteral("t")).ValueAsBoolean());
    EXPECT_FALSE(root.Needed(QStringLiteral("f")).ValueAsBoolean());
    EXPECT_FALSE(root.Needed(QStringLiteral("w")).ValueAsBoolean());
    // The source lists red, green, blue, alpha, and the result has alpha on top: 128 becomes the
    // leading 0x80. Two numbers mean grey and alpha, so (10,255) gives 0xFF0A0A0A, and three fall
    // back to opaque black.
    EXPECT_EQ(root.Needed(QStringLiteral("c4")).ValueAsColor(), 0x80FF0000u);
    EXPECT_EQ(root.Needed(QStringLiteral("c2")).ValueAsColor(), 0xFF0A0A0Au);
    EXPECT_EQ(root.Needed(QStringLiteral("c3")).ValueAsColor(), 0xFF000000u);
    // Seconds since the start of 1904: the Unix time 1581686681 plus 2082844800.
    EXPECT_EQ(root.Needed(QStringLiteral("d")).ValueAsDate(), 3664531481);
    EXPECT_EQ(root.Needed(QStringLiteral("h")).ValueAsHex(), 0x1F600);
    EXPECT_EQ(root.Needed(QStringLiteral("i")).ValueAsInteger(), 16);
    EXPECT_EQ(root.Needed(QStringLiteral("curl")).ValueUncurled(), QStringLiteral("1, 2"));
    EXPECT_EQ(root.Needed(QStringLiteral("bits")).ValueAsBits(), 9u);
    EXPECT_EQ(root.Needed(QStringLiteral("p")).AsPanose()[9], 10);
    EXPECT_THROW(root.Needed(QStringLiteral("w")).ValueAsInteger(), EConvertError);
    try {
        root.Needed(QStringLiteral("missing"));
        ADD_FAILURE();
    } catch (const EInternalParserError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Key missing not found."));
    }
    try {
        root.Needed(QStringLiteral("c4")).Children().Needed(QStringLiteral("x"));
        ADD_FAILURE();
    } catch (const EInternalParserError &e) {
        EXPECT_EQ(e.Message().toStdString(), "Key x not found in c4. ([#] (1, 27)  c4-> )");
    }
}

} // namespace
} // namespace vt
