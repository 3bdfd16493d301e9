// Table blocks and feature parameters: name records with their escapes,
// the size feature, stylistic set names and character variant parameters,
// and the table blocks that are passed over.
#include "featurecode/fea/fea.parser.h"

#include <cmath>

namespace vt {

using namespace fea;

namespace {

constexpr int kWindowsPlatform = 3;

} // namespace

// --- name records -----------------------------------------------------------

int TFEAParser::ReadNameNumber()
{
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
    if (value < 0 || value > 65535)
        Errors().RaiseSyntaxError(token, QStringLiteral("Value out of bounds (%d..%d)"), {0, 65535});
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
        if (c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            result += c;
            continue;
        }
        if (text.size() - i - 1 < 4) {
            Errors().RaiseWarning(token, QStringLiteral("Expecting four hexadecimal numbers"));
            break;
        }
        bool ok = false;
        const uint code = text.mid(i + 1, 4).toUInt(&ok, 16);
        if (!ok || code == 0)
            Errors().RaiseSyntaxError(token, QStringLiteral("Invalid special character sequence"));
        result += QChar(char16_t(code));
        i += 4;
    }
    return result;
}

TFEAParser::TNameRecord TFEAParser::ReadNameRecord()
{
    TNameRecord record;
    quint16 *fields[] = {&record.PlatformId, &record.EncodingId, &record.LanguageId};
    for (quint16 *field : fields) {
        if (CurrentToken()->IsType(ttQuotedText))
            break;
        *field = quint16(ReadNameNumber());
    }
    fWalker.CheckPivotType(ttQuotedText);
    record.Content = ReadNameString();
    fWalker.NextExpectType(ttSemicolon);
    return record;
}

bool TFEAParser::IsWindowsName(const TNameRecord &aRecord)
{
    if (aRecord.PlatformId == kWindowsPlatform)
        return true;
    Errors().RaiseWarning(CurrentToken(), QStringLiteral("Ignoring obsolete name platform; only Windows platform (3) is used"));
    return false;
}

void TFEAParser::ReadNameBlock(const std::function<void(const TNameRecord &aRecord)> &aAdd)
{
    fWalker.NextExpectType(ttCurlyBracketOpen);
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttCurlyBracketClose))
            break;
        if (!token->IsType(ttIdentifier) || token->Value() != QLatin1String("name"))
            Errors().RaiseUnExpectError(*token);
        fWalker.NextCheckEOF();
        const TNameRecord record = ReadNameRecord();
        if (IsWindowsName(record))
            aAdd(record);
    }
    // The ";" after the block.
    fWalker.NextCheckEOF();
}

// --- feature parameters -------------------------------------------------------

TFeatureParam *TFEAParser::StartFeatureParam(const QString &aName, TFeatureParamType aType, TFEAToken *aToken)
{
    TFeatureParam *param = fFeatureParamList.FindByName(aName);
    if (!param) {
        param = fFeatureParamList.AddFeatureParam(FeatureSet(), aName);
        param->SetFeatureParamType(aType);
        Declare(param, aToken)->SetRefToken(aToken);
    }
    fProvider.SetFeatureParam(param);
    return param;
}

int TFEAParser::ReadSize()
{
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    bool ok = false;
    int value = 0;
    if (text.contains(u'.')) {
        const double decimal = text.toDouble(&ok);
        // Tenths of a point, ties to the even tenth.
        value = int(std::nearbyint(decimal * 10));
    } else {
        value = text.toInt(&ok);
    }
    if (!ok || !token->IsType(ttIdentifier) || value < 0 || value > 65535)
        Errors().RaiseUnExpectError(*token);
    return value;
}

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
    fWalker.NextExpectType(ttCurlyBracketOpen);
    int parameterLabels = 0;
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttCurlyBracketClose))
            break;
        if (!token->IsType(ttIdentifier))
            Errors().RaiseUnExpectError(*token);
        const QString statement = token->Value();
        int kind = 0;
        if (statement == QLatin1String("FeatUILabelNameID"))
            kind = 1;
        else if (statement == QLatin1String("FeatUITooltipTextNameID"))
            kind = 2;
        else if (statement == QLatin1String("SampleTextNameID"))
            kind = 3;
        else if (statement == QLatin1String("ParamUILabelNameID"))
            kind = 100 + parameterLabels++;
        if (kind != 0) {
            ReadNameBlock([&variant, kind](const TNameRecord &aRecord) {
                variant.Names.AddName(aRecord.LanguageId, kind, aRecord.Content);
            });
            continue;
        }
        if (statement != QLatin1String("Character"))
            Errors().RaiseUnExpectError(*token);
        while (!fWalker.NextIfType(ttSemicolon)) {
            fWalker.NextCheckEOF();
            const QString text = CurrentToken()->Value();
            bool ok = false;
            const uint character =
                text.startsWith(QLatin1String("0x")) ? text.mid(2).toUInt(&ok, 16) : text.toUInt(&ok, 10);
            if (!ok || !CurrentToken()->IsType(ttIdentifier))
                Errors().RaiseUnExpectError(*CurrentToken());
            if (!variant.Characters.contains(character))
                variant.Characters.append(character);
        }
    }
    fWalker.NextCheckEOF();
}

// --- table blocks -------------------------------------------------------------

void TFEAParser::ParseTable()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextExpectTag(QStringLiteral("table"));
    const QString tag = CurrentToken()->Value();
    static const QStringList kPassedOver{QStringLiteral("BASE"), QStringLiteral("vmtx")};
    static const QStringList kTables{QStringLiteral("GDEF"), QStringLiteral("name"), QStringLiteral("head"),
                                     QStringLiteral("hhea"), QStringLiteral("OS/2"), QStringLiteral("vhea"),
                                     QStringLiteral("STAT")};
    if (kPassedOver.contains(tag) || !kTables.contains(tag)) {
        Errors().RaiseWarning(keyword, QStringLiteral("Table \"%s\" not supported"), {tag});
        SkipBlock(tag);
        return;
    }
    RaiseNotBuilt(CurrentToken());
}

} // namespace vt
