// VOLT projects compiled onto a font of named glyphs: statements, glyph
// items, groups, scripts, features, anchors, lookup headers and
// substitution bodies, with their messages at their positions.
#include "VoltTestSupport.h"

#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Compiles small VOLT sources through TVoltFixture and checks the log, the status and the
// resulting feature set. Lookup writes one substitution lookup as source text; kScript supplies a
// script whose feature refers to a lookup "l", so tests that append a lookup of that name get a
// complete project. The first test covers messages by table, the later ones take statements,
// groups, lookup headers, substitutions, anchors and the mapping of glyphs to the font in turn.
// Positions in the expected messages are line and column of the joined source, so changing a
// statement's text or order moves them.
QString Lookup(const QString &aName, const QString &aBody,
               const QString &aHeader = QStringLiteral("PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR"))
{
    // The three texts are inserted in one pass, so a percent sign in a name or body is not taken
    // for a place marker. The closing line break puts the next statement on a line of its own,
    // which the expected line numbers count on.
    return QStringLiteral("DEF_LOOKUP \"%1\" %2 AS_SUBSTITUTION %3 END_SUBSTITUTION\n").arg(aName, aHeader, aBody);
}

TEST(VoltCompileTest, MessagesAtTheirPlaces)
{
    // Built as a std::string that outlives the table, because the row keeps only the pointer from
    // c_str().
    const std::string duplicates =
        "DEF_GROUP \"g\" ENUM GLYPH \"a\" GLYPH \"a\" END_ENUM END_GROUP\n" +
        Lookup(QStringLiteral("l"), QStringLiteral("SUB GROUP \"g\" WITH GLYPH \"b\" END_SUB")).toStdString();
    // The position is that of the offending token, for example column 26 for the range start "a"
    // after DEF_GROUP "r" ENUM RANGE. That range fails because the project declares a as ID 10 and
    // b as ID 5, although a precedes b in the font. Some checks of a whole statement stand at its
    // name instead, such as the empty group at column 11 and the lookup without context items at
    // column 12.
    const struct {
        const char *source;
        const char *line;
        TOTLFCompilerOptions options;
    } rows[] = {
        {"DEF_GLYPH \"a\" ID 1 END_GLYPH\n"
         "DEF_GROUP \"Vowels\" ENUM GLYPH \"a\" END_ENUM END_GROUP\n"
         "DEF_GROUP \"VOWELS\" ENUM GLYPH \"e\" END_ENUM END_GROUP\n",
         "[Error] (3: 11): Syntax error: Group \"VOWELS\" already declared.", DefaultCompilerOptions()},
        {"DEF_GLYPH \"a\" ID 10 END_GLYPH DEF_GLYPH \"b\" ID 5 END_GLYPH\n"
         "DEF_GROUP \"r\" ENUM RANGE \"a\" TO \"b\" END_ENUM END_GROUP\n",
         "[Error] (2: 26): Syntax error: Range is invalid", DefaultCompilerOptions()},
        {"DEF_GLYPH \"a\" ID 1 END_GLYPH\n"
         "DEF_GROUP \"g\" ENUM GROUP \"missing\" END_ENUM END_GROUP\n",
         "[Error] (2: 26): Syntax error: Undeclared class \"missing\"", DefaultCompilerOptions()},
        {"DEF_GLYPH \"a\" ID 1 TYPE BASE COMPONENTS 3 END_GLYPH\n",
         "[Warning] (1: 30): Declared glyph is not of type 'LIGATURE', ignoring components", DefaultCompilerOptions()},
        {"DEF_ANCHOR \"top\" ON 1 GLYPH a COMPONENT 0 AT POS END_POS END_ANCHOR\n",
         "[Error] (1: 41): Syntax error: Value out of bounds (1..256)", DefaultCompilerOptions()},
        {"glyphs", "[Error] (1: 1): Syntax error: \"<keyword>\" expected but \"glyphs\" found", DefaultCompilerOptions()},
        {"DEF_GLYPH \"a\" ID x END_GLYPH", "[Error] (1: 18): Syntax error: \"Glyph ID\" expected but \"x\" found",
         DefaultCompilerOptions()},
        {"DEF_GLYPH \"a\" ID 1 TYPE AT END_GLYPH", "[Error] (1: 25): Syntax error: Unexpected keyword \"AT\"",
         DefaultCompilerOptions()},
        // Glyph definitions only warn; references elsewhere fail unless forgiven.
        {"DEF_GLYPH \"nothing\" ID 1 END_GLYPH", "[Warning] (1: 24): Glyph \"nothing\" not found",
         DefaultCompilerOptions()},
        {"DEF_GROUP \"g\" ENUM GLYPH \"nothing\" END_ENUM END_GROUP",
         "[Error] (1: 26): Syntax error: Glyph \"nothing\" not found", DefaultCompilerOptions()},
        {duplicates.c_str(), "[Warning] (1: 11): Duplicate glyph in class: ", DefaultCompilerOptions()},
        {"DEF_GROUP \"e\" END_GROUP", "[Warning] (1: 11): Empty group declaration", DefaultCompilerOptions()},
        {"DEF_SCRIPT NAME \"x\" TAG \"toolong\" END_SCRIPT",
         "[Error] (1: 25): Syntax error: \"toolong\" is not a valid <script tag> identifier", DefaultCompilerOptions()},
        {"DEF_SCRIPT NAME \"x\" TAG \"latn\" DEF_GLYPH", "[Error] (1: 32): Syntax error: \"END_SCRIPT\" expected but "
                                                      "keyword \"DEF_GLYPH\" found", DefaultCompilerOptions()},
        {"DEF_SCRIPT NAME \"x\" TAG \"zzzz\" END_SCRIPT", "[Hint] (1: 25): \"zzzz\" is not a known script tag",
         TOTLFCompilerOptions{loUnknownTagIsHint}},
        {"DEF_LOOKUP \"l\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR IN_CONTEXT LEFT GLYPH \"a\" END_CONTEXT "
         "AS_SUBSTITUTION END_SUBSTITUTION",
         "[Error] (1: 12): Syntax error: No context items", DefaultCompilerOptions()},
        {"DEF_LOOKUP \"l\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR IN_CONTEXT LEFT AS_SUBSTITUTION",
         "[Error] (1: 77): Syntax error: Unexpected keyword \"AS_SUBSTITUTION\"", DefaultCompilerOptions()},
        {"DEF_LOOKUP \"l\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR AS_POSITION END_POSITION",
         "[Error] (1: 12): Syntax error: Unexpected \"l\"", DefaultCompilerOptions()},
        {"DEF_LOOKUP \"l\" PROCESS_MARKS", "[Error] (1: 16): Syntax error: \"PROCESS_BASE or SKIP_BASE\" expected but "
                                          "keyword \"PROCESS_MARKS\" found", DefaultCompilerOptions()},
        {"DEF_LOOKUP \"l\" PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR IN_CONTEXT END_CONTEXT EXCEPT_CONTEXT",
         "[Error] (1: 84): Syntax error: \"AS_SUBSTITUTION or AS_POSITION\" expected but keyword \"EXCEPT_CONTEXT\" found",
         DefaultCompilerOptions()},
        {"DEF_LOOKUP \"l\" PROCESS_BASE PROCESS_MARKS \"m\" DIRECTION LTR",
         "[Error] (1: 43): Syntax error: Class \"m\" not found", DefaultCompilerOptions()},
    };
    for (const auto &row : rows) {
        // A new fixture for each row, because a successful compile writes glyph data into the font
        // and would carry over to the next row.
        TVoltFixture fixture;
        const TVoltCompileRun run = fixture.Compile(QString::fromUtf8(row.source), row.options);
        const QString line = QString::fromUtf8(row.line);
        // Only the start of the line is compared, so a row may leave out the tail, as the
        // duplicate glyph row does after the colon.
        const bool found = std::any_of(run.log.lines.begin(), run.log.lines.end(),
                                       [&](const QString &aLine) { return aLine.startsWith(line); });
        EXPECT_TRUE(found) << row.source << "\n---\n" << run.log.Text();
        // The expected status follows from the severity: a row with an error has to fail, a row
        // with a warning or hint has to compile. A stray error in a warning row is therefore
        // noticed too.
        EXPECT_EQ(run.status, line.startsWith(QLatin1String("[Error]")) ? csFailed : csSucceeded) << row.source;
    }
}

TEST(VoltCompileTest, StatementsAndSettings)
{
    TVoltFixture fixture;
    // An empty project does not compile.
    TVoltCompileRun run = fixture.Compile(QStringLiteral(" \r\n"));
    EXPECT_EQ(run.status, csFailed);
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (2: 1): Syntax error: Declaration expected but end of file found")))
        << run.log.Text();

    // Settings end the pass: the groups after them are not read; after END
    // nothing is read.
    run = fixture.Compile(QStringLiteral("DEF_GLYPH \"a\" ID 1 END_GLYPH\nGRID_PPEM 20\n"
                                         "DEF_GROUP \"g\" ENUM GLYPH \"a\" END_ENUM END_GROUP\nEND\nanything"));
    // Success also shows that the word after END is not parsed; at the start of a source an
    // unknown word is a syntax error.
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The search ignores case, so null means that no spelling of the group was created.
    EXPECT_EQ(run.set->GlyphClasses().GetClassByNameCI(QStringLiteral("g")), nullptr);
    run = fixture.Compile(QStringLiteral("DEF_GLYPH \"a\" ID 1 END_GLYPH END trailing"));
    EXPECT_EQ(run.status, csSucceeded) << run.log.Text();
    // A setting without END runs into the end of the source.
    run = fixture.Compile(QStringLiteral("CMAP_FORMAT 3 1 4"));
    // The setting is 17 characters long, so the end of the source is reported at column 18.
    EXPECT_TRUE(run.log.Contains(QStringLiteral(
        "[Error] (1: 18): Syntax error: Declaration expected but end of file found")))
        << run.log.Text();
}

TEST(VoltCompileTest, GroupsEnumsAndRanges)
{
    TVoltFixture fixture;
    // Only a, b and c have definitions, and the range from a to c needs their IDs. The other
    // glyphs, such as d and z, are found by their names in the font.
    const QString source =
        QStringLiteral("DEF_GLYPH \"a\" ID 1 END_GLYPH DEF_GLYPH \"b\" ID 2 END_GLYPH DEF_GLYPH \"c\" ID 3 END_GLYPH\n"
                       // Used before its definition.
                       "DEF_GROUP \"outer\" ENUM GROUP \"inner\" GLYPH \"z\" END_ENUM END_GROUP\n"
                       // A nested ENUM adds its glyphs one by one; a group
                       // naming itself adds nothing of itself.
                       "DEF_GROUP \"inner\" ENUM GLYPH \"a\" ENUM GLYPH \"b\" GLYPH \"c\" END_ENUM GLYPH \"d\" "
                       "GROUP \"Inner\" END_ENUM END_GROUP\n"
                       "DEF_GROUP \"class0\" ENUM RANGE \"a\" TO \"c\" END_ENUM END_GROUP\n") +
        Lookup(QStringLiteral("l"), QStringLiteral("SUB GROUP \"outer\" WITH GLYPH \"y\" END_SUB "
                                                   "SUB ENUM GLYPH \"e\" GLYPH \"f\" END_ENUM WITH ENUM GLYPH \"g\" "
                                                   "GLYPH \"h\" END_ENUM END_SUB SUB GROUP \"class0\" WITH GLYPH \"x\" "
                                                   "END_SUB"));
    const TVoltCompileRun run = fixture.Compile(source);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TGlyphClassList &classes = run.set->GlyphClasses();
    ASSERT_NE(classes.GetClassByName(QStringLiteral("inner")), nullptr);
    // Glyph a, then b and c from the nested list, then d. The reference to "Inner" is the group
    // itself, since case is ignored here, and adds nothing.
    EXPECT_EQ(classes.GetClassByName(QStringLiteral("inner"))->Glyphs(), QList<int>({1, 2, 3, 4}));
    // The four glyphs of inner, which is defined only after this group, and then z, glyph 26.
    EXPECT_EQ(classes.GetClassByName(QStringLiteral("outer"))->Glyphs(), QList<int>({1, 2, 3, 4, 26}));
    QStringList enums;
    QStringList renamed;
    for (int i = 0; i < classes.Count(); ++i) {
        // Lists written inside a lookup become classes whose names begin with "Enum", which is how
        // they are told apart from the groups here.
        if (classes[i]->Name().startsWith(QLatin1String("Enum")))
            enums << classes[i]->Name();
        // The replacement name for class0 still begins with "class", so this finds it without
        // knowing the exact name.
        if (classes[i]->Name().startsWith(QLatin1String("class"), Qt::CaseInsensitive))
            renamed << classes[i]->Name();
    }
    // Only the lookup's two lists made classes of their own.
    EXPECT_EQ(enums.size(), 2) << enums.join(u' ').toStdString();
    // The group named class0 has another name now.
    ASSERT_EQ(renamed.size(), 1);
    EXPECT_NE(renamed[0].toLower(), QStringLiteral("class0"));
    EXPECT_EQ(classes.GetClassByName(renamed[0])->Glyphs(), QList<int>({1, 2, 3}));
    // The group inner is named by no lookup, only by groups, and must not be reported as
    // unreferenced.
    EXPECT_FALSE(run.log.Text().find("Unreferenced class") != std::string::npos) << run.log.Text();
}

TEST(VoltCompileTest, CaseSensitiveGroupNames)
{
    TVoltFixture fixture;
    const QString source = QStringLiteral("DEF_GROUP \"G\" ENUM GLYPH \"a\" END_ENUM END_GROUP\n"
                                          "DEF_GROUP \"g\" ENUM GLYPH \"b\" END_ENUM END_GROUP\n");
    // By default G and g are one name, so the second group is a duplicate. With vpoCaseSensitive
    // the same source compiles.
    EXPECT_EQ(fixture.Compile(source).status, csFailed);
    TVoltCompileRun run = fixture.Compile(source, DefaultCompilerOptions(), {vpoCaseSensitive});
    EXPECT_EQ(run.status, csSucceeded) << run.log.Text();
    // No group class0 is defined here, yet the error is about the reference itself and not about
    // an undeclared class.
    run = fixture.Compile(QStringLiteral("DEF_GROUP \"g\" ENUM GROUP \"class0\" END_ENUM END_GROUP"),
                          DefaultCompilerOptions(), {vpoCaseSensitive});
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (1: 26): Syntax error: Class0 reference not allowed here")))
        << run.log.Text();
}

TEST(VoltCompileTest, ScriptsFeaturesAndLookups)
{
    TVoltFixture fixture;
    // The script comes first, so its feature names the lookup "l" before that lookup is defined.
    const QString source =
        kScript +
        QStringLiteral("DEF_SCRIPT NAME \"Latin again\" TAG \"latn\" DEF_LANGSYS NAME \"x\" TAG \"DFLT\" END_LANGSYS "
                       "END_SCRIPT\n") +
        Lookup(QStringLiteral("l"), QStringLiteral("SUB GLYPH \"f\" GLYPH \"i\" WITH GLYPH \"f_i\" END_SUB"),
               QStringLiteral("SKIP_BASE SKIP_MARKS DIRECTION RTL COMMENTS \"note\""));
    TVoltCompileRun run = fixture.Compile(source);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    ASSERT_EQ(run.set->Scripts().Count(), 2);
    int withDefault = 0;
    int withLanguage = 0;
    for (const auto &script : run.set->Scripts()) {
        // Default and named language systems are kept apart: kScript supplies the one default, the
        // second script the one named language.
        withDefault += script->DefaultLanguage() ? 1 : 0;
        withLanguage += script->Languages().Count();
    }
    // "DFLT" is an ordinary language system, only "dflt" the default one.
    EXPECT_EQ(withDefault, 1);
    EXPECT_EQ(withLanguage, 1);
    ASSERT_EQ(run.set->Lookups().Count(), 1);
    const TAbstractFeatureSetLookup *lookup = run.set->Lookups()[0];
    EXPECT_EQ(lookup->Name(), QStringLiteral("l"));
    // Two glyphs replaced by one give kind 14; the kind comes from the shape of the substitution,
    // as the header does not state it.
    EXPECT_EQ(lookup->LookupKind(), 14);
    // The sum of the OpenType lookup flags 1 for right to left, 2 for ignoring base glyphs and 8
    // for ignoring marks.
    EXPECT_EQ(lookup->Flags(), 0x000B);
    ASSERT_EQ(run.set->Features().Count(), 1);
    EXPECT_EQ(run.set->Features()[0]->Name(), QStringLiteral("Ligatures"));
    // Compares pointers: the feature must hold the very lookup that was defined after it, not a
    // placeholder of the same name.
    EXPECT_EQ(run.set->Features()[0]->Lookups()[0], lookup);

    const struct {
        const char *extra;
        const char *line;
    } failing[] = {
        {"", "[Error] (3: 48): Syntax error: Undeclared lookup \"l\""},
        {"DEF_SCRIPT NAME \"x\" TAG \"cyrl\" DEF_LANGSYS NAME \"d\" TAG \"dflt\" DEF_FEATURE NAME \"f\" TAG \"liga\" "
         "LOOKUP \"m\" LOOKUP \"m\" END_FEATURE END_LANGSYS END_SCRIPT",
         "[Error] (6: 114): Syntax error: Duplicate reference to lookup \"m\""},
    };
    for (const auto &row : failing) {
        run = fixture.Compile(kScript + QString::fromUtf8(row.extra));
        EXPECT_EQ(run.status, csFailed);
        // The status alone would prove little, because the lookup "l" is undeclared in both rows;
        // the message shows which check answered.
        EXPECT_TRUE(run.log.Contains(QString::fromUtf8(row.line))) << run.log.Text();
    }
    run = fixture.Compile(kScript + Lookup(QStringLiteral("l"), QStringLiteral("SUB GLYPH \"a\" WITH GLYPH \"b\" END_SUB")) +
                          Lookup(QStringLiteral("l"), QStringLiteral("SUB GLYPH \"c\" WITH GLYPH \"d\" END_SUB")));
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (7: 12): Syntax error: Duplicate declaration of lookup \"l\"")))
        << run.log.Text();
}

TEST(VoltCompileTest, LookupHeaders)
{
    const struct {
        const char *header;
        // OpenType lookup flags: 0x0010 says that a mark filtering set is used, 0x0008 that marks
        // are ignored. A mark group named in any of the three spellings gives the first, "NONE"
        // the second.
        quint16 flags;
        // A null pointer stands for no filter class; it turns into an empty string, which equals
        // the one used below when the lookup has none.
        const char *filter;
    } rows[] = {
        {"SKIP_BASE SKIP_MARKS DIRECTION RTL", 0x000B, nullptr},
        {"PROCESS_BASE PROCESS_MARKS MARK_GLYPH_SET \"marks\" DIRECTION LTR", 0x0010, "marks"},
        {"PROCESS_BASE PROCESS_MARKS \"*marks\" DIRECTION LTR REVERSAL", 0x0010, "marks"},
        {"PROCESS_BASE PROCESS_MARKS \"NONE\" DIRECTION LTR", 0x0008, nullptr},
        // The model keeps no mark attachment class: the class filters.
        {"PROCESS_BASE PROCESS_MARKS \"marks\" DIRECTION LTR", 0x0010, "marks"},
    };
    for (const auto &row : rows) {
        TVoltFixture fixture;
        const TVoltCompileRun run = fixture.Compile(
            kScript + QStringLiteral("DEF_GROUP \"marks\" ENUM GLYPH \"mark\" END_ENUM END_GROUP\n") +
            Lookup(QStringLiteral("l"), QStringLiteral("SUB GLYPH \"a\" WITH GLYPH \"b\" END_SUB"),
                   QString::fromUtf8(row.header)));
        // Ends the whole test at the first row that does not compile, since the lookup is read
        // right after.
        ASSERT_EQ(run.status, csSucceeded) << row.header << run.log.Text();
        const TAbstractFeatureSetLookup *lookup = run.set->Lookups()[0];
        EXPECT_EQ(lookup->Flags(), row.flags) << row.header;
        EXPECT_EQ(lookup->FilterClass() ? lookup->FilterClass()->Name() : QString(), QString::fromUtf8(row.filter))
            << row.header;
    }
}

TEST(VoltCompileTest, SubstitutionChecks)
{
    TVoltFixture fixture;
    const TVoltCompileRun run = fixture.Compile(
        kScript + Lookup(QStringLiteral("l"), QStringLiteral("SUB WITH END_SUB SUB WITH GLYPH \"b\" END_SUB "
                                                             "SUB GLYPH \"c\" WITH GLYPH \"c\" END_SUB "
                                                             "SUB GLYPH \"d\" WITH GLYPH \"e\" END_SUB")));
    // None of the three findings is an error, so the compile has to succeed.
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Hint] (6: 77): Empty substitution declaration"))) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (6: 94): Incomplete substitution declaration")));
    EXPECT_TRUE(run.log.Text().find("[Warning] (6: 121): Possible useless entry as input and output are the same: ") !=
                std::string::npos)
        << run.log.Text();
    // The useless entry is kept.
    const auto *lookup = run.set->Lookups()[0];
    // The entries c to c and d to e replace one glyph by one, which gives kind 11.
    EXPECT_EQ(lookup->LookupKind(), 11);
}

TEST(VoltCompileTest, Anchors)
{
    TVoltFixture fixture;
    // The prefix MARK_ makes the anchor the mark side of the class named after it. Components
    // count from 1 in the source and from 0 in the model, so COMPONENT 2 of f_i is found as
    // component 1.
    const QString source = QStringLiteral(
        "DEF_ANCHOR \"MARK_top\" ON 30 GLYPH mark COMPONENT 1 AT POS DX 10 DY 20 END_POS END_ANCHOR\n"
        "DEF_ANCHOR \"top\" ON 1 GLYPH a COMPONENT 1 LOCKED AT POS DX 300 ADJUST_BY 2 AT 12 DY 500 END_POS END_ANCHOR\n"
        "DEF_ANCHOR \"top\" ON 27 GLYPH f_i COMPONENT 2 AT POS DX 700 DY 500 END_POS END_ANCHOR\n"
        "DEF_ANCHOR \"MARK_top\" ON 30 GLYPH mark COMPONENT 2 AT POS END_POS END_ANCHOR\n"
        "DEF_ANCHOR \"caret\" ON 27 GLYPH f_i COMPONENT 2 AT POS ADV 250 DX 5 END_POS END_ANCHOR\n"
        "DEF_ANCHOR \"entry\" ON 2 GLYPH b COMPONENT 1 AT POS DX 1 DY 2 END_POS END_ANCHOR\n");
    const TVoltCompileRun run = fixture.Compile(source);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(
        run.log.Contains(QStringLiteral("[Warning] (4: 59): Mark glyphs cannot have multiple components - Ignored")))
        << run.log.Text();
    const TAnchorClass *top = run.set->AnchorClasses().FindClass(QStringLiteral("top"));
    const TAnchorClass *caret = run.set->AnchorClasses().FindClass(QStringLiteral("caret"));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(caret, nullptr);
    // The prefix must not end up in a class name: MARK_top and top share the class "top".
    EXPECT_EQ(run.set->AnchorClasses().FindClass(QStringLiteral("MARK_top")), nullptr);
    const TGlyphAnchors &anchors = run.set->Anchors();
    // The device adjustment of the second statement leaves x at 300. For the caret x is the
    // advance, 250, and the DX of 5 is not added. The anchor "entry" is kept in the entry and exit
    // class, with mark set to true.
    const struct {
        int glyph;
        const TAnchorClass *anchorClass;
        bool mark;
        int component;
        int x, y;
    } expected[] = {{30, top, true, 0, 10, 20},    {1, top, false, 0, 300, 500}, {27, top, false, 1, 700, 500},
                    {27, caret, false, 1, 250, 0}, {2, run.set->AnchorClasses().EntryExitClass(), true, 0, 1, 2}};
    for (const auto &row : expected) {
        const TOTGPOSAnchor *anchor = anchors.FindAnchor(row.glyph, row.anchorClass, row.mark, row.component, nullptr);
        ASSERT_NE(anchor, nullptr) << row.glyph;
        EXPECT_EQ(anchor->XCoord(), row.x) << row.glyph;
        EXPECT_EQ(anchor->YCoord(), row.y) << row.glyph;
    }
    // The ignored second component of the mark must not have left an anchor behind.
    EXPECT_EQ(anchors.FindAnchor(30, top, true, 1, nullptr), nullptr);
}

TEST(VoltCompileTest, AnchorOfAMissingGlyphIsSkipped)
{
    TVoltFixture fixture;
    const QString source =
        QStringLiteral("DEF_ANCHOR \"top\" ON 99 GLYPH nothing COMPONENT 1 AT POS DX 1 END_POS END_ANCHOR\n");
    // With loMissingGlyphIsWarning the statement is only skipped; the second compile, with the
    // default options, turns the same finding at the same place into an error.
    TVoltCompileRun run = fixture.Compile(source, TOTLFCompilerOptions{loMissingGlyphIsWarning});
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 30): Glyph \"nothing\" not found"))) << run.log.Text();
    // Glyph 0 is tried because the anchor of an unknown glyph must not fall back to it.
    EXPECT_EQ(run.set->Anchors().FindAnchor(0, run.set->AnchorClasses().FindClass(QStringLiteral("top")), false, 0,
                                            nullptr),
              nullptr);
    run = fixture.Compile(source);
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (1: 30): Syntax error: Glyph \"nothing\" not found")));
}

TEST(VoltCompileTest, GlyphsMeetTheFontByNameCodePointOrId)
{
    TVoltFixture fixture;
    // Names, code points and IDs disagree on purpose: x1 has ID 2, which is b in the font, but
    // code point 99, which is c. The glyph found therefore tells which key was used.
    const QString definitions = QStringLiteral("DEF_GLYPH \"x1\" ID 2 UNICODE 99 END_GLYPH "
                                               "DEF_GLYPH \"x2\" ID 5 UNICODEVALUES \"U+0064,U+0065\" END_GLYPH "
                                               "DEF_GLYPH \"x3\" ID 7 END_GLYPH\n");
    const QString use = QStringLiteral("DEF_GROUP \"g\" ENUM GLYPH \"x1\" GLYPH \"x2\" END_ENUM END_GROUP\n") +
                        Lookup(QStringLiteral("l"), QStringLiteral("SUB GROUP \"g\" WITH GLYPH \"z\" END_SUB"));
    // By code point: x1 is c (99), x2 is d, the first of its list.
    TVoltCompileRun run = fixture.Compile(definitions + use);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // Code point 99 is c, glyph 3, and U+0064 is d, glyph 4. The IDs 2 and 5 from the definitions
    // play no part.
    EXPECT_EQ(run.set->GlyphClasses().GetClassByName(QStringLiteral("g"))->Glyphs(), QList<int>({3, 4}));
    // By glyph ID: x1 is b (2), x2 is e (5); "z" has no definition.
    run = fixture.Compile(definitions + use, DefaultCompilerOptions(), {vpoUseGlyphIds});
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (3: 102): Syntax error: Glyph \"z\" not found"))) << run.log.Text();
    // The added definition gives z its ID and stands before its use; now the IDs decide.
    run = fixture.Compile(definitions + QStringLiteral("DEF_GLYPH \"z\" ID 26 END_GLYPH\n") + use,
                          DefaultCompilerOptions(), {vpoUseGlyphIds});
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(run.set->GlyphClasses().GetClassByName(QStringLiteral("g"))->Glyphs(), QList<int>({2, 5}));
    // x3 has no code point and is no font glyph name.
    run = fixture.Compile(definitions + QStringLiteral("DEF_GROUP \"h\" ENUM GLYPH \"x3\" END_ENUM END_GROUP"));
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (2: 26): Syntax error: Glyph \"x3\" not found")))
        << run.log.Text();
}

TEST(VoltCompileTest, GlyphDataReachesTheFontOnlyWhenTheCompileSucceeds)
{
    TVoltFixture fixture;
    const QString definitions = QStringLiteral("DEF_GLYPH \"mark\" ID 30 TYPE MARK END_GLYPH "
                                               "DEF_GLYPH \"f_i\" ID 27 TYPE LIGATURE COMPONENTS 3 END_GLYPH\n");
    TFontContainer &font = fixture.font.font;
    const TGlyphOpenTypeType before = font.OTTypeUsed(30);
    // The later checks mean something only if glyph 30 is not a mark at the start.
    ASSERT_NE(before, gotMark);
    // The lookup the feature names is never defined: the compile fails
    // after the statement pass.
    TVoltCompileRun run = fixture.Compile(definitions + kScript);
    ASSERT_EQ(run.status, csFailed);
    EXPECT_EQ(font.OTTypeUsed(30), before);
    run = fixture.Compile(definitions + kScript +
                          Lookup(QStringLiteral("l"), QStringLiteral("SUB GLYPH \"f\" GLYPH \"i\" WITH GLYPH \"f_i\" END_SUB")));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(font.OTTypeUsed(30), gotMark);
    EXPECT_EQ(font.OTTypeUsed(27), gotLigature);
    // The count 3 comes from the definition; the substitution itself joins only two glyphs.
    EXPECT_EQ(font.LigaCompCount(27), 3);
    // The driver's compile keeps the font's names.
    EXPECT_EQ(font.GlyphName(27), QStringLiteral("f_i"));
}

TEST(VoltCompileTest, SingleLookupsAreRefused)
{
    TVoltFixture fixture;
    // Uses the compiler directly on the font's feature set, without the driver behind
    // fixture.Compile.
    TVOLTCompiler compiler(&fixture.font.font.GetFeatureSet());
    TAbstractFeatureSetLookup *lookup = nullptr;
    // A VOLT source is compiled as a whole project, so the request for one lookup must throw and
    // leave the caller's pointer null.
    EXPECT_THROW(compiler.CompileLookup(QStringLiteral("DEF_GLYPH"), lookup, nullptr), EInternalParserError);
    EXPECT_EQ(lookup, nullptr);
}

} // namespace
} // namespace vt::test
