// The colouring scanner of the three feature languages: the edge cases of
// each language's character classes and keyword tables, the keyword lists,
// and the token dump of fc-highlight.
#include "gui/otdesigner/codeeditor/FeatureCodeScanner.h"
#include "support/TestPaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::ProgramRun;
using test::runProgram;
using test::vtfontPath;

// The line's tokens as "text:Kind" words, the Null as "Null".
QString Tokens(TOpenTypeCompilerType aLanguage, const QString &aLine)
{
    // The parts are joined with one blank, so a token that is itself a blank prints as " :Unknown"
    // and leaves two blanks in a row in the expected texts.
    QStringList words;
    // The text is cut from the line by the token's start and length, so a wrong position shows as
    // wrong text, not only a wrong kind. Null has length 0 and would print as an empty text, hence
    // its own word.
    for (const TCodeToken &token : ScanFeatureCodeLine(aLanguage, aLine))
        words << (token.fKind == tkNull ? QStringLiteral("Null")
                                        : aLine.mid(token.fStart, token.fLength) + u':' + TokenKindName(token.fKind));
    return words.join(u' ');
}

// Each row compares the whole token run, so cutting and kind are checked together. Keywords match
// whole words in any letter case: "LOOKUP" is a Section but "lookups" an Identifier.
TEST(FeatureCodeScannerTest, LinesAreCutByTheLanguagesClasses)
{
    // The same characters cut differently by language. "@cap.sc" ends at the dot in dcOTLFD, while
    // dcFEA takes the dot, the hyphen and the digit into the class name. A hyphen before a name is
    // a Symbol, inside one it belongs to the name. Digits continue a name, as in "a12", but cannot
    // start one, so "12" gives two Unknown tokens.
    const struct {
        TOpenTypeCompilerType language;
        const char *line;
        const char *tokens;
    } rows[] = {
        {dcOTLFD, "lookup LOOKUP Lookup lookups",
         "lookup:Section  :Unknown LOOKUP:Section  :Unknown Lookup:Section  :Unknown lookups:Identifier Null"},
        {dcOTLFD, "@cap.sc", "@cap:ClassRef .:Unknown sc:Identifier Null"},
        {dcFEA, "@cap.sc-1;", "@cap.sc-1:ClassRef ;:Symbol Null"},
        {dcFEA, "sub a.sc f_f_i.liga-alt -x", "sub:DeclarationKeyword  :Unknown a.sc:Identifier  :Unknown "
                                              "f_f_i.liga-alt:Identifier  :Unknown -:Symbol x:Identifier Null"},
        {dcOTLFD, "# note {", "# note {:Comment Null"},
        {dcOTLFD, "pos a 12; a12", "pos:DeclarationKeyword  :Unknown a:Identifier  :Unknown 1:Unknown 2:Unknown "
                                   ";:Symbol  :Unknown a12:Identifier Null"},
        {dcFEA, "12", "1:Unknown 2:Unknown Null"},
        {dcVOLT, "12", "1:Unknown 2:Unknown Null"},
        {dcVOLT, "{ AT BY TO ON ADJUST_BY at",
         "{:Unknown  :Unknown AT:Symbol  :Unknown BY:Symbol  :Unknown TO:Symbol  :Unknown ON:Symbol  :Unknown "
         "ADJUST_BY:Symbol  :Unknown at:Symbol Null"},
        {dcVOLT, "DEF_LOOKUP \"x\" SKIP_MARKS", "DEF_LOOKUP:Section  :Unknown \":Unknown x:Identifier \":Unknown  "
                                                ":Unknown SKIP_MARKS:LookupFlags Null"},
        {dcOTLFD, "@ ignoremarks", "@:ClassRef  :Unknown ignoremarks:LookupFlags Null"},
        {dcFEA, "languagesystem DFLT dflt;", "languagesystem:Section  :Unknown DFLT:Identifier  :Unknown "
                                             "dflt:Identifier ;:Symbol Null"},
        {dcOTLFD, "", "Null"},
        {dcFEA, "", "Null"},
        {dcVOLT, "", "Null"},
    };
    for (const auto &row : rows) {
        // A failure inside the loop names the row by its source line.
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Tokens(row.language, QString::fromLatin1(row.line)), QString::fromLatin1(row.tokens));
    }
}

TEST(FeatureCodeScannerTest, TheNullFollowsTheLineAndPositionsCountUtf16Units)
{
    // U+1F600 lies outside the basic plane and takes two UTF-16 units, so the line has four: a at
    // 0, the surrogates at 1 and 2, b at 3. Each surrogate becomes an Unknown token of its own,
    // and the Null stands at 4 with length 0.
    const QString line = QStringLiteral("a\U0001F600b");
    const QList<TCodeToken> tokens = ScanFeatureCodeLine(dcFEA, line);
    // The checks below index up to 4, so a shorter list has to stop the test here.
    ASSERT_EQ(tokens.size(), 5);
    EXPECT_EQ(tokens[1], (TCodeToken{1, 1, tkUnknown}));
    EXPECT_EQ(tokens[2], (TCodeToken{2, 1, tkUnknown}));
    EXPECT_EQ(tokens[3], (TCodeToken{3, 1, tkIdentifier}));
    EXPECT_EQ(tokens[4], (TCodeToken{4, 0, tkNull}));
}

TEST(FeatureCodeScannerTest, KeywordListsHoldEveryKeywordInOrder)
{
    const QString otlfd = FeatureCodeKeyWords(dcOTLFD);
    const QString fea = FeatureCodeKeyWords(dcFEA);
    const QString volt = FeatureCodeKeyWords(dcVOLT);
    // The order ignores letter case, with the underscore before the letters: "ignore" comes before
    // "IgnoreBaseGlyphs" and "exclude_dflt" before "excludeDFLT".
    EXPECT_EQ(otlfd,
              QStringLiteral("anchor,backtrack,characters,class,context,cursive,designsize,entry,exit,feature,group,"
                             "ignore,IgnoreBaseGlyphs,IgnoreLigatures,IgnoreMarks,include,index,input,label,language,"
                             "lookahead,lookup,lookupflags,mark,MarkAttachmentType,name,NULL,option,PairPosFormat1,"
                             "params,pos,range,reverse,RightToLeft,sampletext,script,sub,subfamily,subtable,tooltip,"
                             "UseMarkFilteringSet,variant"));
    EXPECT_EQ(fea,
              QStringLiteral("anchor,anchorDef,anon,anonymous,base,by,class,conditionset,contourpoint,cursive,device,"
                             "enum,enumerate,exclude_dflt,excludeDFLT,feature,from,ignore,IgnoreBaseGlyphs,"
                             "IgnoreLigatures,IgnoreMarks,include,include_dflt,includeDFLT,language,languagesystem,"
                             "ligature,lookup,lookupflag,mark,MarkAttachmentType,markClass,nameid,NULL,parameters,pos,"
                             "position,required,reversesub,RightToLeft,rsub,script,sub,substitute,subtable,table,"
                             "useExtension,UseMarkFilteringSet,valueRecordDef,variation"));
    // The third list is pinned by its two ends and its count, so a word lost in the middle shows
    // only in the count of 86.
    EXPECT_TRUE(volt.startsWith(QStringLiteral("ADJUST_BY,ADJUST_PAIR,ADJUST_SINGLE,ADV,ALL,ANCHOR,")));
    EXPECT_TRUE(volt.endsWith(QStringLiteral(",TYPE,UNICODE,UNICODEVALUES,WITH")));
    EXPECT_EQ(otlfd.split(u',').size(), 42);
    EXPECT_EQ(volt.split(u',').size(), 86);
    EXPECT_EQ(fea.split(u',').size(), 50);
    // Every listed keyword is found again, in any letter case.
    for (const auto language : {dcOTLFD, dcFEA, dcVOLT})
        for (const QString &word : FeatureCodeKeyWords(language).split(u',')) {
            // One token plus the Null means that the scanner did not split the word. Characters
            // such as the underscore in "include_dflt" therefore have to belong to the language's
            // identifier class.
            const QList<TCodeToken> tokens = ScanFeatureCodeLine(language, word.toUpper());
            EXPECT_EQ(tokens.size(), 2) << qPrintable(word);
            EXPECT_NE(tokens[0].fKind, tkIdentifier) << qPrintable(word);
        }
}

TEST(FeatureCodeScannerTest, TheDumpCutsLinesAtEveryLineEnd)
{
    // The literal is split after the byte order mark because "a" is a hex digit and would be read
    // as part of the escape \xBF. The lines are "a", an empty one ended by a lone CR, "# é" and
    // "@b"; nothing follows the final LF.
    const QByteArray file = "\xEF\xBB\xBF"
                            "a\r\n\r# \xC3\xA9\n@b\n";
    // Each row holds line, column, length and kind, with lines and columns counted from 1 although
    // token starts count from 0. The comment has length 3, not 4, because é is two bytes in UTF-8
    // but one UTF-16 unit.
    EXPECT_EQ(FeatureCodeTokenDump(dcFEA, file), QStringLiteral("1 1 1 Identifier\n1 2 0 Null\n"
                                                                "2 1 0 Null\n"
                                                                "3 1 3 Comment\n3 4 0 Null\n"
                                                                "4 1 2 ClassRef\n4 3 0 Null\n"));
    // An empty file has no lines and so not even a Null row, unlike an empty line within a file.
    EXPECT_EQ(FeatureCodeTokenDump(dcFEA, QByteArray()), QString());
    EXPECT_EQ(FeatureCodeTokenDump(dcVOLT, "x"), QStringLiteral("1 1 1 Identifier\n1 2 0 Null\n"));
}

TEST(FeatureCodeScannerTest, FcHighlightPrintsTheDumpAndRefusesOtherLanguages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("code.fea"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("feature liga {\r\n  sub f i by f_i; # fi\r\n} liga;");
    // Closing flushes the text to disk before the other process reads it.
    file.close();
    const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fc-highlight"), QStringLiteral("fea"), path});
    EXPECT_EQ(run.exitCode, 0) << run.standardError.constData();
    const QStringList lines = QString::fromUtf8(run.standardOutput).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], QStringLiteral("1 1 7 Section"));
    EXPECT_EQ(lines[5], QStringLiteral("1 15 0 Null"));
    EXPECT_EQ(lines[7], QStringLiteral("2 2 1 Unknown"));
    EXPECT_EQ(lines[8], QStringLiteral("2 3 3 DeclarationKeyword"));
    EXPECT_EQ(lines[19], QStringLiteral("2 19 4 Comment"));
    EXPECT_EQ(lines.last(), QStringLiteral("3 8 0 Null"));
    // The language argument is matched with its letter case, unlike the keywords, so "FEA" is
    // refused with exit code 2 just as an unknown name is.
    for (const char *language : {"glyphs", "FEA"})
        EXPECT_EQ(runProgram(vtfontPath(), {QStringLiteral("fc-highlight"), QString::fromLatin1(language), path})
                      .exitCode,
                  2);
}

} // namespace
} // namespace vt
