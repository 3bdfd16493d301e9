/*
 * Reads scripts with their language systems and features, and the anchor definitions with their
 * position values. The nesting follows the text: a script reads its languages, a language its
 * features, and a feature the names of its lookups. A lookup named before it is defined gets a
 * placeholder, which DeclareLookup later fills or replaces. Anchors are sorted into classes by the
 * form of their name, and that name also tells whether the glyph is on the mark side.
 * ParsePosValue serves the anchors as well as the adjustment lookups.
 */
#include "featurecode/volt/volt.parser.h"

#include "layout/GPOSValue.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QRegularExpression>

namespace vt {

using namespace volt;

namespace {

const QString kMarkPrefix = QStringLiteral("MARK_");
// The entry and exit anchors of a further cursive class, "entry_Cursive_2".
const QRegularExpression kFurtherCursiveAnchor(QStringLiteral("^(entry|exit)_(Cursive_[0-9]+)$"));

} // namespace

// Checks the form of the tag only: text that cannot be turned into a tag is an error. Whether the
// tag is a known one is tested by the callers and merely reported.
quint32 TVOLTParser::ReadTag(const TVOLTToken *aToken, const QString &aInvalidFormat) const
{
    quint32 tag = 0;
    if (!TryTextToTag(aToken->Value(), tag))
        Errors().RaiseSyntaxError(aToken, aInvalidFormat, {aToken->Value()});
    return tag;
}

// An unknown tag does not stop the parse; the option just lowers the message from a warning to a
// hint.
void TVOLTParser::ReportUnknownTag(const TVOLTToken *aToken, const QString &aFormat) const
{
    if (Options().Contains(loUnknownTagIsHint))
        Errors().RaiseHint(aToken, aFormat, {aToken->Value()});
    else
        Errors().RaiseWarning(aToken, aFormat, {aToken->Value()});
}

// --- scripts, language systems, features --------------------------------

void TVOLTParser::ParseScript()
{
    fWalker.NextExpectKeyword(kwName);
    // The script's name is not kept; its token declares the script.
    TVOLTToken *nameToken = NextExpectText();
    fWalker.NextExpectKeyword(kwTag);
    TVOLTToken *tagToken = NextExpectText();
    const quint32 tag = ReadTag(tagToken, QStringLiteral("\"%s\" is not a valid <script tag> identifier"));
    if (!IsKnownScriptTag(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known script tag"));
    // Every block makes a script of its own, also for a tag used before.
    TOpenTypeFeatureScript *script = FeatureSet()->AddScript(tag);
    Declare(script, nameToken);
    while (fWalker.NextIfKeyword(kwDefLangSys))
        ParseLanguageSystem(*script);
    fWalker.NextExpectKeyword(kwEndScript);
}

void TVOLTParser::ParseLanguageSystem(TOpenTypeFeatureScript &aScript)
{
    // The language's name is read but not kept, so this keyword token stands as the place of its
    // declaration.
    TVOLTToken *keyword = CurrentToken();
    fWalker.NextExpectKeyword(kwName);
    NextExpectText();
    fWalker.NextExpectKeyword(kwTag);
    TVOLTToken *tagToken = NextExpectText();
    const quint32 tag = ReadTag(tagToken, QStringLiteral("\"%s\" is not a valid <script tag> identifier"));
    // The default language system is stored under tag 0 and is exempt from the check for known
    // tags. The comparison is exact, so just the lowercase spelling counts.
    const bool isDefault = tagToken->Value() == QLatin1String("dflt");
    if (!isDefault && !IsKnownLanguageTag(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known language tag"));
    TOpenTypeFeatureLanguage *language = FeatureSet()->AddLanguage(&aScript, isDefault ? 0 : tag);
    Declare(language, keyword);
    while (fWalker.NextIfKeyword(kwDefFeature))
        ParseFeature(*language);
    fWalker.NextExpectKeyword(kwEndLangSys);
}

void TVOLTParser::ParseFeature(TOpenTypeFeatureLanguage &aLanguage)
{
    fWalker.NextExpectKeyword(kwName);
    TVOLTToken *nameToken = NextExpectText();
    fWalker.NextExpectKeyword(kwTag);
    TVOLTToken *tagToken = NextExpectText();
    const quint32 tag = ReadTag(tagToken, QStringLiteral("\"%s\" is not a valid <feature tag> identifier"));
    if (!IsKnownFeature(tag))
        ReportUnknownTag(tagToken, QStringLiteral("\"%s\" is not a known feature tag"));
    else if (IsDeprecatedFeature(tag))
        Errors().RaiseHint(tagToken, QStringLiteral("Feature \"%s\" is deprecated"), {tagToken->Value()});
    // A feature block under two language systems makes two features; each
    // counts as used where it stands.
    TOpenTypeFeature *feature = FeatureSet()->AddFeature(tag);
    feature->SetName(nameToken->Value());
    Declare(feature, nameToken)->SetRefToken(nameToken);
    aLanguage.Features().Add(feature);
    while (fWalker.NextIfKeyword(kwLookup))
        ParseFeatureLookup(*feature);
    fWalker.NextExpectKeyword(kwEndFeature);
}

void TVOLTParser::ParseFeatureLookup(TOpenTypeFeature &aFeature)
{
    TVOLTToken *nameToken = NextExpectText();
    const QString name = nameToken->Value();
    TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().FindByName(name);
    if (lookup) {
        // The same lookup may be used by several features, but naming it twice within one feature
        // is an error.
        if (aFeature.Lookups().Contains(lookup))
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Duplicate reference to lookup \"%s\""), {name});
        TCompilerData<TVOLTToken> *data = CompilerData(lookup);
        // The first reference is kept, so later features do not move the place that messages point
        // to.
        if (!data->RefToken())
            data->SetRefToken(nameToken);
    } else {
        // Named before its DEF_LOOKUP, which takes this place.
        lookup = FeatureSet()->Lookups().Add(std::make_unique<TCompilerLookup>(FeatureSet(), cltReference));
        lookup->SetName(name);
        Reference(lookup, nameToken);
    }
    // The feature lists its lookups in the order they are named in the text, placeholders
    // included.
    aFeature.Lookups().Add(lookup);
}

// --- anchors ------------------------------------------------------------

void TVOLTParser::ParseAnchorDefinitions()
{
    do
        ParseAnchorDefinition();
    while (fWalker.NextIfKeyword(kwDefAnchor));
}

// Reads the whole statement before deciding whether to store anything, so a glyph that was not
// found leaves the walker at the right place. "top" and "MARK_top" name the same class "top": the
// first puts the glyph on the base side, the second on the mark side.
void TVOLTParser::ParseAnchorDefinition()
{
    const QString name = NextExpectText()->Value();
    TAnchorClassList &anchorClasses = FeatureSet()->AnchorClasses();
    TAnchorClass *anchorClass = nullptr;
    bool markSide = false;
    const QRegularExpressionMatch furtherCursive = kFurtherCursiveAnchor.match(name);
    // These two names are matched exactly and must be tested before the general case, which would
    // make ordinary classes of them. The entry anchor is the mark side and the exit anchor the
    // base side.
    if (name == QLatin1String("entry") || name == QLatin1String("exit")) {
        anchorClass = anchorClasses.EntryExitClass();
        markSide = name == QLatin1String("entry");
    } else if (furtherCursive.hasMatch()) {
        anchorClass = anchorClasses.ForceCursiveClass(furtherCursive.captured(2));
        markSide = furtherCursive.captured(1) == QLatin1String("entry");
    } else if (name.startsWith(kMarkPrefix, Qt::CaseInsensitive)) {
        anchorClass = anchorClasses.ForceClass(name.mid(kMarkPrefix.size()));
        markSide = true;
    } else {
        anchorClass = anchorClasses.ForceClass(name);
    }
    fWalker.NextExpectKeyword(kwOn);
    // The value after ON is read and dropped; the glyph is found by its name below.
    NextExpectData();
    fWalker.NextExpectKeyword(kwGlyph);
    fWalker.NextCheckEOF();
    const int glyph = GlyphByName(CurrentToken()->Value());
    fWalker.NextExpectKeyword(kwComponent);
    // Components are numbered from 1 in the text and from 0 in the anchors, so 1 to 256 becomes 0
    // to 255.
    const int component = ReadNumber(NextExpectData(), 1, 256) - 1;
    fWalker.NextIfKeyword(kwLocked);
    fWalker.NextExpectKeyword(kwAt);
    fWalker.NextExpectKeyword(kwPos);
    TOTGPOSValue value;
    ParsePosValue(value);
    // A glyph that was not found (only a warning) has nothing to carry the anchor.
    if (glyph >= 0 && markSide && component != 0) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Mark glyphs cannot have multiple components - Ignored"));
    } else if (glyph >= 0) {
        // A mark-side anchor gets here with component 0 only, since other values were turned away
        // above.
        TOTGPOSAnchor *anchor = FeatureSet()->Anchors().ForceAnchor(glyph, anchorClass, markSide, component, nullptr);
        // Carets are placed by the advance, every other anchor by its offsets.
        if (!anchorClass->IsCursive() && anchorClass->Name() == QLatin1String("caret")) {
            anchor->SetXCoord(value.XAdvance());
            anchor->SetYCoord(value.YAdvance());
        } else {
            anchor->SetXCoord(value.XPlacement());
            anchor->SetYCoord(value.YPlacement());
        }
        if (component > 0)
            anchorClass->Reference();
    }
    fWalker.NextExpectKeyword(kwEndAnchor);
}

// Reads the three optional parts and the closing END_POS, so callers must not expect that keyword
// again. ADV -20 and DX -10 set the advance to -20 and the horizontal placement to -10; a part
// left out keeps the value aValue came with.
void TVOLTParser::ParsePosValue(TOTGPOSValue &aValue)
{
    // The order of the rows is the order required in the text. Each keyword is tried once, so an
    // ADV placed after DX is not picked up and fails at the END_POS check.
    const struct {
        TVOLTKeyword keyword;
        void (TOTGPOSValue::*set)(int);
    } parts[] = {{kwAdv, &TOTGPOSValue::SetXAdvance},
                 {kwDX, &TOTGPOSValue::SetXPlacement},
                 {kwDY, &TOTGPOSValue::SetYPlacement}};
    for (const auto &part : parts) {
        if (!fWalker.NextIfKeyword(part.keyword))
            continue;
        (aValue.*part.set)(ReadNumber(NextExpectData(), -32768, 32767));
        // Device corrections are not kept.
        while (fWalker.NextIfKeyword(kwAdjustBy)) {
            NextExpectData();
            fWalker.NextExpectKeyword(kwAt);
            NextExpectData();
        }
    }
    fWalker.NextExpectKeyword(kwEndPos);
}

} // namespace vt
