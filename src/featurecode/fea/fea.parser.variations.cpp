// Designspace locations (inline and named), the per-master value lists that
// value records, anchors and table metrics share, condition sets and the
// variation blocks that make them feature variations.
#include "featurecode/fea/fea.parser.h"

#include "layout/FeatureVariations.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <cmath>

namespace vt {

using namespace fea;

namespace {

bool IsTrailingDash(const TFEAToken &aToken)
{
    return aToken.IsType(ttDash) || aToken.IsType(ttDashSARight);
}

} // namespace

// --- locations --------------------------------------------------------------

TVariationAxis *TFEAParser::ReadAxis()
{
    // The tag may carry a backslash and is cut to four characters before the search, so anything
    // past the fourth is ignored. A font without axes takes the same error as an unknown tag.
    // ReadLocation and ParseConditionSet use the result without a null check, so the error raised
    // here must not return.
    TFEAToken *token = CurrentToken();
    const QString tag = WithoutBackslash(token->Value()).left(4);
    const TLayoutFont *font = FeatureSet()->Font();
    TVariationAxes *axes = font ? font->Axes() : nullptr;
    TVariationAxis *axis = axes && token->IsType(ttIdentifier) ? axes->FindByTag(tag) : nullptr;
    if (!axis)
        Errors().RaiseSyntaxError(token, QStringLiteral("Axis %s not found"), {tag});
    return axis;
}

// Expects the walker on the value's first token and leaves it on its last. Sign, number, unit and
// side arrive in pieces: for "-1n" the minus is its own token and "1n" gives -1 in normalized
// units, while "400u+" gives 400 in user units with psPlus.
void TFEAParser::ReadAxisValue(TDSLocation &aLocation, const TTag &aTag)
{
    const bool negative = IsNegation(*CurrentToken());
    if (negative)
        fWalker.NextExpectType(ttIdentifier);
    TFEAToken *token = CurrentToken();
    QString text = token->Value();
    TPositionSpecifier side = psNone;
    // The plus is part of the token's text, so it has to be cut off before the unit suffix can be
    // seen at the end.
    if (text.endsWith(u'+')) {
        text.chop(1);
        side = psPlus;
    }
    TLocationUnit unit = luUser;
    if (text.endsWith(u'u'))
        unit = luUser;
    else if (text.endsWith(u'd'))
        unit = luDesign;
    else if (text.endsWith(u'n'))
        unit = luNormalized;
    else
        Errors().RaiseSyntaxError(token, QStringLiteral("\"unit suffix\" expected"));
    text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || !token->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*token);
    // A hyphen right behind the value nudges it one step down.
    if (TFEAToken *next = fWalker.PeekNext(); next && IsTrailingDash(*next)) {
        fWalker.Next();
        // A value can lean to one side only, so "400u+" followed by a dash is refused.
        if (side == psPlus)
            Errors().RaiseUnExpectError(*next);
        side = psMinus;
    }
    aLocation.AddAxisValue(aTag, unit, side, negative ? -value : value);
}

// Starts with the walker on the first axis tag and returns with it on the last token of the last
// value, since the comma is consumed only when it is there. For "wght=400u,wdth=100u" the loop
// runs twice and yields one location with two axis values. The caller owns the result.
std::unique_ptr<TDSLocation> TFEAParser::ReadLocation()
{
    auto location = std::make_unique<TDSLocation>();
    for (;;) {
        const TVariationAxis *axis = ReadAxis();
        fWalker.NextExpectType(ttEqual);
        fWalker.NextCheckEOF();
        ReadAxisValue(*location, axis->AxisTag);
        if (!fWalker.NextIfType(ttComma))
            return location;
        fWalker.NextCheckEOF();
    }
}

TFontMaster *TFEAParser::MasterAt(const TDSLocation &aLocation)
{
    // ReadAxis made sure of a font with axes, hence with masters.
    return FeatureSet()->Font()->Masters()->ForceByLocation(aLocation, false);
}

// The name comes after the coordinates, as in "wght=400u @Regular;", so the location is built
// first and named afterwards. It joins fLocationDefs only once the semicolon has been read, and
// ReadMasterList then finds it by that name, also stored without a backslash.
void TFEAParser::ParseLocationDef()
{
    fWalker.NextCheckEOF();
    std::unique_ptr<TDSLocation> location = ReadLocation();
    fWalker.NextExpectType(ttAt);
    fWalker.NextExpectType(ttIdentifier);
    location->SetName(WithoutBackslash(CurrentToken()->Value()));
    fWalker.NextExpectType(ttSemicolon);
    fLocationDefs.Add(std::move(location));
}

// Walks a parenthesised list, entered with the opening parenthesis as the current token. For each
// value aValue is called with the walker on the value's first token, and it must stop on the
// value's last token, because the loop steps forward before looking again. "(15 wght=900u:42)"
// calls it for the default master at 15, then for the master at 900 at 42.
void TFEAParser::ReadMasterList(const std::function<void(TFontMaster *aMaster)> &aValue)
{
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttParenthesisClose))
            return;
        // A value with no location in front belongs to the default master. It has no colon either,
        // so the loop continues before the colon check.
        if (StartsNumber(*token) || token->IsType(ttLesserThan)) {
            aValue(DefaultMaster());
            continue;
        }
        TFontMaster *master = nullptr;
        if (token->IsType(ttAt)) {
            fWalker.NextExpectType(ttIdentifier);
            const QString name = WithoutBackslash(CurrentToken()->Value());
            const TDSLocation *location = fLocationDefs.FindByName(name);
            if (!location)
                Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Location \"%s\" not found"), {name});
            master = MasterAt(*location);
        } else if (token->IsType(ttIdentifier)) {
            // The temporary location lives until the end of this statement, long enough for
            // MasterAt to resolve it.
            master = MasterAt(*ReadLocation());
        } else {
            Errors().RaiseUnExpectError(*token);
        }
        fWalker.NextExpectType(ttColon);
        fWalker.NextCheckEOF();
        aValue(master);
    }
}

// --- condition sets -----------------------------------------------------------

double TFEAParser::ReadAxisBound(const TVariationAxis &aAxis)
{
    TFEAToken *token = CurrentToken();
    const double value = ReadDecimal();
    const double minimum = aAxis.DesignSpaceMin();
    const double maximum = aAxis.DesignSpaceMax();
    if (value < minimum || value > maximum)
        Errors().RaiseWarning(token, QStringLiteral("Value (%f) out of bounds (%f..%f)"), {value, minimum, maximum});
    return value;
}

// Reads a label, a block of "axis minimum maximum;" entries and the label again. A line "wght 600
// 900;" becomes one condition with 600 and 900. An odd label or an empty set only warns, while a
// duplicate or mismatched label is a syntax error.
void TFEAParser::ParseConditionSet()
{
    fWalker.NextCheckEOF();
    TFEAToken *labelToken = CurrentToken();
    const QString label = ReadName();
    if (!IsValidFEAName(label))
        Errors().RaiseWarning(labelToken, QStringLiteral("\"%s\" is not a valid label"), {label});
    if (FindConditionSet(label))
        Errors().RaiseSyntaxError(labelToken, QStringLiteral("Duplicate declaration of condition set \"%s\""), {label});
    // The set is stored before its entries are read and filled through this reference, so nothing
    // may add another set to fConditionSets while the block is being read.
    std::vector<TCondition> &conditions = fConditionSets.emplace_back(TConditionSet{label, {}}).Conditions;
    ReadIdentifierBlock([&](TFEAToken *) {
        TVariationAxis *axis = ReadAxis();
        fWalker.NextCheckEOF();
        const double minimum = ReadAxisBound(*axis);
        fWalker.NextCheckEOF();
        const double maximum = ReadAxisBound(*axis);
        fWalker.NextExpectType(ttSemicolon);
        conditions.push_back({axis, minimum, maximum});
    });
    fWalker.NextCheckEOF();
    TFEAToken *closing = CurrentToken();
    const QString closingLabel = ReadName();
    if (closingLabel != label)
        Errors().RaiseSyntaxError(closing, QStringLiteral("label mismatch \"%s\" \"%s\""), {label, closingLabel});
    fWalker.NextExpectType(ttSemicolon);
    if (conditions.empty())
        Errors().RaiseWarning(labelToken, QStringLiteral("Condition set \"%s\" is empty"), {label});
}

const TFEAParser::TConditionSet *TFEAParser::FindConditionSet(const QString &aName) const
{
    for (const TConditionSet &set : fConditionSets)
        if (set.Name == aName)
            return &set;
    return nullptr;
}

// --- variation blocks -----------------------------------------------------------

void TFEAParser::ParseVariation()
{
    ResetLookupFlags();
    fWalker.NextCheckEOF();
    TFEAToken *tagToken = CurrentToken();
    const quint32 tag = ReadFeatureTag(tagToken);
    fWalker.NextCheckEOF();
    TFEAToken *labelToken = CurrentToken();
    const QString label = ReadName();
    const TConditionSet *conditions = FindConditionSet(label);
    if (!conditions)
        Errors().RaiseSyntaxError(labelToken, QStringLiteral("Condition set \"%s\" not defined"), {label});
    TOpenTypeFeatureVariation *variation = FeatureSet()->Variations().AddVariation();
    for (const TCondition &condition : conditions->Conditions)
        variation->Conditions().AddConditionUser(condition.Axis, condition.Max, condition.Min);
    // The body belongs to no feature until its end: its rules gather as the
    // provider's default lookups.
    fProvider.FeatureReset();
    fWalker.NextExpectType(ttCurlyBracketOpen);
    fWalker.NextCheckEOF();
    ParseFeatureBody(tagToken, tag);
    fWalker.NextCheckEOF();
    TFEAToken *closing = CurrentToken();
    // The closing tag is compared as written, and a difference gives only a hint; the opening tag
    // stays in force.
    if (closing->Value() != tagToken->Value())
        Errors().RaiseHint(closing, QStringLiteral("Feature tag mismatch \"%s\" vs \"%s\""),
                           {tagToken->Value(), closing->Value()});
    fWalker.NextCheckEOF();
    EndSubtables();
    // The alternate is not attached to a language here. FeaturesToVary searches languages only, so
    // it does not pick the alternate as a feature to be replaced by itself.
    TOpenTypeFeature *alternate = FeatureSet()->AddFeature(tag);
    Declare(alternate, tagToken)->SetRefToken(tagToken);
    fProvider.AddDefaultLookups(*alternate, tagToken);
    for (TOpenTypeFeature *feature : FeaturesToVary(tag, tagToken))
        variation->Substitutions().AddSubstitution(feature, alternate);
    ResetLookupFlags();
    ClearLookupData();
}

// Sees only the features attached to languages so far. One feature may be shared by several
// languages, and the contains test lists it once, so the caller adds a single substitution for it.
QList<TOpenTypeFeature *> TFEAParser::FeaturesToVary(quint32 aTag, TFEAToken *aTagToken)
{
    QList<TOpenTypeFeature *> features;
    for (const auto &script : FeatureSet()->Scripts())
        script->ForEachLanguage([&](const TOpenTypeFeatureLanguage *aLanguage) {
            for (const auto &feature : aLanguage->Features())
                if (feature->Tag() == aTag && !features.contains(feature.get()))
                    features.append(feature.get());
        });
    // A feature no block made stands empty everywhere, for the variation
    // to swap in its region.
    if (features.isEmpty()) {
        TOpenTypeFeature *feature = FeatureSet()->AddFeature(aTag);
        Declare(feature, aTagToken)->SetRefToken(aTagToken);
        FeatureSet()->AddFeatureToAll(feature);
        features.append(feature);
    }
    return features;
}

} // namespace vt
