// Table blocks and feature parameters: name records with their escapes,
// the size feature, stylistic set names and character variant parameters,
// and the table blocks that are passed over.
#include "featurecode/fea/fea.parser.h"

#include "document/FontContainer.h"
#include "layout/GlyphAnchors.h"

#include <algorithm>
#include <cmath>

namespace vt {

using namespace fea;

namespace {

// Reads name records, feature parameters and table blocks from the token stream into the parameter
// list, the font, the glyph types and the ligature carets. ParseTable picks a parser by tag; that
// parser gives ReadTableBlock a handler for its statements, and ParseTable then checks the closing
// tag. The shared state is the walker's current token: a handler starts on the first token of its
// statement and has to end on the last. Values meant for the font container are read and checked
// even when they are not to be written.
constexpr int kWindowsPlatform = 3;

} // namespace

// --- name records -----------------------------------------------------------

int TFEAParser::ReadNameNumber()
{
    // The prefix picks the base: "0x409" is hexadecimal and gives 1033, "010" is octal and gives
    // 8, "10" is decimal. A leading zero followed by 8 or 9 is therefore an error.
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    bool ok = false;
    qint64 value = -1;
    if (text.startsWith(QLatin1String("0x")))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith(u'0'))
        value = text.toLongLong(&ok, 8);
    else
        value = text.toLongLong(&ok, 10);
    if (!ok || !token->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*token);
    // Callers narrow the result to 16 bits, so the range has to be checked here, before a larger
    // number could wrap.
    if (value < 0 || value > 65535)
        Errors().RaiseSyntaxError(token, QStringLiteral("Value out of bounds (%d..%d)"), {0, 65535});
    // Unlike ReadPlainInteger, this steps past the number. Callers find the following token as the
    // current one and must not advance again before looking at it.
    fWalker.NextCheckEOF();
    return int(value);
}

QString TFEAParser::ReadNameString()
{
    TFEAToken *token = CurrentToken();
    const QString text = StringTokenValue(*token);
    if (text.isEmpty())
        Errors().RaiseWarning(token, QStringLiteral("Empty string"));
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Line breaks inside the quotes are dropped, so a long name can be wrapped over several
        // lines.
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            result += c;
            continue;
        }
        // A backslash needs four more characters. In "a\00e" only three follow, so a warning is
        // raised and the name ends as "a".
        if (text.size() - i - 1 < 4) {
            Errors().RaiseWarning(token, QStringLiteral("Expecting four hexadecimal numbers"));
            break;
        }
        bool ok = false;
        const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
        if (!ok || code == 0)
            Errors().RaiseSyntaxError(token, QStringLiteral("Invalid special character sequence"));
        // An escape gives one UTF-16 unit. A character beyond U+FFFF takes two escapes in a row,
        // the high surrogate and then the low one.
        result += QChar(char16_t(code));
        // This moves to the last hexadecimal digit; the loop's own step then passes it.
        i += 4;
    }
    return result;
}

TFEAParser::TNameRecord TFEAParser::ReadNameRecord()
{
    // The numbers are optional and fill platform, encoding and language in that order. With "3 1
    // 0x409" all three are set, while a record that starts with the string keeps the defaults of
    // TNameRecord.
    TNameRecord record;
    quint16 *fields[] = {&record.PlatformId, &record.EncodingId, &record.LanguageId};
    for (quint16 *field : fields) {
        if (CurrentToken()->IsType(ttQuotedText))
            break;
        *field = quint16(ReadNameNumber());
    }
    // After three numbers the loop ends without looking further, so a fourth number is caught
    // here.
    fWalker.CheckPivotType(ttQuotedText);
    record.Content = ReadNameString();
    fWalker.NextExpectType(ttSemicolon);
    return record;
}

// Tells whether a record is to be stored. Callers ask after the whole record has been read, so a
// record for another platform is warned about and dropped without upsetting the walker.
bool TFEAParser::IsWindowsName(const TNameRecord &aRecord)
{
    if (aRecord.PlatformId == kWindowsPlatform)
        return true;
    Errors().RaiseWarning(CurrentToken(), QStringLiteral("Ignoring obsolete name platform; only Windows platform (3) is used"));
    return false;
}

// Expects the opening brace as the next token and returns on the closing one; what follows the
// brace is left to the caller. The loop advances before each entry, so the callback has to stop on
// the last token of its own entry, usually the semicolon.
void TFEAParser::ReadIdentifierBlock(const std::function<void(TFEAToken *aToken)> &aEntry)
{
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttCurlyBracketClose))
            return;
        if (!token->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*token);
        aEntry(token);
    }
}

// Reads a braced list of name statements and passes on the Windows records. It returns on the
// token after the closing brace, so callers don't step over the semicolon themselves.
void TFEAParser::ReadNameBlock(const std::function<void(const TNameRecord &aRecord)> &aAdd)
{
    ReadIdentifierBlock([&](TFEAToken *aToken) {
        if (aToken->Value() != QLatin1String("name"))
            Errors().RaiseUnExpectError(*aToken);
        fWalker.NextCheckEOF();
        const TNameRecord record = ReadNameRecord();
        if (IsWindowsName(record))
            aAdd(record);
    });
    // The ";" after the block.
    fWalker.NextCheckEOF();
}

// --- feature parameters -------------------------------------------------------

TFeatureParam *TFEAParser::StartFeatureParam(const QString &aName, TFeatureParamType aType, TFEAToken *aToken)
{
    // Parameters are shared by name: a second block for the same feature adds to the existing
    // object. Type and declaration are set just once, when the object is made.
    TFeatureParam *param = fFeatureParamList.FindByName(aName);
    if (!param) {
        param = fFeatureParamList.AddFeatureParam(FeatureSet(), aName);
        param->SetFeatureParamType(aType);
        Declare(param, aToken)->SetRefToken(aToken);
    }
    // The parameter is made current in the provider in both cases, newly made or found.
    fProvider.SetFeatureParam(param);
    return param;
}

int TFEAParser::ReadSize()
{
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    bool ok = false;
    int value = 0;
    // Sizes are kept in tenths of a point. A number with a decimal point is scaled, one without is
    // taken as tenths already: "10.0" and "100" both give 100, but "10" gives 10, which is one
    // point. By the tie rule 10.25 becomes 102.
    if (text.contains(u'.')) {
        const double decimal = text.toDouble(&ok);
        // Tenths of a point, ties to the even tenth.
        value = int(std::nearbyint(decimal * 10));
    } else {
        value = text.toInt(&ok);
    }
    // The upper bound matches the 16-bit fields the callers store the size in.
    if (!ok || !token->IsType(ttIdentifier) || value < 0 || value > 65535)
        Errors().RaiseUnExpectError(*token);
    return value;
}

// Starts on the current token and returns on the closing brace without passing it. Each branch
// ends on its semicolon, and the step in the loop header moves to the next statement.
void TFEAParser::ParseSizeBody(TFEAToken *aTagToken)
{
    TFeatureParamOpticalSize &size = *StartFeatureParam(QStringLiteral("size"), fptsize, aTagToken)->OpticalSize();
    for (; !CurrentToken()->IsType(ttCurlyBracketClose); fWalker.NextCheckEOF()) {
        TFEAToken *token = CurrentToken();
        if (token->IsKeyword(kwparameters)) {
            fWalker.NextCheckEOF();
            size.DesignSize = quint16(ReadSize());
            fWalker.NextCheckEOF();
            bool ok = false;
            const int subfamily = CurrentToken()->Value().toInt(&ok);
            if (!ok || !CurrentToken()->IsType(ttIdentifier))
                Errors().RaiseUnExpectError(*CurrentToken());
            size.SubfamilyValue = quint16(subfamily);
            // The range is read whenever it is written, also for subfamily 0.
            fWalker.NextCheckEOF();
            // The range is optional as a pair: "parameters 10.0 0;" leaves both ends as they were,
            // while "parameters 10.0 3 80 139;" sets them to 80 and 139. One end alone is an
            // error, because the second ReadSize then meets the semicolon.
            if (!CurrentToken()->IsType(ttSemicolon)) {
                size.RangeStartAfter = quint16(ReadSize());
                fWalker.NextCheckEOF();
                size.RangeEndAt = quint16(ReadSize());
                fWalker.NextExpectType(ttSemicolon);
            }
        } else if (token->IsType(ttIdentifier) && token->Value() == QLatin1String("sizemenuname")) {
            fWalker.NextCheckEOF();
            const TNameRecord record = ReadNameRecord();
            if (IsWindowsName(record))
                size.Names.AddName(record.LanguageId, 0, record.Content);
        } else {
            Errors().RaiseUnExpectError(*token);
        }
    }
}

// The names are stored under kind 0 in the parameter that carries the text of the feature tag, so
// names from a repeated block land in the same object.
void TFEAParser::ParseFeatureNames(quint32 aTag)
{
    TFeatureParam *param = StartFeatureParam(FeatureTagToText(aTag), fptsset, CurrentToken());
    ReadNameBlock([param](const TNameRecord &aRecord) {
        param->StylisticSet()->AddName(aRecord.LanguageId, 0, aRecord.Content);
    });
}

void TFEAParser::ParseCvParameters(quint32 aTag)
{
    TCharacterVariant &variant = *StartFeatureParam(FeatureTagToText(aTag), fptcvar, CurrentToken())->CharacterVariant();
    // Numbers the parameter labels in the order written: the first ParamUILabelNameID block is
    // stored as kind 100, the second as 101. The number is taken before the names are read, so a
    // block whose records are all dropped still uses up its place.
    int parameterLabels = 0;
    ReadIdentifierBlock([&](TFEAToken *aToken) {
        const QString statement = aToken->Value();
        int kind = 0;
        if (statement == QLatin1String("FeatUILabelNameID"))
            kind = 1;
        else if (statement == QLatin1String("FeatUITooltipTextNameID"))
            kind = 2;
        else if (statement == QLatin1String("SampleTextNameID"))
            kind = 3;
        else if (statement == QLatin1String("ParamUILabelNameID"))
            kind = 100 + parameterLabels++;
        // Kind 0 means that the statement is not a name block. The records within one block share
        // a kind and differ by language.
        if (kind != 0) {
            ReadNameBlock([&variant, kind](const TNameRecord &aRecord) {
                variant.Names.AddName(aRecord.LanguageId, kind, aRecord.Content);
            });
            return;
        }
        if (statement != QLatin1String("Character"))
            Errors().RaiseUnExpectError(*aToken);
        // One Character statement may list several code points up to its semicolon.
        while (!fWalker.NextIfType(ttSemicolon)) {
            fWalker.NextCheckEOF();
            const QString text = CurrentToken()->Value();
            bool ok = false;
            // A leading zero has no octal meaning here, unlike in ReadNameNumber: "065" is 65.
            const uint character =
                text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
            if (!ok || !CurrentToken()->IsType(ttIdentifier))
                Errors().RaiseUnExpectError(*CurrentToken());
            // Repeated characters are stored once, at the place of their first mention.
            if (!variant.Characters.contains(character))
                variant.Characters.append(character);
        }
    });
    // ReadIdentifierBlock stops on the closing brace; this moves on to the token after it, as
    // ReadNameBlock does.
    fWalker.NextCheckEOF();
}

// --- table blocks -------------------------------------------------------------

void TFEAParser::ParseTable()
{
    // Kept because the walker moves on to the tag, while the warning for an unsupported table is
    // to point at the keyword.
    TFEAToken *keyword = CurrentToken();
    fWalker.NextExpectTag(QStringLiteral("table"));
    const QString tag = CurrentToken()->Value();
    static const QStringList kPassedOver{QStringLiteral("BASE"), QStringLiteral("vmtx")};
    static const QStringList kTables{QStringLiteral("GDEF"), QStringLiteral("name"), QStringLiteral("head"),
                                     QStringLiteral("hhea"), QStringLiteral("OS/2"), QStringLiteral("vhea"),
                                     QStringLiteral("STAT")};
    // A tag that is not parsed costs a warning and its block is skipped. The checks of the closing
    // tag and semicolon at the end of this method are not run for it.
    if (kPassedOver.contains(tag) || !kTables.contains(tag)) {
        Errors().RaiseWarning(keyword, QStringLiteral("Table \"%s\" not supported"), {tag});
        SkipBlock(tag);
        return;
    }
    TFEAToken *tagToken = CurrentToken();
    const bool fontTable = tag == QLatin1String("name") || tag == QLatin1String("head") ||
                           tag == QLatin1String("hhea") || tag == QLatin1String("OS/2");
    // The block is still parsed after this warning, so mistakes in it are reported; the table
    // parsers hold back the writing themselves.
    if (fontTable && fIgnoreTables)
        Errors().RaiseWarning(tagToken, QStringLiteral("[Only supported on loading UFO] table %s"), {tag});
    // The last branch takes whatever is left, which is STAT because of the test against kTables
    // above. A tag added to that list needs its own branch here, or it would be parsed as STAT.
    if (tag == QLatin1String("name"))
        ParseNameTable();
    else if (tag == QLatin1String("head"))
        ParseHeadTable();
    else if (tag == QLatin1String("hhea") || tag == QLatin1String("vhea"))
        ParseHorizontalOrVerticalHeader(tag == QLatin1String("vhea"));
    else if (tag == QLatin1String("OS/2"))
        ParseOS2Table();
    else if (tag == QLatin1String("GDEF"))
        ParseGDEFTable();
    else
        ParseSTATTable();
    // ReadTableBlock returns on the token after the closing brace, which has to repeat the tag of
    // the opening line.
    TFEAToken *closing = CurrentToken();
    if (closing->Value() != tag)
        Errors().RaiseSyntaxError(closing, QStringLiteral("Table tag mismatch \"%s\" \"%s\""), {tag, closing->Value()});
    fWalker.NextExpectType(ttSemicolon);
}

// Runs the handler for each statement up to the closing brace and returns on the token after it.
// As the loop advances first, a handler that stopped short of its semicolon would have that
// semicolon taken for a new statement.
void TFEAParser::ReadTableBlock(const std::function<void(TFEAToken *aToken)> &aStatement)
{
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttCurlyBracketClose))
            break;
        // An include may stand between statements and is dealt with here, so the handlers don't
        // have to know about it.
        if (token->IsKeyword(kwinclude))
            ParseInclude();
        else
            aStatement(token);
    }
    fWalker.NextCheckEOF();
}

// Reads the current token and stays on it, so the caller advances to whatever follows.
int TFEAParser::ReadPlainInteger()
{
    bool ok = false;
    const int value = CurrentToken()->Value().toInt(&ok);
    if (!ok || !CurrentToken()->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*CurrentToken());
    return value;
}

double TFEAParser::ReadDecimal()
{
    bool negative = false;
    // The sign can be a token of its own, so "-" is passed first and applied to the number after
    // it. The walker ends on the number.
    if (IsNegation(*CurrentToken())) {
        negative = true;
        fWalker.NextCheckEOF();
    }
    bool ok = false;
    const double value = CurrentToken()->Value().toDouble(&ok);
    if (!ok || !CurrentToken()->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*CurrentToken());
    return negative ? -value : value;
}

void TFEAParser::ReadMetricValue(const std::function<void(TFontMaster *aMaster, int aValue)> &aSet)
{
    // Decides just whether values are stored. Both forms below are read in full either way.
    const bool write = fFontContainer && !fIgnoreTables;
    fWalker.NextCheckEOF();
    // A value in parentheses is given per master, while a plain number goes to each master of the
    // font.
    if (CurrentToken()->IsType(ttParenthesisOpen)) {
        bool defaultSet = false;
        ReadMasterList([&](TFontMaster *aMaster) {
            if (aMaster == DefaultMaster()) {
                // Naming the default master twice is an error. Another master named again simply
                // has its setter called again, so its later value counts.
                if (defaultSet)
                    Errors().RaiseExpectError(*CurrentToken(),
                                              QStringLiteral("Can not set value for default instance twice"));
                defaultSet = true;
            }
            const int value = ReadInteger();
            if (write)
                aSet(aMaster, value);
        });
    } else {
        const int value = ReadInteger();
        if (write)
            for (const auto &master : fFontContainer->FontMasters())
                aSet(master.get(), value);
    }
    fWalker.NextExpectType(ttSemicolon);
}

void TFEAParser::ParseNameTable()
{
    ReadTableBlock([this](TFEAToken *aToken) {
        if (!aToken->IsKeyword(kwnameid))
            Errors().RaiseUnExpectError(*aToken);
        fWalker.NextCheckEOF();
        const int id = ReadNameNumber();
        // The record is read before the id is judged, so the walker reaches the semicolon even
        // when the record is ignored. No step is needed in between, as ReadNameNumber already
        // stands on the next token.
        const TNameRecord record = ReadNameRecord();
        // What gets stored is id 0 and 7 to 32767. Ids 1 to 6 and those from 32768 on get a
        // warning and leave the font unchanged.
        if (id >= 1 && id <= 6)
            Errors().RaiseWarning(aToken, QStringLiteral("Name id %d cannot be set from the feature file. Ignoring record."),
                                  {id});
        else if (id >= 32768)
            Errors().RaiseWarning(aToken, QStringLiteral("Name id out of range."));
        else if (IsWindowsName(record) && fFontContainer && !fIgnoreTables)
            fFontContainer->ForceNamingRecord(record.LanguageId, id, record.Content);
    });
}

void TFEAParser::ParseHeadTable()
{
    ReadTableBlock([this](TFEAToken *aToken) {
        if (aToken->Value() != QLatin1String("FontRevision"))
            Errors().RaiseUnExpectError(*aToken);
        fWalker.NextCheckEOF();
        const double revision = ReadDecimal();
        fWalker.NextExpectType(ttSemicolon);
        // The revision becomes a 16.16 fixed number, rounded to the nearest step: 1.5 gives 98304,
        // and 1.1 gives 72090 from 72089.6.
        if (fFontContainer && !fIgnoreTables)
            fFontContainer->fGlobalMetrics.SetFontRevision(TFixedRec::FromRaw(qint32(std::lround(revision * 65536))));
    });
}

namespace {

using TMetricSetter = void (*)(TFontMaster &aMaster, int aValue);

// Ties a statement name to the setter that stores its value. The setter is a plain function
// pointer, so the lambdas in the tables below cannot capture anything.
struct TMetricStatement {
    const char *Name;
    TMetricSetter Set;
};

// Caret values go through Metrics(), the line metrics through MetricsEx().
const TMetricStatement kHorizontalHeader[] = {
    {"CaretOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetCaretOffset(aValue); }},
    {"CaretSlopeRise", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetCaretSlopeRise(aValue); }},
    {"CaretSlopeRun", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetCaretSlopeRun(aValue); }},
    {"Ascender", [](TFontMaster &aMaster, int aValue) { aMaster.MetricsEx().SetAscender(aValue); }},
    {"Descender", [](TFontMaster &aMaster, int aValue) { aMaster.MetricsEx().SetDescender(aValue); }},
    {"LineGap", [](TFontMaster &aMaster, int aValue) { aMaster.MetricsEx().SetLineGap(aValue); }},
};

// The caret statements have the same names as in the horizontal header but set the vertical
// fields, which is why the two headers need separate tables.
const TMetricStatement kVerticalHeader[] = {
    {"CaretOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertCaretOffset(aValue); }},
    {"CaretSlopeRise", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertCaretSlopeRise(aValue); }},
    {"CaretSlopeRun", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertCaretSlopeRun(aValue); }},
    {"VertTypoAscender", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertTypoAscender(aValue); }},
    {"VertTypoDescender", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertTypoDescender(aValue); }},
    {"VertTypoLineGap", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetVertTypoLineGap(aValue); }},
};

// Holds the OS/2 statements that take a value per master. The statements with one value for the
// whole font are handled in ParseOS2Table.
const TMetricStatement kOS2Metrics[] = {
    {"TypoAscender", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetTypoAscender(aValue); }},
    {"TypoDescender", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetTypoDescender(aValue); }},
    {"TypoLineGap", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetTypoLineGap(aValue); }},
    {"winAscent", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetWinAscent(aValue); }},
    // The clipping descent is kept below the baseline, as a negative value.
    {"winDescent", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetWinDescent(-aValue); }},
    {"XHeight", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetxHeight(aValue); }},
    {"CapHeight", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetCapHeight(aValue); }},
    {"SubscriptXSize", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSubscriptXSize(aValue); }},
    {"SubscriptXOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSubscriptXOffset(aValue); }},
    {"SubscriptYSize", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSubscriptYSize(aValue); }},
    {"SubscriptYOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSubscriptYOffset(aValue); }},
    {"SuperscriptXSize", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSuperscriptXSize(aValue); }},
    {"SuperscriptXOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSuperscriptXOffset(aValue); }},
    {"SuperscriptYSize", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSuperscriptYSize(aValue); }},
    {"SuperscriptYOffset", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetSuperscriptYOffset(aValue); }},
    {"StrikeoutSize", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetStrikeoutSize(aValue); }},
    {"StrikeoutPosition", [](TFontMaster &aMaster, int aValue) { aMaster.Metrics().SetStrikeoutPosition(aValue); }},
};

// The array is passed by reference so that its length comes with it and a table can grow without a
// count to update. The comparison is case-sensitive, and an unknown name gives null.
template <std::size_t N>
const TMetricStatement *FindMetric(const TMetricStatement (&aTable)[N], const QString &aName)
{
    for (const TMetricStatement &statement : aTable)
        if (aName == QLatin1String(statement.Name))
            return &statement;
    return nullptr;
}

} // namespace

void TFEAParser::ParseHorizontalOrVerticalHeader(bool aVertical)
{
    ReadTableBlock([this, aVertical](TFEAToken *aToken) {
        const TMetricStatement *statement =
            aVertical ? FindMetric(kVerticalHeader, aToken->Value()) : FindMetric(kHorizontalHeader, aToken->Value());
        if (!statement || !aToken->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*aToken);
        // Capturing the pointer is enough, since it refers to an entry of a constant table that
        // outlives the call.
        ReadMetricValue([statement](TFontMaster *aMaster, int aValue) { statement->Set(*aMaster, aValue); });
    });
}

// The size of the list passed in sets the permitted bits: four words allow 0 to 127, two words 0
// to 63. The list is replaced as a whole once the semicolon is reached, and a statement without
// numbers leaves zeros.
void TFEAParser::ReadBitNumbers(QList<quint32> &aWords)
{
    const int limit = int(aWords.size()) * 32;
    QList<quint32> words(aWords.size(), 0);
    while (!fWalker.NextIfType(ttSemicolon)) {
        fWalker.NextCheckEOF();
        const int bit = ReadPlainInteger();
        if (bit < 0 || bit >= limit)
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Bit number out of range: %d"), {bit});
        // Bit 37 falls in word 1 as bit 5, so it adds 32 there. The unsigned one keeps the shift
        // valid for bit 31.
        words[bit / 32] |= quint32(1) << (bit % 32);
    }
    aWords = words;
}

void TFEAParser::ParseOS2Table()
{
    ReadTableBlock([this](TFEAToken *aToken) {
        const QString name = aToken->Value();
        if (!aToken->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*aToken);
        // Metrics are tried first and finish the statement themselves. The names handled below
        // must therefore not appear in kOS2Metrics.
        if (const TMetricStatement *statement = FindMetric(kOS2Metrics, name)) {
            ReadMetricValue([statement](TFontMaster *aMaster, int aValue) { statement->Set(*aMaster, aValue); });
            return;
        }
        const bool write = fFontContainer && !fIgnoreTables;
        // Both pointers are null when nothing is to be written, and the branches below test them,
        // or the flag, after reading their values. Ranges, vendor and embedding are global; Panose
        // and the class values belong to the default instance.
        TGlobalMetrics *global = write ? &fFontContainer->fGlobalMetrics : nullptr;
        TVarInstance *instance = write ? &fFontContainer->GetDefaultVarInstance() : nullptr;
        if (name == QLatin1String("UnicodeRange") || name == QLatin1String("CodePageRange")) {
            const bool unicode = name == QLatin1String("UnicodeRange");
            QList<quint32> words(unicode ? 4 : 2, 0);
            ReadBitNumbers(words);
            if (global && unicode) {
                global->SetUnicodeRange1(words[0]);
                global->SetUnicodeRange2(words[1]);
                global->SetUnicodeRange3(words[2]);
                global->SetUnicodeRange4(words[3]);
            } else if (global) {
                global->SetCodePageRange1(words[0]);
                global->SetCodePageRange2(words[1]);
            }
            return;
        }
        if (name == QLatin1String("Panose")) {
            quint8 bytes[10];
            // Exactly ten numbers are needed: a missing one makes ReadPlainInteger meet the
            // semicolon, and an extra one fails the semicolon check.
            for (quint8 &byte : bytes) {
                fWalker.NextCheckEOF();
                byte = quint8(ReadPlainInteger());
            }
            fWalker.NextExpectType(ttSemicolon);
            if (instance)
                instance->SetPanose({bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
                                     bytes[8], bytes[9]});
            return;
        }
        if (name == QLatin1String("Vendor")) {
            fWalker.NextExpectType(ttQuotedText);
            const QString vendor = StringTokenValue(*CurrentToken());
            // Fewer than four characters are accepted, and the actual length is passed on to the
            // tag.
            if (vendor.size() > 4)
                Errors().RaiseExpectError(*CurrentToken(), QStringLiteral("\"%s\" is not a valid vendor ID"), {vendor});
            fWalker.NextExpectType(ttSemicolon);
            if (global)
                global->SetVendID(TTag::FromBytes(vendor.toLatin1().constData(), int(vendor.size())));
            return;
        }
        using TIntegerSetter = void (*)(TGlobalMetrics *aGlobal, TVarInstance *aInstance, int aValue);
        // The setter is chosen before the value is read, so an unknown statement is reported at
        // its name and not at what follows. It is called just when writing, as it uses its
        // pointers without a test.
        TIntegerSetter set = nullptr;
        if (name == QLatin1String("FSType"))
            set = [](TGlobalMetrics *aGlobal, TVarInstance *, int aValue) { aGlobal->SetFontEmbedding(aValue); };
        else if (name == QLatin1String("WeightClass"))
            set = [](TGlobalMetrics *, TVarInstance *aInstance, int aValue) { aInstance->SetWeightClass(aValue); };
        else if (name == QLatin1String("WidthClass"))
            set = [](TGlobalMetrics *, TVarInstance *aInstance, int aValue) { aInstance->SetWidthClass(aValue); };
        else if (name == QLatin1String("FamilyClass"))
            set = [](TGlobalMetrics *, TVarInstance *aInstance, int aValue) { aInstance->SetFamilyClass(aValue); };
        else
            Errors().RaiseUnExpectError(*aToken);
        fWalker.NextCheckEOF();
        const int value = ReadPlainInteger();
        fWalker.NextExpectType(ttSemicolon);
        if (write)
            set(global, instance, value);
    });
}

// --- GDEF ---------------------------------------------------------------------

namespace {

// The type is used as an index, so the names have to stay in the order of the enum's values.
QString GlyphTypeName(TGlyphOpenTypeType aType)
{
    static const char *const kNames[] = {"Unassigned", "Base", "Ligature", "Mark", "Component", "Automatic"};
    return QString::fromLatin1(kNames[aType]);
}

} // namespace

// Types set by a GlyphClassDef come first, even if they say automatic. The layout font is asked
// for glyphs outside that list or when there is no list, and without a font the answer is
// automatic.
TGlyphOpenTypeType TFEAParser::GlyphTypeInUse(int aGlyph) const
{
    if (fGlyphTypes && aGlyph < fGlyphTypes->size())
        return (*fGlyphTypes)[aGlyph];
    const TLayoutFont *font = FeatureSet()->Font();
    return font ? font->OTTypeUsed(aGlyph) : gotAuto;
}

void TFEAParser::ParseGDEFTable()
{
    ReadTableBlock([this](TFEAToken *aToken) {
        const QString name = aToken->Value();
        if (!aToken->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*aToken);
        if (name == QLatin1String("GlyphClassDef")) {
            // The types set here are what GlyphTypeInUse returns to later caret statements, so a
            // GlyphClassDef written after them comes too late for their ligature check.
            ParseGlyphClassDef();
        } else if (name == QLatin1String("LigatureCaretByPos")) {
            ParseLigatureCaretByPos();
        } else if (name == QLatin1String("Attach") || name == QLatin1String("LigatureCaretByDev") ||
                   name == QLatin1String("LigatureCaretByIndex")) {
            Errors().RaiseWarning(aToken, QStringLiteral("Ignore unsupported %s"), {name});
            // The arguments are passed over unread. Stopping on the semicolon is what
            // ReadTableBlock needs to go on with the next statement.
            while (!CurrentToken()->IsType(ttSemicolon))
                fWalker.NextCheckEOF();
        } else {
            Errors().RaiseUnExpectError(*aToken);
        }
    });
}

void TFEAParser::ParseGlyphClassDef()
{
    // The four places of the statement in order. The index also links each class read below to its
    // type.
    constexpr TGlyphOpenTypeType kTypes[] = {gotBase, gotLigature, gotMark, gotComponent};
    std::unique_ptr<TGlyphClass> classes[4];
    for (int i = 0; i < 4; ++i) {
        // The first three places end with a comma and the last with a semicolon. A place may be
        // empty: in "@B, , @M, ;" the second and fourth find their own separator at once and keep
        // a null class.
        const TFEATokenType end = i < 3 ? ttComma : ttSemicolon;
        fWalker.NextCheckEOF();
        if (CurrentToken()->IsType(end))
            continue;
        bool resolved = false;
        classes[i] = ReadElementCopy(false, resolved);
        fWalker.NextExpectType(end);
    }
    const TLayoutFont *font = FeatureSet()->Font();
    // Every statement starts from automatic types: a later one replaces an earlier.
    TGlyphTypes types(font ? font->GlyphCount() : 0, gotAuto);
    for (int i = 0; i < 4; ++i) {
        if (!classes[i])
            continue;
        for (int glyph : classes[i]->Glyphs()) {
            // Without a font the list is empty, so each glyph is passed over here and the font is
            // not used for the warning below.
            if (glyph >= types.size())
                continue;
            // The first class that names a glyph keeps it. A glyph listed under both base and mark
            // stays a base, and the mark class raises a warning.
            if (types[glyph] == gotAuto)
                types[glyph] = kTypes[i];
            else
                Errors().RaiseWarning(CurrentToken(),
                                      QStringLiteral("Can not assign Glyph \"%s\" to %s as it is already assigned to %s"),
                                      {font->GlyphName(glyph), GlyphTypeName(kTypes[i]), GlyphTypeName(types[glyph])});
        }
    }
    if (fGlyphTypes)
        *fGlyphTypes = types;
}

void TFEAParser::ParseLigatureCaretByPos()
{
    fWalker.NextCheckEOF();
    bool resolved = false;
    const std::unique_ptr<TGlyphClass> element = ReadElementCopy(false, resolved);
    // Per caret, its position per master; a plain number (no master) holds
    // at every master, also at those only another caret's list names.
    QList<QList<std::pair<TFontMaster *, int>>> carets;
    while (!fWalker.NextIfType(ttSemicolon)) {
        fWalker.NextCheckEOF();
        QList<std::pair<TFontMaster *, int>> caret;
        if (CurrentToken()->IsType(ttParenthesisOpen))
            ReadMasterList([&](TFontMaster *aMaster) { caret.append({aMaster, ReadInteger()}); });
        else
            caret.append({nullptr, ReadInteger()});
        carets.append(caret);
    }
    // This comes after the positions are read, so that the walker stands on the semicolon even
    // when there are no glyphs to work on.
    if (!element)
        return;
    // Carets run from left to right whatever order the statement names them
    // in, each placed by its position at the default master.
    auto defaultPosition = [this](const QList<std::pair<TFontMaster *, int>> &aCaret) {
        // A plain number counts as the position at the default master. If the list does not name
        // that master, its first entry decides the order.
        for (const auto &[master, x] : aCaret)
            if (!master || master == DefaultMaster())
                return x;
        return aCaret.first().second;
    };
    // "500 250" is stored as caret 0 at 250 and caret 1 at 500. The sort is stable, so carets at
    // the same default position keep their written order.
    std::stable_sort(carets.begin(), carets.end(), [&](const auto &a, const auto &b) {
        return defaultPosition(a) < defaultPosition(b);
    });
    TAnchorClass *caretClass = FeatureSet()->AnchorClasses().ForceClass(QStringLiteral("caret"));
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    for (int glyph : element->Glyphs()) {
        // This is just a warning: the glyph still gets its carets.
        if (GlyphTypeInUse(glyph) != gotLigature)
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Unexpected ligature caret for %s"),
                                  {FeatureSet()->Font()->GlyphName(glyph)});
        // A glyph's first statement gives its carets; a later one would mix
        // its carets into them.
        if (fCaretGlyphs.contains(glyph))
            continue;
        fCaretGlyphs.insert(glyph);
        TVarAnchorLayers &layers = anchors.ForceAnchorSet(glyph, caretClass, false)->AnchorsLayers();
        // The layers for all carets are made before a position is set. A plain number is written
        // to the layers that exist at that moment, so it would miss a master that a later caret is
        // the first to name.
        for (int number = 0; number < carets.size(); ++number)
            for (const auto &[master, x] : carets[number])
                layers.ForceMaster(master ? master : DefaultMaster(), false);
        // The index in the sorted list is the anchor number. With 250 for the first caret and a
        // list naming two other masters for the second, caret 0 gets 250 in the default layer and
        // in both of theirs, as the first pass has made all three.
        for (int number = 0; number < carets.size(); ++number) {
            for (const auto &[master, x] : carets[number]) {
                if (master)
                    layers.ForceMaster(master, false)->Anchors().ForceAnchor(number)->SetXCoord(qint16(x));
                else
                    for (const auto &layer : layers)
                        layer->Anchors().ForceAnchor(number)->SetXCoord(qint16(x));
            }
        }
    }
}

} // namespace vt
