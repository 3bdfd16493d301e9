/*
 * Cuts lines of the three languages into tokens, choosing by a token's first character: # opens a
 * comment, @ a class reference, a symbol character stands alone, and a letter or underscore opens
 * a name, which the keyword table may turn into a keyword. MakeTables builds one set of tables per
 * language, and Tables hands it to the scanner, the identifier test and the keyword list. The
 * token dump splits a whole file into lines and runs the same scanner over each.
 */
#include "gui/otdesigner/codeeditor/FeatureCodeScanner.h"

#include <QHash>

#include <algorithm>

namespace vt {

namespace {

struct TKeywordGroup {
    TtkTokenKind fKind;
    const char *fWords; // separated by blanks
};

// The keywords of each language by the kind they are drawn as.
const TKeywordGroup kOTLFDKeywords[] = {
    {tkSection, "class feature group language lookup params script subtable"},
    {tkLookupFlags, "IgnoreBaseGlyphs IgnoreLigatures IgnoreMarks MarkAttachmentType RightToLeft UseMarkFilteringSet"},
    {tkDeclarationKeyword,
     "anchor backtrack characters context cursive designsize entry exit ignore include index input label lookahead "
     "lookupflags mark name NULL option PairPosFormat1 pos range reverse sampletext sub subfamily tooltip variant"},
};

const TKeywordGroup kVOLTKeywords[] = {
    {tkSection, "DEF_ANCHOR DEF_FEATURE DEF_GLYPH DEF_GROUP DEF_LANGSYS DEF_LOOKUP DEF_SCRIPT END_ANCHOR END_FEATURE "
                "END_GLYPH END_GROUP END_LANGSYS END_SCRIPT"},
    {tkLookupFlags, "ALL DIRECTION LTR MARK_GLYPH_SET NONE PROCESS_BASE PROCESS_MARKS RTL SKIP_BASE SKIP_MARKS"},
    {tkSymbol, "ADJUST_BY AT BY ON TO"},
    {tkDeclarationKeyword,
     "ADJUST_PAIR ADJUST_SINGLE ADV ANCHOR AS_POSITION AS_SUBSTITUTION ATTACH ATTACH_CARET_ON ATTACH_CURSIVE BASE "
     "CMAP_FORMAT COMMENTS COMPILER_USEEXTENSIONLOOKUPS COMPILER_USEPAIRPOSFORMAT2 COMPONENT COMPONENTS "
     "DO_NOT_TOUCH_CMAP DX DY EMPTY END END_ADJUST END_ATTACH END_CONTEXT END_ENUM END_POS END_POSITION END_SUB "
     "END_SUBSTITUTION ENTER ENUM EXCEPT_CONTEXT EXIT FIRST GLYPH GRID_PPEM GROUP ID IN_CONTEXT LEFT LIGATURE LOCKED "
     "LOOKUP MARK NAME POS PPOSITIONING_PPEM PRESENTATION_PPEM RANGE REVERSAL RIGHT SECOND SUB TAG TYPE UNICODE "
     "UNICODEVALUES WITH"},
};

const TKeywordGroup kFEAKeywords[] = {
    {tkSection, "class conditionset feature language languagesystem lookup script variation"},
    {tkLookupFlags, "IgnoreBaseGlyphs IgnoreLigatures IgnoreMarks MarkAttachmentType RightToLeft UseMarkFilteringSet"},
    {tkDeclarationKeyword,
     "anchor anchorDef anon anonymous base by contourpoint cursive device enum enumerate exclude_dflt excludeDFLT "
     "from ignore include include_dflt includeDFLT ligature lookupflag mark markClass nameid NULL parameters pos "
     "position required reversesub rsub sub substitute subtable table useExtension valueRecordDef"},
};

struct TLanguageTables {
    // The scanner lowers a word before looking it up, so "Feature" and "feature" give the same
    // kind.
    QHash<QString, TtkTokenKind> fKeywords; // by the lower-case keyword
    QString fKeyWordList;
    QString fSymbols;
    bool fNameDashAndDot = false; // FEA names may hold "-" and "."
};

// Walks the groups in order and files each word under its group's kind. A word listed in two
// groups would take the kind of the later one, because insert replaces, yet would stand twice in
// the keyword list.
template <size_t N>
TLanguageTables MakeTables(const TKeywordGroup (&aGroups)[N], const char *aSymbols, bool aNameDashAndDot)
{
    TLanguageTables tables;
    QStringList all;
    for (const TKeywordGroup &group : aGroups) {
        for (const QString &word : QString::fromLatin1(group.fWords).split(u' ', Qt::SkipEmptyParts)) {
            tables.fKeywords.insert(word.toLower(), group.fKind);
            all << word;
        }
    }
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    tables.fKeyWordList = all.join(u',');
    tables.fSymbols = QString::fromLatin1(aSymbols);
    tables.fNameDashAndDot = aNameDashAndDot;
    return tables;
}

const TLanguageTables &Tables(TOpenTypeCompilerType aLanguage)
{
    // The first call builds all three sets and later calls share them, so the returned reference
    // stays valid while the program runs.
    static const TLanguageTables otlfd = MakeTables(kOTLFDKeywords, "-;>[]{}", false);
    static const TLanguageTables volt = MakeTables(kVOLTKeywords, "-;>[]", false);
    static const TLanguageTables fea = MakeTables(kFEAKeywords, "-;>[]{}", true);
    switch (aLanguage) {
    case dcVOLT: return volt;
    case dcFEA: return fea;
    default: return otlfd;
    }
}

bool IsIdentStart(QChar aChar)
{
    const char16_t c = aChar.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

// With dash and dot allowed, "a-b.c" is one FEA name; in OTLFD it is the name a, the symbol -, the
// name b, an unknown character and the name c.
bool IsIdentChar(const TLanguageTables &aTables, QChar aChar)
{
    const char16_t c = aChar.unicode();
    return IsIdentStart(aChar) || (c >= u'0' && c <= u'9') ||
           (aTables.fNameDashAndDot && (c == u'-' || c == u'.'));
}

} // namespace

QString TokenKindName(TtkTokenKind aKind)
{
    // Indexed by the enum's value, so the names must stay in the order of TtkTokenKind.
    static const char *const kNames[] = {"ClassRef", "Comment", "DeclarationKeyword", "Identifier", "LookupFlags",
                                         "Null",     "Section", "Symbol",             "Unknown"};
    return QString::fromLatin1(kNames[aKind]);
}

bool IsFeatureCodeIdentChar(TOpenTypeCompilerType aLanguage, QChar aChar)
{
    return IsIdentChar(Tables(aLanguage), aChar);
}

QString FeatureCodeKeyWords(TOpenTypeCompilerType aLanguage)
{
    return Tables(aLanguage).fKeyWordList;
}

bool FeatureCodeLanguageOfName(const QString &aName, TOpenTypeCompilerType &aLanguage)
{
    // Indexed by the language value, so dcOTLFD, dcFEA and dcVOLT must be 0, 1 and 2. The
    // comparison is exact: "FEA" is not found and leaves aLanguage untouched.
    const char *const names[] = {"otlfd", "fea", "volt"};
    for (int i = dcOTLFD; i <= dcVOLT; ++i) {
        if (aName == QLatin1String(names[i])) {
            aLanguage = TOpenTypeCompilerType(i);
            return true;
        }
    }
    return false;
}

QString FeatureCodeTokenDump(TOpenTypeCompilerType aLanguage, const QByteArray &aFile)
{
    QString dump;
    FeatureCodeTokenDump(aLanguage, aFile, [&dump](const QString &aLine) { dump += aLine; });
    return dump;
}

void FeatureCodeTokenDump(TOpenTypeCompilerType aLanguage, const QByteArray &aFile,
                          const std::function<void(const QString &aLine)> &aWriteLine)
{
    QByteArray bytes = aFile;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    int lineNumber = 0;
    int pos = 0;
    while (pos < text.size()) {
        int end = pos;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        ++lineNumber;
        for (const TCodeToken &token : ScanFeatureCodeLine(aLanguage, QStringView(text).mid(pos, end - pos)))
            aWriteLine(QStringLiteral("%1 %2 %3 %4\n")
                           .arg(lineNumber)
                           .arg(token.fStart + 1)
                           .arg(token.fLength)
                           .arg(TokenKindName(token.fKind)));
        pos = end + 1; // the CR or LF
        if (pos < text.size() && text[end] == u'\r' && text[pos] == u'\n')
            ++pos;
    }
}

QList<TCodeToken> ScanFeatureCodeLine(TOpenTypeCompilerType aLanguage, QStringView aLine)
{
    const TLanguageTables &tables = Tables(aLanguage);
    QList<TCodeToken> tokens;
    const int length = int(aLine.size());
    int pos = 0;
    auto identEnd = [&](int aFrom) {
        while (aFrom < length && IsIdentChar(tables, aLine[aFrom]))
            ++aFrom;
        return aFrom;
    };
    while (pos < length) {
        const QChar c = aLine[pos];
        // Holds unless a branch below changes it. A digit outside a name keeps it, so "12" gives
        // two unknown tokens of length 1.
        TCodeToken token{pos, 1, tkUnknown};
        if (c == u'#') {
            token = {pos, length - pos, tkComment};
        } else if (tables.fSymbols.contains(c)) {
            // A dash gets here only at the start of a token: FEA reads "-a" as a symbol and a
            // name, but "a-" as one name.
            token.fKind = tkSymbol;
        } else if (c == u'@') {
            // A lone @ still makes a class reference, of length 1. Digits may follow it directly,
            // as in "@1", though they cannot open a name.
            token = {pos, identEnd(pos + 1) - pos, tkClassRef};
        } else if (IsIdentStart(c)) {
            token.fLength = identEnd(pos + 1) - pos;
            // Identifiers are ASCII, so lower-casing keeps their length.
            token.fKind = tables.fKeywords.value(aLine.mid(pos, token.fLength).toString().toLower(), tkIdentifier);
        }
        tokens << token;
        // No branch gives a length below 1, so pos advances each time and the tokens cover the
        // line without gaps.
        pos += token.fLength;
    }
    tokens << TCodeToken{length, 0, tkNull};
    return tokens;
}

} // namespace vt
