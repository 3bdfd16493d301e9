// The web font test page: its CSS sources per WOFF choice, the feature list,
// the preview lines (comments, quotes, the symbol font's line), and whole
// pages from small templates: texts of the font escaped for where they land,
// a missing template, the shipped template's placeholders all replaced.
#include "sfnt/woff/WebFontDemo.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vt;

namespace {

TOpenTypeFeatureTagRecList Features(const QStringList &aTags)
{
    TOpenTypeFeatureTagRecList features;
    for (const QString &tag : aTags)
        features.AddFeature(tag);
    return features;
}

// Returns nothing because ASSERT_TRUE leaves a function with a bare return. A failed open
// therefore ends only this helper, and the calling test runs on. An existing file is overwritten.
void WriteFile(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

// A file that cannot be opened reads as empty, so a missing page shows up as a failed comparison
// in the test.
QByteArray ReadFile(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(WebFontDemo, FontSourceNamesTheChosenVersions)
{
    // With 0 both files are named and WOFF2 comes first, since a browser takes the first format it
    // can use. The last source ends in a semicolon, the one before it in a comma. 3 names no file
    // and gives an empty text.
    const struct {
        int versions;
        const char *expected;
    } cases[] = {
        {0, "        src: url('F.woff2') format('woff2'),\r\n             url('F.woff') format('woff');"},
        {1, "        src: url('F.woff') format('woff');"},
        {2, "        src: url('F.woff2') format('woff2');"},
        {3, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWebFontDemo::FontSource("F.woff", "F.woff2", c.versions), c.expected) << c.versions;
    // A file name cannot end the CSS string or the style element.
    EXPECT_EQ(TWebFontDemo::FontSource("a'b</style>.woff", "", 1),
              "        src: url('a\\'b\\3C /style>.woff') format('woff');");
}

TEST(WebFontDemo, FeatureListMarksTheFeaturesOnByDefault)
{
    // Each entry starts on its own CRLF line with eight spaces, commas stand only between entries,
    // and a CRLF closes the list.
    EXPECT_EQ(TWebFontDemo::FeatureList(Features({"kern", "ss01"})),
              "\r\n        Array(\"kern\", \"Kerning\", true),\r\n        Array(\"ss01\", \"Stylistic Set 1\", false)\r\n");
    int on = 0;
    TOpenTypeFeatureTagRecList all;
    all.AddAllKnownFeatures();
    for (const TOpenTypeFeatureTagRec &feature : all.Items())
        on += TWebFontDemo::IsOnByDefault(feature.Signature);
    // The bool results add up as 0 or 1, so this pins how many known features start switched on.
    // Adding a feature to that set changes the number here too.
    EXPECT_EQ(on, 31);
    // A tag without a known name is still listed, as Unknown_ plus the tag, and stays off.
    EXPECT_EQ(TWebFontDemo::FeatureList(Features({"zzzz"})), "\r\n        Array(\"zzzz\", \"Unknown_zzzz\", false)\r\n");
}

TEST(WebFontDemo, PreviewLines)
{
    // A comment as the last line leaves the comma of the entry before it.
    EXPECT_EQ(TWebFontDemo::PreviewTexts({"  Abc  ", "", "say \"hi\"", "; done"}, false),
              "\r\n        \"Abc\",\r\n        \"say \\\"hi\\\"\",\r\n");
    // Backslashes, single quotes and "</" cannot end the string or the script.
    EXPECT_EQ(TWebFontDemo::PreviewTexts({"a\\b 'c' </script>"}, false),
              "\r\n        \"a\\\\b \\'c\\' \\x3C/script>\"\r\n");
    // With the symbol flag and no lines of its own, the preview is one string over the private use
    // range of symbol fonts.
    const QString symbol = TWebFontDemo::PreviewTexts({}, true);
    QString expected = "\r\n        \"";
    // The range holds 96 characters, and a break follows each code divisible by 16: F030, F040 and
    // so on to F080. That makes six rows of 16, the last break standing just before the closing
    // quote. The break is the escape text \r\n that JavaScript reads, not a real line end, which
    // would cut the literal.
    for (char16_t c = 0xF021; c <= 0xF080; ++c)
        expected += QChar(c) + QString(c % 16 == 0 ? "\\r\\n" : "");
    EXPECT_EQ(symbol, expected + "\"\r\n");
    EXPECT_EQ(symbol.count("\\r\\n"), 6);
}

TEST(WebFontDemo, EscapesTheTextsOfTheFont)
{
    // U+2028 is escaped as well because older JavaScript engines take it for a line end inside a
    // string literal.
    EXPECT_EQ(TWebFontDemo::JavaScriptString("a\"b'c\\d\r\ne</x>\u2028"), "a\\\"b\\'c\\\\d\\r\\ne\\x3C/x>\\u2028");
    // The ampersand of the text is escaped exactly once. Replacing it after the angle brackets
    // would turn &lt; into &amp;lt;.
    EXPECT_EQ(TWebFontDemo::HtmlText("<b>\"R&D\"</b> 'x'"), "&lt;b&gt;&quot;R&amp;D&quot;&lt;/b&gt; &#39;x&#39;");
}

TEST(WebFontDemo, JsonStringsCannotLeaveTheirLiteral)
{
    const struct {
        QString text, literal;
    } cases[] = {
        {"Wght", "\"Wght\""},
        {"Ann's \"bold\"", "\"Ann\\u0027s \\\"bold\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"</script>", "\"\\u003c/script>\""},
        {QString("tab\tline\nend") + QChar(1), "\"tab\\tline\\nend\\u0001\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TWebFontDemo::JsonString(c.text), c.literal);
}

TEST(WebFontDemo, APageFromACraftedName)
{
    QTemporaryDir templates, output;
    WriteFile(templates.filePath("wofftest.html"),
              "<title>%FONTNAME%</title>\n<style>%FONTSOURCE%</style>\n<script>var n = \"%FONTNAME%\"; var p = "
              "[%PREVIEWTEXT%]; var a = %AXES%; var s = %SYMBOLFONT%, c = %COLORFONT%;</script>\n"
              "<p>%FONTNAME% 100% %UNKNOWN%</p>");
    // The byte order mark must not reach the preview, which is expected to hold just "one". The
    // text after \xBF must not begin with a hex digit, or C++ would read it as part of the escape.
    WriteFile(templates.filePath("preview.txt"), "\xEF\xBB\xBFone\n");
    WriteFile(templates.filePath("wofftest.js"), "// script");
    // A script left by an earlier run has to be replaced, which the check of its content below
    // proves.
    WriteFile(output.filePath("wofftest.js"), "// an older script");
    TWebFontDemo demo(templates.path());
    // The name tries to close the script element, to break the string with a line end and a quote,
    // and to smuggle in a placeholder. Its %AXES% must come out as plain text, so inserted values
    // may not be searched for placeholders again.
    const QString name = "X</script><script>alert(1)</script>\n\"%AXES%\"";
    const QStringList written =
        demo.CreateDemo(output.filePath("Font-Regular.ttf"), name, 2, false, "{}", "{}", Features({"kern"}), true);
    // The template folder has no style sheet, so none is written or listed. The page comes first
    // in the list, which the tests rely on when they read written[0].
    EXPECT_EQ(written, QStringList({output.filePath("Font-Regular.html"), output.filePath("wofftest.js")}));
    const QByteArray page = ReadFile(written[0]);
    ASSERT_TRUE(page.startsWith("\xEF\xBB\xBF"));
    // The same %FONTNAME% is escaped as HTML in the title and the paragraph but as JavaScript
    // inside the script element. The lone percent sign of "100%" and the unknown placeholder stay
    // as they are.
    EXPECT_EQ(QString::fromUtf8(page.mid(3)),
              "<title>X&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\n&quot;%AXES%&quot;</title>\n"
              "<style>        src: url('Font-Regular.woff2') format('woff2');</style>\n"
              "<script>var n = \"X\\x3C/script>\\x3Cscript>alert(1)\\x3C/script>\\n\\\"%AXES%\\\"\"; var p = "
              "[\r\n        \"one\"\r\n]; var a = {}; var s = false, c = true;</script>\n"
              "<p>X&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;\n&quot;%AXES%&quot; 100% %UNKNOWN%</p>");
    EXPECT_EQ(ReadFile(output.filePath("wofftest.js")), "// script");
    EXPECT_FALSE(QFile::exists(output.filePath("wofftest.css")));
}

TEST(WebFontDemo, WithoutANameThePageTakesTheFileName)
{
    QTemporaryDir templates, output;
    WriteFile(templates.filePath("wofftest.html"), "%FONTNAME%");
    TWebFontDemo demo(templates.path());
    const QStringList written = demo.CreateDemo(output.filePath("tmp1234.tmp"), "", 0, false, "{}", "{}", {}, false);
    // The page takes the file name without its suffix. value(0) gives an empty path when nothing
    // was written, so the test then fails on the comparison instead of reading past the list.
    EXPECT_EQ(ReadFile(written.value(0)), "\xEF\xBB\xBFtmp1234");
}

TEST(WebFontDemo, AMissingTemplateWritesNothing)
{
    QTemporaryDir templates, output;
    TWebFontDemo demo(templates.path());
    try {
        demo.CreateDemo(output.filePath("Font.ttf"), "Font", 0, false, "{}", "{}", {}, false);
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Failed to find web template file wofftest.html.");
    }
    // The template has to be looked for before anything is written, otherwise a script or style
    // sheet would be left behind.
    EXPECT_TRUE(QDir(output.path()).isEmpty());
}

TEST(WebFontDemo, TheShippedTemplateTakesEveryPlaceholder)
{
    QTemporaryDir output;
    TWebFontDemo demo(test::sourcePath("data/WOFFTest"));
    // The symbol flag is set here, so the preview must hold U+F021, the first character of the
    // symbol line, as checked at the end.
    const QStringList written = demo.CreateDemo(output.filePath("Font.ttf"), "Font", 0, true,
                                                "{\"wght\": {name: \"Weight\", default: 400, min: 100, max: 900}}",
                                                "{\"Bold\": {\"wght\": 700}}", Features({"kern", "liga"}), false);
    ASSERT_EQ(written.size(), 3);
    const QString page = QString::fromUtf8(ReadFile(written[0]));
    // The names are listed by hand: a placeholder added to the template is checked only once it is
    // added here.
    for (const char *placeholder : {"%SYMBOLFONT%", "%COLORFONT%", "%INITIALDIR%", "%FONTNAME%", "%FONTSOURCE%",
                                    "%PREVIEWTEXT%", "%OTFEATURES%", "%AXES%", "%INSTANCES%", "%VERMAJOR%",
                                    "%VERMINOR%", "%DATE%"})
        EXPECT_FALSE(page.contains(placeholder)) << placeholder;
    EXPECT_TRUE(page.contains("Array(\"liga\", \"Standard Ligatures\", true)"));
    EXPECT_TRUE(page.contains(QChar(0xF021)));
}

TEST(WebFontDemo, VtfontWritesTheWebFontsAndThePage)
{
    QTemporaryDir output;
    const test::ProgramRun run =
        test::runProgram(test::vtfontPath(), {"webtest", test::systemFont("truetype/dejavu/DejaVuSans.ttf"),
                                              output.path(), "--versions", "2", "--name", "A <b>\"test\"</b>"});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    const QStringList written = QString::fromUtf8(run.standardOutput).split('\n', Qt::SkipEmptyParts);
    QStringList names;
    // The program prints one path per line. Only the file names are compared, as the temporary
    // folder differs from run to run.
    for (const QString &path : written)
        names << QFileInfo(path).fileName();
    // Version 2 leaves out the WOFF file. The base name is DejaVuSans-Book although the source
    // file is DejaVuSans.ttf.
    EXPECT_EQ(names, QStringList({"DejaVuSans-Book.woff2", "DejaVuSans-Book.html", "wofftest.js", "wofftest.css"}));
    const QString page = QString::fromUtf8(ReadFile(output.filePath("DejaVuSans-Book.html")));
    EXPECT_TRUE(page.contains("<h1>A &lt;b&gt;&quot;test&quot;&lt;/b&gt;</h1>"));
    EXPECT_TRUE(page.contains("name: \"A \\x3Cb>\\\"test\\\"\\x3C/b>\""));
    EXPECT_TRUE(page.contains("url('DejaVuSans-Book.woff2')"));
    // The closing quote belongs to the search text: ".woff" alone would also be found in the name
    // of the WOFF2 file.
    EXPECT_FALSE(page.contains(".woff'"));
}
