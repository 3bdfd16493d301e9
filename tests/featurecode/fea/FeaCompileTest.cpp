// Feature files compiled into feature sets: the messages of the grammar at
// their positions, lookup kinds from rules, flags, classes, include files
// and the aalt feature.
#include "FeaTestSupport.h"
#include "layout/ContextLookup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// The Latin list plus names that particular tests need: "a-b" can be taken for a range, and zero,
// one and two make up a range whose ends share no common part of a name.
QStringList FeaGlyphs()
{
    QStringList names = LatinTestGlyphs();
    names << QStringLiteral("a-b") << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("C")
          << QStringLiteral("zero") << QStringLiteral("one") << QStringLiteral("two");
    return names;
}

// Joins the kind numbers in the order of the lookup list, so "11 14" is a single lookup followed
// by a ligature lookup. A changed order fails a comparison just as a changed kind does.
QString LookupKinds(const TOpenTypeFeatureSet &aSet)
{
    QStringList kinds;
    for (const auto &lookup : aSet.Lookups())
        kinds << QString::number(lookup->LookupKind());
    return kinds.join(u' ');
}

// Each source is compiled by itself, and one expected log line is looked up with its level,
// position and wording. Positions are line and column, both counted from 1: in "lookup l { sub a
// by b; } m;" the label m is character 26, hence (1: 26).
TEST(FeaCompileTest, MessagesAtTheirPositions)
{
    TNamedGlyphFont font(FeaGlyphs());
    struct TCase {
        const char *source;
        // The complete log line, or null where the test asks for the outcome alone; null does not
        // claim that the log is empty.
        const char *line;
        TCompileStatus status;
    };
    const TCase cases[] = {
        {"feature liga { sub a by b; } liga; languagesystem latn dflt;",
         "[Error] (1: 36): Syntax error: \"languagesystem\" must be defined before feature blocks", csFailed},
        {"languagesystem dflt dflt;",
         "[Error] (1: 16): Syntax error: \"dflt\" is not a valid script tag; use \"DFLT\" instead", csFailed},
        {"languagesystem latin dflt;", "[Error] (1: 16): Syntax error: \"latin\" is not a valid script tag", csFailed},
        {"languagesystem latn DFLT;",
         "[Error] (1: 21): Syntax error: \"DFLT\" is not a valid language tag; use \"dflt\" instead", csFailed},
        {"lookup l { lookupflag IgnoreMarks IgnoreMarks; sub a by b; } l;",
         "[Error] (1: 35): Syntax error: Lookup flag \"IgnoreMarks\" already used", csFailed},
        {"lookup l { lookupflag RightToLeft 8; sub a by b; } l;",
         "[Error] (1: 35): Syntax error: Lookup flag value \"8\" not allowed here", csFailed},
        {"lookup l { lookupflag 16; sub a by b; } l; feature liga { lookup l; } liga;",
         "[Warning] (1: 23): lookup flag value \"16\" is not supported", csSucceeded},
        {"feature liga { sub a b by c d; } liga;",
         "[Error] (1: 16): Syntax error: Invalid ligature rule replacement", csFailed},
        {"lookup l { sub a by b; sub c from [d e]; } l;",
         "[Error] (1: 24): Syntax error: Lookup type different from previous rules in this lookup block", csFailed},
        {"feature salt { sub a b from [c d]; } salt;",
         "[Error] (1: 24): Syntax error: A single glyph class expected", csFailed},
        {"feature aalt { sub [a b] from [c d]; } aalt;", nullptr, csSucceeded},
        {"lookup l { sub a by b; } m;", "[Error] (1: 26): Syntax error: Lookup label mismatch \"l\" \"m\"", csFailed},
        // A label names one lookup block, as feaLib has it ("Lookup "l" has
        // already been defined"), wherever the blocks stand.
        {"lookup l { sub a by b; } l; lookup l { sub c by d; } l;",
         "[Error] (1: 36): Syntax error: Duplicate declaration of lookup \"l\"", csFailed},
        {"feature liga { lookup l { sub a by b; } l; } liga; feature calt { lookup l { sub c by d; } l; } calt;",
         "[Error] (1: 74): Syntax error: Duplicate declaration of lookup \"l\"", csFailed},
        {"lookup l { } l; lookup l { sub c by d; } l;",
         "[Error] (1: 24): Syntax error: Duplicate declaration of lookup \"l\"", csFailed},
        // A script statement in a block leaves the block no lookup of its
        // label; the label is taken all the same.
        {"languagesystem DFLT dflt;\nfeature test { lookup L { script grek; pos t 100; } L; } test;\n"
         "feature test { lookup L { script grek; pos t 100; } L; } test;",
         "[Error] (3: 23): Syntax error: Duplicate declaration of lookup \"L\"", csFailed},
        {"feature liga { lookup l { script latn; sub a by b; } l; } liga; feature calt { lookup l; } calt;",
         "[Warning] (1: 23): Lookup \"l\" is empty", csSucceeded},
        {"lookup l { sub a by b; } l; lookup L { sub c by d; } L; feature liga { lookup l; lookup L; } liga;", nullptr,
         csSucceeded},
        {"feature liga { lookup x; } liga;", "[Error] (1: 23): Syntax error: lookup name \"x\" not defined", csFailed},
        {"feature liga { subtable; sub a by b; } liga;", "[Warning] (1: 16): Subtable break not allowed here",
         csSucceeded},
        {"lookup l { } l; feature liga { lookup l; } liga;", "[Warning] (1: 8): Lookup \"l\" is empty", csSucceeded},
        {"@class0 = [a];", "[Error] (1: 2): Syntax error: Class 0 is a system class and cannot be user-defined",
         csFailed},
        {"@c = [z - a];", "[Error] (1: 7): Syntax error: Invalid glyph range \"z\" - \"a\"", csFailed},
        {"@c = [a - f_i];", "[Error] (1: 7): Syntax error: Invalid glyph range \"a\" - \"f_i\"", csFailed},
        {"feature liga { language dflt exclude_dflt; } liga;",
         "[Error] (1: 16): Syntax error: exclude not allowed on default language system", csFailed},
        {"languagesystem DFLT dflt; languagesystem DFLT dflt;",
         "[Warning] (1: 27): Duplicate declaration of language system \"DFLT dflt\"", csSucceeded},
        {"feature liga { } liga;", "[Warning] (1: 9): Empty feature declared", csSucceeded},
        {"feature liga { sub a by b; } lig;", "[Hint] (1: 30): Feature tag mismatch \"liga\" vs \"lig\"", csSucceeded},
        {"feature liga useExtension { sub a by b; } liga;",
         "[Error] (1: 14): Syntax error: useExtension not allowed in feature declaration \"liga\"", csFailed},
        {"lookup l { script latn; sub a by b; } l;",
         "[Error] (1: 12): Syntax error: Script statements are not allowed within standalone lookup blocks", csFailed},
        {"feature liga { sub a by nosuch; } liga;", "[Error] (1: 25): Syntax error: Glyph \"nosuch\" not found",
         csFailed},
        {"feature liga { pos a b 10; } liga;", nullptr, csSucceeded},
        {"anon X { anything goes } X; feature liga { sub a by b; } liga;",
         "[Warning] (1: 6): Anonymous tagged blocks not supported; ignoring \"X\"", csSucceeded},
        {"feature aalt { sub a by [b c]; } aalt;", nullptr, csSucceeded},
        {"feature aalt { sub a b by c; } aalt;",
         "[Error] (1: 16): Syntax error: Ligature substitution not allowed in aalt", csFailed},
        {"feature aalt { feature aalt; } aalt;",
         "[Error] (1: 24): Syntax error: Can not include aalt feature to itself; all single and alternate "
         "substitutions will be added",
         csFailed},
        {"feature calt { sub a' lookup x; } calt;", "[Error] (1: 30): Syntax error: lookup \"x\" is not declared",
         csFailed},
        {"lookup l { sub a by b; } l; feature calt { sub a' lookup l b' by c; } calt;",
         "[Error] (1: 63): Syntax error: Mixing reference named lookups with in-line is not allowed", csFailed},
        {"feature calt { sub a' b'; } calt;", "[Error] (1: 25): Syntax error: Missing contextual statements", csFailed},
        {"feature calt { rsub a b by c; } calt;",
         "[Error] (1: 25): Syntax error: \"<contextual>\" expected but keyword \"by\" found", csFailed},
        {"feature calt { rsub a' lookup x; } calt;",
         "[Error] (1: 24): Syntax error: Reverse chaining single substitution does not support reference to a named "
         "lookup",
         csFailed},
        {"feature calt { ignore sub a b'; sub b by c; } calt;", nullptr, csSucceeded},
        {"feature calt { ignore foo a'; } calt;", "[Error] (1: 23): Syntax error: \"keyword\" expected but \"foo\" found",
         csFailed},
        {"", "[Error] (1: 1): Syntax error: Declaration expected but end of file found", csFailed},
        {"# only a comment\n", "[Error] (2: 1): Syntax error: Declaration expected but end of file found", csFailed},
    };
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        // Not fatal, so one wrong row does not hide the results of the rows after it; the source
        // is printed to tell which row it was.
        EXPECT_EQ(run.status, c.status) << c.source << "\n" << run.log.Text();
        if (c.line)
            EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.line))) << c.source << "\n" << run.log.Text();
        // Looks through the whole log of each row, also where no message is expected: names with
        // this marker must not reach the user.
        for (const QString &line : run.log.lines)
            EXPECT_FALSE(line.contains(QLatin1String("___TMP_PRSR_"))) << line.toStdString();
    }
}

// Compares the kinds of the lookups that the rules end up in. A kind can be wider than a rule
// needs: "sub a by b" next to "sub c by d e" gives one lookup of kind 12, where the single
// substitution is a multiple one with one output glyph. Within a block, next to a ligature rule,
// it is a ligature of one component in kind 14. "sub a by NULL" is kind 12 as well, with no output
// glyph.
TEST(FeaCompileTest, RulesFindTheirLookups)
{
    TNamedGlyphFont font(FeaGlyphs());
    struct TCase {
        const char *source;
        // The expected kinds in list order, separated by blanks as LookupKinds joins them.
        const char *kinds;
    };
    // Lookup kinds 11 single, 12 multiple, 13 alternate, 14 ligature, 15
    // chained context, 17 reverse chaining.
    const TCase cases[] = {
        // Outside a lookup block a ligature rule opens a second lookup.
        {"feature liga { sub a by b; sub f i by f_i; } liga;", "11 14"},
        // Inside a block single and ligature rules share one lookup.
        {"lookup l { sub a by b; sub f i by f_i; } l; feature liga { lookup l; } liga;", "14"},
        // Singles and multiples share an implicit lookup.
        {"feature liga { sub a by b; sub c by d e; } liga;", "12"},
        // A lookup flag between two rules starts another implicit lookup.
        {"feature liga { sub a by b; lookupflag IgnoreMarks; sub c by d; } liga;", "11 11"},
        // A block whose rules need two kinds yields two lookups of its name.
        {"lookup l { sub a from [b c]; } l; feature salt { lookup l; } salt;", "13"},
        {"feature liga { sub a by NULL; } liga;", "12"},
        // Inline substitutions of contextual rules go to helper lookups:
        // a second, different substitution of a glyph needs another one.
        {"feature calt { sub x a' by b; sub y a' by c; sub z a' by b; } calt;", "11 15 11 11"},
        {"feature calt { sub x a' b' by f_i; } calt;", "14 15"},
        {"feature calt { rsub x a' by b; rsub x a' by b; } calt;", "17 11"},
    };
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        // Fatal, because the next line dereferences the compiled set; a failed row therefore ends
        // the test and the rows after it do not run.
        ASSERT_EQ(run.status, csSucceeded) << c.source << "\n" << run.log.Text();
        EXPECT_EQ(LookupKinds(*run.set), QString::fromLatin1(c.kinds)) << c.source;
    }
}

TEST(FeaCompileTest, GlyphsClassesAndRanges)
{
    TNamedGlyphFont font(FeaGlyphs());
    struct TCase {
        const char *source;
        // The form FeatureMappings gives: inputs before ">", outputs after it, and a comma between
        // groups. Inputs with the same output are gathered, so "a b c>d" stands for three
        // substitutions.
        const char *mappings;
    };
    // With blanks around the hyphen "a - c" is a range. Defining @x twice gives the name to the
    // later class and keeps the earlier one as @x_1, hence "c>d,a b>e". The backslash before a
    // glyph name, doubled here for C++, is no part of the name.
    const TCase cases[] = {
        // "a-b" without blanks is the glyph of that name.
        {"feature liga { sub a-b by c; } liga;", "a-b>c"},
        {"feature liga { sub [a - c] by d; } liga;", "a b c>d"},
        {"feature liga { sub [zero - two] by A; } liga;", "zero one two>A"},
        {"@x = [a b]; @x = [c]; feature liga { sub @x by d; sub @x_1 by e; } liga;", "c>d,a b>e"},
        {"feature liga { sub \\a by \\b; } liga;", "a>b"},
    };
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        ASSERT_EQ(run.status, csSucceeded) << c.source << "\n" << run.log.Text();
        EXPECT_EQ(FeatureMappings(*run.set, font.font, "DFLT", "dflt", "liga"), QString::fromLatin1(c.mappings))
            << c.source;
    }
    // The message points at the name after the at sign of the second definition: "@caps = [A]; "
    // takes 13 characters, the sign is the 14th and the name starts at 15.
    const TOtlfdCompileRun redefined =
        CompileFea(font.font, QStringLiteral("@caps = [A]; @caps = [B]; feature liga { sub @caps by C; } liga;"));
    EXPECT_TRUE(redefined.log.Contains(QStringLiteral("[Warning] (1: 15): Glyph class caps redefined")))
        << redefined.log.Text();
}

// Ranges as feature files spell them, also between names that read as
// code points: "uni02EA-uni02EF" is six glyphs, not the first alone, and
// so are the glyph classes a GlyphClassDef gives them.
TEST(FeaCompileTest, RangesOfCodePointNames)
{
    QStringList names = LatinTestGlyphs();
    for (const char *name : {"uni02E5", "uni02E6", "uni02E7", "uni02E8", "uni02E9", "uni02EA", "uni02EB", "uni02EC",
                             "uni02ED", "uni02EE", "uni02EF"})
        names << QString::fromLatin1(name);
    TNamedGlyphFont font(names);
    // Gives each of these glyphs the code point its name spells: for "uni02E5" the part after
    // "uni" is read as hexadecimal, 0x02E5. The names then really read as code points, which is
    // the case where a range could be cut to its first glyph.
    for (int glyph = 0; glyph < font.font.Count(); ++glyph)
        if (font.font.GlyphName(glyph).startsWith(QLatin1String("uni")))
            font.font.AddCharacter(font.font.GlyphName(glyph).mid(3).toInt(nullptr, 16), glyph);
    struct TCase {
        const char *range;
        const char *mappings;
    };
    // The ends of each range differ in their last character alone, a letter from A to F or a digit
    // from 6 to 8. Blanks around the hyphen make no difference: the last two rows give the same
    // three glyphs.
    const TCase cases[] = {
        {"uni02EA-uni02EF", "uni02EA uni02EB uni02EC uni02ED uni02EE uni02EF>a"},
        {"uni02E6-uni02E8", "uni02E6 uni02E7 uni02E8>a"},
        {"uni02E6 - uni02E8", "uni02E6 uni02E7 uni02E8>a"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.range);
        // The range goes into a class that is replaced by one glyph, so the mapping lists each
        // member of the range before ">".
        const TOtlfdCompileRun run =
            CompileFea(font.font, QStringLiteral("feature liga { sub [%1] by a; } liga;").arg(QLatin1String(c.range)));
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        EXPECT_EQ(FeatureMappings(*run.set, font.font, "DFLT", "dflt", "liga"), QString::fromLatin1(c.mappings));
    }
    // feaLib: "Bad range"; the run of hexadecimal names is no range there.
    EXPECT_EQ(CompileFea(font.font, QStringLiteral("feature liga { sub [uni02E8-uni02EC] by a; } liga;")).status,
              csFailed);
    // The four fields of GlyphClassDef are base, ligature, mark and component glyphs; the second
    // and the last are left empty. The backslash makes "mark" a glyph name where it would
    // otherwise be the keyword.
    const TOtlfdCompileRun typed = CompileFea(
        font.font, QStringLiteral("table GDEF { GlyphClassDef [a uni02E5-uni02E9 uni02EA-uni02EF], , [\\mark], ; } GDEF;"));
    ASSERT_EQ(typed.status, csSucceeded) << typed.log.Text();
    // The classes are looked up on the glyphs of the font, not in the compiled set. The prefix
    // "uni02E" covers the eleven names from uni02E5 to uni02EF, so both ranges are checked, the
    // inner glyphs as well as the ends.
    for (int glyph = 0; glyph < font.font.Count(); ++glyph)
        if (font.font.GlyphName(glyph).startsWith(QLatin1String("uni02E")))
            EXPECT_EQ(font.font.Items(glyph)->fOTType, gotBase) << font.font.GlyphName(glyph).toStdString();
}

// Lookups run in the order their blocks stand, not in the order a feature
// names them (feaLib: a then c).
TEST(FeaCompileTest, LookupsStandInTheOrderTheyAreDefined)
{
    TNamedGlyphFont font(FeaGlyphs());
    // The order shows in the result: with L1 first, a becomes b and then c; with L2 first, a would
    // end as b. The feature names L2 first on purpose, so an order taken from the feature would be
    // noticed.
    const TOtlfdCompileRun run = CompileFea(font.font, QStringLiteral("lookup L1 { sub a by b; } L1; lookup L2 { sub b by c; } L2; "
                                                                      "feature liga { lookup L2; lookup L1; } liga;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // Stops before the two index accesses below if a lookup is missing.
    ASSERT_EQ(run.set->Lookups().Count(), 2);
    EXPECT_EQ(run.set->Lookups()[0]->Name(), QStringLiteral("L1"));
    EXPECT_EQ(run.set->Lookups()[1]->Name(), QStringLiteral("L2"));
}

// A contextual rule whose lookup gives back what it finds still matches and
// stops the rules after it: "a c" stays as it is (feaLib).
TEST(FeaCompileTest, RuleWhoseLookupChangesNothingStillMatches)
{
    TNamedGlyphFont font(FeaGlyphs() << QStringLiteral("space"));
    // NOOP covers the space alone, so it does nothing at a. For "a c" the first rule matches and
    // ends the search at that position; if it were dropped as useless, the second rule would match
    // "a c" through its class [c d].
    const TOtlfdCompileRun run = CompileFea(font.font, QStringLiteral("lookup NOOP { sub space by space; } NOOP; "
                                                                      "lookup ALT { sub c by e; sub d by f; } ALT; "
                                                                      "feature calt { sub a' lookup NOOP c'; "
                                                                      "sub a' lookup ALT [c d]; } calt;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // A substitution of a glyph by itself is reported but kept. The item count below confirms it:
    // NOOP still has its one entry.
    EXPECT_TRUE(run.log.Contains(
        QStringLiteral("[Warning] (1: 15): Possible useless entry as input and output are the same: space")))
        << run.log.Text();
    EXPECT_FALSE(run.log.Contains(QStringLiteral("Useless subtable statement"))) << run.log.Text();
    const TAbstractFeatureSetLookup *noop = run.set->Lookups().FindByName(QStringLiteral("NOOP"));
    ASSERT_TRUE(noop);
    EXPECT_EQ(noop->GetItemCount(), 1);
    const TOpenTypeFeatureScript *script = run.set->Scripts().FindByTag(Tag("DFLT"));
    // The source has no languagesystem statement, so the rules are found under the script DFLT and
    // its default language. Both steps can give null and are tested before the next one uses them.
    ASSERT_TRUE(script && script->DefaultLanguage());
    const TOpenTypeFeature *calt = script->DefaultLanguage()->Features().FindByTag(Tag("calt"));
    ASSERT_TRUE(calt && calt->Lookups().Count() == 1);
    // Collects the names of the lookups that the contextual rules call, in the order of the rules.
    // With the first rule lost, the list would hold ALT alone.
    QStringList applied;
    // Subtables that are not contextual make the cast give null and are passed over.
    for (const auto &sub : calt->Lookups()[0]->SubTables())
        if (const auto *context = dynamic_cast<const TAbstractContextBaseLookupSub *>(sub.get()))
            for (const auto &rule : context->Rules())
                for (const auto &record : rule->SubstTables())
                    applied << record->Table()->Name();
    EXPECT_EQ(applied, QStringList({QStringLiteral("NOOP"), QStringLiteral("ALT")}));
}

TEST(FeaCompileTest, MarkAttachmentTypeBecomesTheFilteringSet)
{
    TNamedGlyphFont font(FeaGlyphs());
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("@m = [fi]; feature liga { lookupflag MarkAttachmentType @m; sub a by b; } liga;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TAbstractFeatureSetLookup *lookup = run.set->Lookups()[0];
    // The class pointer is null for a lookup without a filter, so it is tested before its glyphs
    // are read.
    ASSERT_TRUE(lookup->FilterClass());
    EXPECT_EQ(lookup->FilterClass()->Glyphs(), QList<int>{font.font.GlyphIndexByName(QStringLiteral("fi"))});
    // The class alone is not enough: the flag must say that the lookup uses a filtering set. The
    // attachment type is thus carried by the same two parts as a UseMarkFilteringSet statement.
    EXPECT_TRUE(lookup->Flags() & kLookupFlagUseMarkFilteringSet);

    // Both statements would need the filter class of the lookup, which has room for one, so the
    // attachment type gives way with a warning. The warning stands at column 91, the name n of the
    // second class, where the conflict becomes known.
    const TOtlfdCompileRun both = CompileFea(
        font.font, QStringLiteral("@m = [fi]; @n = [a]; feature liga { lookupflag MarkAttachmentType @m "
                                  "UseMarkFilteringSet @n; sub a by b; } liga;"));
    EXPECT_TRUE(both.log.Contains(QStringLiteral("[Warning] (1: 91): MarkAttachmentType is not supported and was ignored")))
        << both.log.Text();
}

TEST(FeaCompileTest, AaltCollectsTheListedFeatures)
{
    TNamedGlyphFont font(FeaGlyphs());
    // The glyph a gets alternatives from two places: the rule in aalt pairs [a b] with [c d] and
    // gives c, and salt adds a.alt1 and a.alt2. For b and e there is one replacement each, from
    // aalt itself and from smcp.
    const TOtlfdCompileRun run = CompileFea(font.font, QStringLiteral("feature aalt { feature salt; feature smcp; "
                                                                      "sub [a b] by [c d]; } aalt;"
                                                                      "feature salt { sub a from [a.alt1 a.alt2]; } salt;"
                                                                      "feature smcp { sub e by f; } smcp;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The single lookup of aalt stands first in the lookup list, the
    // alternate one second; the feature lists the alternate one first.
    EXPECT_EQ(LookupKinds(*run.set).left(5), QStringLiteral("11 13"));
    // The bar separates the lookups of the feature. With three choices a goes into the alternate
    // lookup, its own rule first and then those of salt; b and e have one choice and stay in the
    // single lookup.
    EXPECT_EQ(FeatureMappings(*run.set, font.font, "DFLT", "dflt", "aalt"), QStringLiteral("a>c a.alt1 a.alt2 | b>d,e>f"));
}

TEST(FeaCompileTest, IncludeFiles)
{
    TNamedGlyphFont font(FeaGlyphs());
    // The folder and the files in it are removed when this object goes out of scope, also when an
    // assertion ends the test early.
    QTemporaryDir folder;
    // The file is closed when the lambda returns, so its text is on disk before a compile reads
    // it. A failed assertion leaves the lambda alone; the test goes on and then fails at the
    // include.
    auto write = [&folder](const QString &aName, const QByteArray &aText) {
        QFile file(folder.filePath(aName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aText);
    };
    write(QStringLiteral("main.fea"), "include(rules.fea);\n");
    // The three bytes in front are the UTF-8 byte-order mark. It has to be skipped in an included
    // file too, or the first line would not be read as a comment.
    write(QStringLiteral("rules.fea"), "\xEF\xBB\xBF# with a byte-order mark\nfeature liga { sub a by b; } liga;\n");
    write(QStringLiteral("self.fea"), "include(self.fea);\n");
    write(QStringLiteral("loop1.fea"), "include(loop2.fea);\n");
    write(QStringLiteral("loop2.fea"), "include(loop1.fea);\n");
    write(QStringLiteral("last.fea"), "include(rules.fea)");

    // The text to compile is passed as a string; this path tells where it is supposed to stand,
    // and names in include statements are looked up from its folder.
    const QString main = folder.filePath(QStringLiteral("main.fea"));
    const TOtlfdCompileRun included = CompileFea(font.font, QStringLiteral("include(rules.fea);"), main);
    ASSERT_EQ(included.status, csSucceeded) << included.log.Text();
    EXPECT_EQ(FeatureMappings(*included.set, font.font, "DFLT", "dflt", "liga"), QStringLiteral("a>b"));

    // Without the semicolon the include is still carried out and the run succeeds; the log just
    // has a message about the ending.
    const TOtlfdCompileRun unterminated = CompileFea(font.font, QStringLiteral("include(rules.fea)"), main);
    EXPECT_EQ(unterminated.status, csSucceeded) << unterminated.log.Text();
    EXPECT_TRUE(unterminated.log.lines.join(u'\n').contains(QLatin1String("must end with")));

    // Absolute, because the message quotes the full path of the file and the comparison below is
    // with the whole line.
    const QString self = QFileInfo(folder.filePath(QStringLiteral("self.fea"))).absoluteFilePath();
    // The text is given the path of self.fea, so its first include already names a file that is
    // open. The error therefore stands at (1: 1) of the text itself.
    const TOtlfdCompileRun recursive = CompileFea(font.font, QStringLiteral("include(self.fea);"), self);
    EXPECT_TRUE(recursive.log.Contains(QStringLiteral("[Error] (1: 1): Syntax error: Recursive include of \"%1\"").arg(self)))
        << recursive.log.Text();

    // Here the circle runs through two files: loop1 includes loop2, which includes loop1 again.
    // Comparing with the including file alone would not find it; the files still open further up
    // count too.
    const TOtlfdCompileRun circle = CompileFea(font.font, QStringLiteral("include(loop1.fea);"), main);
    EXPECT_EQ(circle.status, csFailed);
    EXPECT_TRUE(circle.log.lines.join(u'\n').contains(QLatin1String("Recursive include of"))) << circle.log.Text();

    // The message gives the path that was tried, the folder of the main file joined with the name
    // in the statement.
    const TOtlfdCompileRun missing = CompileFea(font.font, QStringLiteral("include(nowhere.fea);"), main);
    EXPECT_TRUE(missing.log.Contains(QStringLiteral("[Error] (1: 1): Syntax error: include file not found: %1")
                                         .arg(folder.filePath(QStringLiteral("nowhere.fea")))))
        << missing.log.Text();
}

// A chain without a circle, which the test for recursive includes cannot stop; a limit on the
// depth has to.
TEST(FeaCompileTest, IncludesNestDeeplyOnlySoFar)
{
    TNamedGlyphFont font(FeaGlyphs());
    QTemporaryDir folder;
    // Writes n0.fea to n39.fea, each of which includes the next one. The last one names n40.fea,
    // which does not exist.
    for (int i = 0; i < 40; ++i) {
        QFile file(folder.filePath(QStringLiteral("n%1.fea").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("include(n%1.fea);\n").arg(i + 1).toUtf8());
    }
    const TOtlfdCompileRun run =
        CompileFea(font.font, QStringLiteral("include(n0.fea);"), folder.filePath(QStringLiteral("main.fea")));
    EXPECT_EQ(run.status, csFailed);
    // The status alone would prove nothing: without a limit the run would fail as well, at the
    // missing n40.fea. The wording shows that the depth ended it before that.
    EXPECT_TRUE(run.log.lines.join(u'\n').contains(QLatin1String("Include files nested too deeply"))) << run.log.Text();
}

// Compiles the text of one lookup against a lookup that is already in the font's set, as when a
// single lookup is edited. The text may change the rules and even the kind of the lookup, but it
// may hold nothing besides that one lookup block.
TEST(FeaCompileTest, SingleLookupRecompiles)
{
    TNamedGlyphFont font(FeaGlyphs());
    const TOtlfdCompileRun base =
        CompileFea(font.font, QStringLiteral("lookup l { sub a by b; } l; feature liga { lookup l; } liga;"));
    ASSERT_EQ(base.status, csSucceeded) << base.log.Text();
    // The original must be a lookup of the font's own set, since that is the set the compiler
    // below is given; the pointer is taken after the assignment for that reason.
    font.font.GetFeatureSet().AssignVX14(*base.set);
    TAbstractFeatureSetLookup *original = font.font.GetFeatureSet().Lookups()[0];
    struct TCase {
        const char *source;
        const char *line;
        TCompileStatus status;
    };
    // The change from single to ligature substitution is allowed and gives a warning without a
    // position, as it concerns the lookup as a whole. A second block, a reference statement, a
    // feature block and a reverse chaining rule are errors, each at the word where it starts.
    const TCase cases[] = {
        {"lookup l { sub c by d; } l;", nullptr, csSucceeded},
        {"lookup l { sub f i by f_i; } l;", "[Warning] : Lookuptype has changed from \"SingleSubstitution\" to \"Ligature\"",
         csSucceeded},
        {"lookup l { sub a by b; } l; lookup m { sub c by d; } m;",
         "[Error] (1: 29): Syntax error: Only 1 lookup may be defined", csFailed},
        {"lookup l;", "[Error] (1: 1): Syntax error: lookup reference statement not allowed while editing a single lookup",
         csFailed},
        {"feature liga { } liga;", "[Error] (1: 1): Syntax error: \"lookup\" expected but keyword \"feature\" found",
         csFailed},
        {"lookup l { rsub a' by b; } l;",
         "[Error] (1: 12): Syntax error: Can not compile reverse chaining single substitution while editing a single "
         "lookup",
         csFailed},
    };
    for (const TCase &c : cases) {
        // A new compiler for each row, so that status and messages do not carry over from the row
        // before; the feature set is shared between the rows.
        TFEACompiler compiler(&font.font.GetFeatureSet());
        TMessageLog log;
        // Connected before compiling, since messages sent earlier would not reach the log.
        log.Connect(compiler.Output());
        // Receives the compiled lookup through the parameter. It starts as null so that a row that
        // yields no lookup can be told apart below.
        TAbstractFeatureSetLookup *lookup = nullptr;
        compiler.CompileLookup(QString::fromUtf8(c.source), lookup, original);
        EXPECT_EQ(compiler.CompileStatus(), c.status) << c.source << "\n" << log.Text();
        if (c.line)
            EXPECT_TRUE(log.Contains(QString::fromUtf8(c.line))) << c.source << "\n" << log.Text();
        // The new lookup is in the feature set beside the original. Taking it out again lets the
        // next row start from a set that holds just the original, which is compared against in
        // each row and must stay.
        if (lookup)
            font.font.GetFeatureSet().DeleteLookup(lookup);
    }
}

} // namespace
} // namespace vt::test
