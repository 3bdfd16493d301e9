// Positioning rules: value records, anchors, their named forms, mark
// classes, single, pair, cursive and mark attachment positioning, and the
// contextual positioning rules with inline values.
#include "featurecode/fea/fea.parser.h"

#include "layout/GPOSCursive.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphAnchors.h"

#include <algorithm>
#include <optional>

namespace vt {

using namespace fea;

namespace {

// The range of a signed 16-bit number. ReadInteger refuses anything outside it, so the qint16
// casts of anchor coordinates further down lose nothing.
constexpr int kMinInteger = -32768;
constexpr int kMaxInteger = 32767;

// Under these feature tags a lone number in a rule is a vertical advance; under other tags it is a
// horizontal one.
bool IsVerticalTag(quint32 aTag)
{
    return aTag == TagSignature('v', 'h', 'a', 'l') || aTag == TagSignature('v', 'p', 'a', 'l') ||
           aTag == TagSignature('v', 'k', 'r', 'n') || aTag == TagSignature('v', 'a', 'l', 't');
}

// Used for values written as a single number: -20 becomes the X advance in kern but the Y advance
// in vkrn. The other fields are left as they are.
void SetAdvance(TOTGPOSValue &aValue, int aAdvance, bool aVertical)
{
    if (aVertical)
        aValue.SetYAdvance(aAdvance);
    else
        aValue.SetXAdvance(aAdvance);
}

} // namespace

// --- numbers ------------------------------------------------------------

TFontMaster *TFEAParser::DefaultMaster() const
{
    // Callers use the result without a null check. That holds because the error raised here ends
    // the parse of the statement, so the return is reached only with a default master present.
    TFontMasters *masters = TFeatureSetMasters(FeatureSet()).FontMasters();
    if (!masters || !masters->DefaultMaster())
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("The font has no default master"));
    return masters->DefaultMaster();
}

// Outside a feature there is no tag to judge by, so the answer is horizontal. A named value record
// defined there as a lone number therefore sets the X advance, even if a vkrn rule uses it later.
bool TFEAParser::IsVerticalFeature() const
{
    return fProvider.FeatureToken() && IsVerticalTag(fProvider.FeatureTag());
}

// Only looks at the token and does not move. Numbers arrive as identifier tokens, so the first
// character decides: 12 and 0x1F pass, a glyph name does not. A negation sign is enough by itself,
// as ReadInteger then insists on an identifier after it.
bool TFEAParser::StartsNumber(const TFEAToken &aToken)
{
    if (IsNegation(aToken))
        return true;
    const QString text = aToken.Value();
    return aToken.IsType(ttIdentifier) && !text.isEmpty() && text[0].isDigit();
}

// Starts on the first token of the number, which may be a negation sign, and ends on its last, so
// callers have to step on themselves. Decimal and 0x notation are accepted; a negation followed by
// 0x10 gives -16.
int TFEAParser::ReadInteger()
{
    bool negative = false;
    if (IsNegation(*CurrentToken())) {
        negative = true;
        fWalker.NextExpectType(ttIdentifier);
    }
    TFEAToken *token = CurrentToken();
    const QString text = token->Value();
    // Such a token is read as 0 with a warning, which lets the rest of the statement be parsed. A
    // negation sign before it has no effect.
    if (text.startsWith(u'$')) {
        Errors().RaiseWarning(token, QStringLiteral("Ignore unoffical fea code \"%s\""), {text});
        return 0;
    }
    bool ok = false;
    // Parsed in 64 bits so that the range check sees the real number: 40000 is refused instead of
    // wrapping to -25536. The sign is applied before that check, which is why -32768 passes while
    // 32768 does not.
    qint64 value = text.startsWith(QLatin1String("0x")) ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    if (!ok || !token->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*token);
    if (negative)
        value = -value;
    if (value < kMinInteger || value > kMaxInteger)
        Errors().RaiseSyntaxError(token, QStringLiteral("Value out of bounds (%d..%d)"), {kMinInteger, kMaxInteger});
    return int(value);
}

// --- value records --------------------------------------------------------

void TFEAParser::ReadFullValueRecord(TOTGPOSValue &aValue)
{
    // Reads one complete record, from its opening to its closing angle bracket, with a plain
    // number for each field. Lists per master are not accepted inside, because this already runs
    // within one entry of such a list.
    fWalker.CheckPivotType(ttLesserThan);
    for (int field = vfXPlacement; field <= vfYAdvance; ++field) {
        fWalker.NextCheckEOF();
        aValue.SetValueByFormat(field, ReadInteger());
    }
    fWalker.NextExpectType(ttGreaterThan);
}

// Reads the fields of a record whose opening bracket the caller has already passed. Each field is
// either a plain number or a list with a number per master. It ends on the last token of the last
// field and leaves the closing bracket to ReadValueRecord.
void TFEAParser::ReadValueFields(TGPOSValueLayers &aLayers)
{
    // A field written as a plain number holds at every master, also at
    // those only another field's list names.
    std::optional<int> plain[vfYAdvance + 1];
    for (int field = vfXPlacement; field <= vfYAdvance; ++field) {
        // The first field is already current, because ReadValueRecord had to look at it to choose
        // this form.
        if (field != vfXPlacement)
            fWalker.NextCheckEOF();
        if (CurrentToken()->IsType(ttParenthesisOpen)) {
            ReadMasterList([&](TFontMaster *aMaster) {
                const int value = ReadInteger();
                aLayers.ForceMaster(aMaster, false)->Value().SetValueByFormat(field, value);
            });
        } else {
            // Kept back until all fields are read, since a later field's list may still bring in
            // further masters.
            plain[field] = ReadInteger();
        }
    }
    // A plain number needs at least one layer to go into, even if no field has a list. If every
    // field is a list, the default master gets a layer only when a list names it.
    if (std::any_of(std::begin(plain), std::end(plain), [](const auto &aValue) { return aValue.has_value(); }))
        aLayers.ForceMaster(DefaultMaster(), false);
    // Suppose the first field is plain 10 and another lists 500 for the default master and 600 for
    // a second one. Two layers exist by now, and both get 10 in the first field, while the listed
    // numbers stay as read.
    for (const auto &layer : aLayers)
        for (int field = vfXPlacement; field <= vfYAdvance; ++field)
            if (plain[field])
                layer->Value().SetValueByFormat(field, *plain[field]);
}

// Accepts four forms: a lone number, a list per master, fields in angle brackets and a defined
// name in angle brackets. Old contents of aLayers are dropped first. On return the last token of
// the record is current, so the caller can look for a semicolon or another value.
void TFEAParser::ReadValueRecord(TGPOSValueLayers &aLayers, bool aVertical)
{
    aLayers.Clear();
    TFEAToken *token = CurrentToken();
    if (StartsNumber(*token)) {
        const int advance = ReadInteger();
        SetAdvance(aLayers.ForceMaster(DefaultMaster(), false)->Value(), advance, aVertical);
        return;
    }
    if (token->IsType(ttParenthesisOpen)) {
        bool defaultSet = false;
        ReadMasterList([&](TFontMaster *aMaster) {
            if (aMaster == DefaultMaster()) {
                if (defaultSet)
                    Errors().RaiseExpectError(*CurrentToken(),
                                              QStringLiteral("Can not set value for default instance twice"));
                defaultSet = true;
            }
            TOTGPOSValue &value = aLayers.ForceMaster(aMaster, false)->Value();
            // Each entry chooses its own form, so one master may have a full record and the next a
            // lone advance.
            if (CurrentToken()->IsType(ttLesserThan))
                ReadFullValueRecord(value);
            else
                SetAdvance(value, ReadInteger(), aVertical);
        });
        return;
    }
    if (!token->IsType(ttLesserThan))
        Errors().RaiseUnExpectError(*token);
    fWalker.NextCheckEOF();
    token = CurrentToken();
    // Has to be tested before the name: numbers are identifier tokens too and would otherwise be
    // looked up as named value records.
    if (StartsNumber(*token) || token->IsType(ttParenthesisOpen)) {
        ReadValueFields(aLayers);
        fWalker.NextCheckEOF();
        if (CurrentToken()->IsType(ttLesserThan))
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Not supported"));
        fWalker.CheckPivotType(ttGreaterThan);
        return;
    }
    if (token->IsKeyword(kwNULL))
        Errors().RaiseSyntaxError(token, QStringLiteral("Null value record not implemented"));
    if (!token->IsType(ttIdentifier))
        Errors().RaiseUnExpectError(*token);
    const QString name = ReadName();
    auto *named = NamedByName(fValueRecordDefs, name);
    if (!named)
        Errors().RaiseSyntaxError(token, QStringLiteral("Named value record \"%s\" not found"), {name});
    // CheckNamedItems reports the definitions that never got this mark.
    named->Referenced = true;
    aLayers.Assign(*named->Layers);
    fWalker.NextExpectType(ttGreaterThan);
}

// The value stands before its name, so the layers are read before it is known whether the name is
// new. Whether a lone number is vertical is settled here, by the surrounding feature, and not
// where the name is used.
void TFEAParser::ParseValueRecordDef()
{
    TFEAToken *keyword = CurrentToken();
    if (fProvider.FeatureToken())
        Errors().RaiseWarning(keyword, QStringLiteral("Suspicious place to define a named value record"));
    fWalker.NextCheckEOF();
    auto layers = std::make_unique<TGPOSValueLayers>(FeatureSet());
    ReadValueRecord(*layers, IsVerticalFeature());
    fWalker.NextCheckEOF();
    TFEAToken *nameToken = CurrentToken();
    const QString name = ReadName();
    if (auto *named = NamedByName(fValueRecordDefs, name)) {
        Errors().RaiseWarning(nameToken, QStringLiteral("Redefining named value record \"%s\""), {name});
        // Only the layers are exchanged. The entry keeps its first token and its Referenced mark,
        // so a name that was used before the redefinition is not reported as unreferenced.
        named->Layers = std::move(layers);
    } else {
        fValueRecordDefs.push_back({name, std::move(layers), keyword});
    }
    fWalker.NextExpectType(ttSemicolon);
}

// --- anchors ----------------------------------------------------------------

void TFEAParser::ReadAnchorCoordinates(TVarAnchorLayers &aLayers)
{
    // 0 nothing read, 1 x read, 2 x and y read, 3 pairs per master read.
    int state = 0;
    // Coordinates go to anchor 0 of the master's layer, so an x list and a y list that name the
    // same master fill in one anchor.
    auto anchorOf = [&aLayers](TFontMaster *aMaster) {
        return aLayers.ForceMaster(aMaster, false)->Anchors().ForceAnchor(0);
    };
    // A coordinate written as a plain number holds at every master, also at
    // those only the other coordinate's list names.
    std::optional<int> plainX;
    std::optional<int> plainY;
    const QString invalid = QStringLiteral("Invalid format");
    // Each pass reads one coordinate, plain or as a list, or one list of pairs. A plain x followed
    // by a y list takes state from 0 to 1 and then to 2, which ends the loop. A list of pairs goes
    // straight to 3 and needs no second pass. The step to the next token happens only between x
    // and y, so the loop ends on the last token read.
    for (;;) {
        if (CurrentToken()->IsType(ttParenthesisOpen)) {
            // The state must change before the list is read, because every entry in it uses the
            // state to tell x from y.
            if (state == 1)
                state = 2;
            ReadMasterList([&](TFontMaster *aMaster) {
                TFEAToken *token = CurrentToken();
                if (token->IsType(ttLesserThan)) {
                    // Pairs are possible only when no coordinate has been read yet. The first pair
                    // sets 3, and further pairs of the same list are let through by it.
                    if (state != 0 && state != 3)
                        Errors().RaiseSyntaxError(token, invalid);
                    state = 3;
                    fWalker.NextCheckEOF();
                    const int x = ReadInteger();
                    fWalker.NextCheckEOF();
                    const int y = ReadInteger();
                    fWalker.NextExpectType(ttGreaterThan);
                    TOTGPOSAnchor *anchor = anchorOf(aMaster);
                    anchor->SetXCoord(qint16(x));
                    anchor->SetYCoord(qint16(y));
                    return;
                }
                // The first entry turns the list into the x list; the following ones find 1 and
                // also set x. Since the state stays at 1 after the list, the outer loop goes on to
                // read y.
                if (state == 0)
                    state = 1;
                const int value = ReadInteger();
                if (state == 1)
                    anchorOf(aMaster)->SetXCoord(qint16(value));
                else if (state == 2)
                    anchorOf(aMaster)->SetYCoord(qint16(value));
            });
        } else {
            TFEAToken *token = CurrentToken();
            const int value = ReadInteger();
            if (state == 0) {
                plainX = value;
                state = 1;
            } else if (state == 1) {
                plainY = value;
                state = 2;
            } else {
                Errors().RaiseSyntaxError(token, invalid);
            }
        }
        if (state >= 2)
            break;
        fWalker.NextCheckEOF();
    }
    // Gives a plain coordinate a place to go even if no list has made a layer. When both
    // coordinates are lists, the default master is left to them.
    if (plainX || plainY)
        anchorOf(DefaultMaster());
    // With x written as 250 and y listed as 0 for the default master and 20 for another, both
    // anchors get x 250 here and keep their own y. This has to wait until both coordinates are
    // read, because the y list may add masters after x.
    for (const auto &layer : aLayers) {
        TOTGPOSAnchor *anchor = layer->Anchors().ForceAnchor(0);
        if (plainX)
            anchor->SetXCoord(qint16(*plainX));
        if (plainY)
            anchor->SetYCoord(qint16(*plainY));
    }
}

// Starts on the first token of the anchor's content and ends on its last; a closing bracket is
// left to the caller. NULL leaves the layers cleared, which the rules then recognise through
// IsNull. With aNullOrNamed false, as for an anchor definition, only coordinates are accepted, so
// one named anchor cannot be defined by another.
void TFEAParser::ReadAnchor(TVarAnchorLayers &aLayers, bool aNullOrNamed)
{
    aLayers.Clear();
    TFEAToken *token = CurrentToken();
    if (StartsNumber(*token) || token->IsType(ttParenthesisOpen)) {
        ReadAnchorCoordinates(aLayers);
        // The contour point number is read past and dropped, so the anchor keeps its plain
        // coordinates and the statement goes on.
        if (fWalker.NextIfKeyword(kwcontourpoint)) {
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Anchor format B not supported"));
            fWalker.NextCheckEOF();
            ReadInteger();
        } else if (fWalker.NextIfType(ttLesserThan)) {
            if (fWalker.NextIfKeyword(kwdevice))
                Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Anchor format C not supported"));
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Failed to parse anchor"));
        }
        return;
    }
    if (!aNullOrNamed)
        Errors().RaiseSyntaxError(token, QStringLiteral("Failed to parse anchor"));
    if (token->Value() == QLatin1String("NULL"))
        return;
    const QString name = ReadName();
    auto *named = NamedByName(fAnchorDefs, name);
    if (!named)
        Errors().RaiseSyntaxError(token, QStringLiteral("Named anchor \"%s\" not found"), {name});
    named->Referenced = true;
    aLayers.Assign(*named->Layers);
}

// The bracketed form used in rules. It begins on the opening bracket and ends on the closing one,
// and unlike a definition it allows NULL and named anchors.
void TFEAParser::ReadFullAnchor(TVarAnchorLayers &aLayers)
{
    fWalker.CheckPivotType(ttLesserThan);
    fWalker.NextExpectKeyword(kwanchor);
    fWalker.NextCheckEOF();
    ReadAnchor(aLayers, true);
    fWalker.NextExpectType(ttGreaterThan);
}

// A definition has no angle brackets, so it goes to ReadAnchor directly. The coordinates stand
// before the name, so the name can only be checked for an earlier definition once they are read.
void TFEAParser::ParseAnchorDef()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    auto layers = std::make_unique<TVarAnchorLayers>(FeatureSet());
    ReadAnchor(*layers, false);
    fWalker.NextCheckEOF();
    TFEAToken *nameToken = CurrentToken();
    const QString name = ReadName();
    if (auto *named = NamedByName(fAnchorDefs, name)) {
        Errors().RaiseWarning(nameToken, QStringLiteral("Redefining named anchor \"%s\""), {name});
        named->Layers = std::move(layers);
    } else {
        fAnchorDefs.push_back({name, std::move(layers), keyword});
    }
    fWalker.NextExpectType(ttSemicolon);
}

// Stores one glyph's anchor for an anchor class, on the mark side or on the base side. aComponent
// is the zero-based part of a ligature and 0 for everything else. An anchor already stored for the
// same glyph, class, side and component is replaced, so the last statement wins. aBaseRule is set
// by the attachment rules, where the same base glyph may well turn up again with the same anchor.
void TFEAParser::SetGlyphAnchor(int aGlyph, TAnchorClass *aClass, bool aMark, int aComponent,
                                const TVarAnchorLayers &aLayers, bool aBaseRule)
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    // Warnings are limited to a full parse. When a single lookup is compiled again, the anchors it
    // set earlier may still be there, and repeating them is no mistake.
    if (ParseMode() == pmFeatureSet) {
        const TVarAnchorSet *existing = anchors.FindAnchorSet(aGlyph, aClass, aMark);
        if (existing && existing->AnchorsLayers().ContainsAnchor(aComponent)) {
            const bool same = aLayers.MatchesComponent(existing->AnchorsLayers(), aComponent);
            // A base rule that repeats an anchor has nothing to store and is not worth a warning.
            // The same repetition in a mark class statement does warn, and a differing anchor
            // warns in both cases.
            if (same && aBaseRule)
                return;
            const QString glyphName = FeatureSet()->Font()->GlyphName(aGlyph);
            Errors().RaiseWarning(CurrentToken(),
                                  same ? QStringLiteral("duplicate anchor point \"%s\" for glyph \"%s\"")
                                       : QStringLiteral("overriding anchor point \"%s\" for glyph \"%s\""),
                                  {aClass->Name(), glyphName});
        }
    }
    anchors.ForceAnchorSet(aGlyph, aClass, aMark)->AnchorsLayers().AssignToComponent(aLayers, aComponent);
}

// One statement feeds two things under one name: an anchor class, in which each glyph gets its
// mark anchor, and a glyph class that lists the marks. ParseMarkAttachment later finds both by
// that name. Several statements with the same name add up to one class.
void TFEAParser::ParseMarkClass()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    bool resolved = false;
    const std::unique_ptr<TGlyphClass> element = ReadElementCopy(true, resolved);
    fWalker.NextCheckEOF();
    TVarAnchorLayers anchor(FeatureSet());
    ReadFullAnchor(anchor);
    fWalker.NextExpectType(ttAt);
    fWalker.NextExpectType(ttIdentifier);
    const QString name = ReadName();
    TAnchorClass *anchorClass = FeatureSet()->AnchorClasses().ForceClass(name);
    // Without an element there are no glyphs to give anchors to, but both classes are still made,
    // so that rules naming the mark class can find it.
    if (element)
        for (int glyph : element->Glyphs())
            SetGlyphAnchor(glyph, anchorClass, true, 0, anchor, false);
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *markClass = classes.GetClassByName(name);
    if (!markClass) {
        markClass = classes.ForceByName(name);
        // Only the statement that creates the class declares it, so its declaration stays at the
        // first of several statements.
        Declare(markClass, keyword);
    }
    if (element)
        markClass->AddUniqueByClass(*element);
    fWalker.NextExpectType(ttSemicolon);
}

// --- positioning rules ------------------------------------------------------

void TFEAParser::ParsePosition()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    TFEAToken *token = CurrentToken();
    // Without a keyword the rule may be single, pair or contextual, and that shows only once its
    // glyph sequence has been read.
    if (!token->IsType(ttKeyword)) {
        ParseSingleOrPair(keyword, false);
        return;
    }
    switch (token->Keyword()) {
    case kwbase: ParseMarkAttachment(mtMarkToBase); break;
    case kwcursive: ParseCursive(); break;
    case kwligature: ParseMarkAttachment(mtMarkToLigature); break;
    case kwmark: ParseMarkAttachment(mtMarkToMark); break;
    default: Errors().RaiseUnExpectError(*token);
    }
}

// Accepts only pos or position after the current keyword. Of the forms that follow, the enumerated
// flag makes a difference to pairs alone; a single or contextual rule is treated as if written
// without it.
void TFEAParser::ParseEnumPosition()
{
    fWalker.NextCheckEOF();
    fWalker.CheckPivotKeyword();
    TFEAToken *keyword = CurrentToken();
    if (!keyword->IsKeyword(kwpos) && !keyword->IsKeyword(kwposition))
        Errors().RaiseUnExpectError(*keyword);
    fWalker.NextCheckEOF();
    ParseSingleOrPair(CurrentToken(), true);
}

// The number of elements before the first value decides the rule. A contextual mark hands over to
// ParseContextPosition. One element is a single, or a pair with a value after each glyph. Two
// elements are a pair with one value, as in "pos A V -40;", and that value belongs to the first
// glyph. If an element could not be resolved, the statement is still read to its semicolon, but no
// rule is added.
void TFEAParser::ParseSingleOrPair(TFEAToken *aReportToken, bool aEnumerated)
{
    TGlyphClassReferenceList sequence(FeatureSet());
    int elements = 0;
    bool complete = ReadSequence(sequence, false, &elements);
    if (CurrentToken()->IsType(ttContextual)) {
        ParseContextPosition(sequence, complete);
        return;
    }
    const bool vertical = IsVerticalFeature();
    TGPOSValueLayers first(FeatureSet());
    TGPOSValueLayers second(FeatureSet());
    if (elements == 1) {
        ReadValueRecord(first, vertical);
        if (fWalker.NextIfType(ttSemicolon)) {
            if (complete)
                AddSinglePosition(sequence[0], first);
            return;
        }
        fWalker.NextCheckEOF();
        bool resolved = false;
        TGlyphClass *secondClass = ReadElement(false, resolved);
        complete = complete && resolved && secondClass;
        // "pos A -40 V;" ends here: the pair is still added, with an empty second value.
        if (fWalker.NextIfType(ttSemicolon)) {
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Missing second valuerecord"));
        } else {
            fWalker.NextCheckEOF();
            ReadValueRecord(second, vertical);
            fWalker.NextExpectType(ttSemicolon);
        }
        if (complete)
            AddPairPosition(sequence[0], secondClass, first, second, aEnumerated, aReportToken);
        return;
    }
    if (elements != 2)
        Errors().RaiseUnExpectError(*CurrentToken());
    ReadValueRecord(first, vertical);
    fWalker.NextExpectType(ttSemicolon);
    if (complete)
        AddPairPosition(sequence[0], sequence[1], first, second, aEnumerated, aReportToken);
}

// aPrefix is the sequence read up to the first contextual mark, and the rule is started from it.
// Each pass of the loop then takes a lookup reference, an inline value or a run of glyphs.
// References and values apply to the input glyph read last. aComplete turns false once an element
// cannot be resolved; reading goes on, but the rule is dropped at the end.
void TFEAParser::ParseContextPosition(const TGlyphClassReferenceList &aPrefix, bool aComplete)
{
    std::unique_ptr<TContextRule> rule = StartContextRule(aPrefix);
    TGlyphClassReferenceList sequence(FeatureSet());
    for (;;) {
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttSemicolon))
            break;
        if (token->IsType(ttKeyword)) {
            if (!token->IsKeyword(kwlookup))
                Errors().RaiseUnExpectError(*token);
            TAbstractFeatureSetLookup *lookup = ReadContextLookupReference(false);
            // The position is zero-based within the input: with two marked glyphs read so far, the
            // lookup applies to index 1.
            rule->SubstTables().Add(lookup, rule->Input().Count() - 1);
            fWalker.NextCheckEOF();
            continue;
        }
        // A value written in angle brackets is as much a value as a plain one.
        if (StartsNumber(*token) || token->IsType(ttParenthesisOpen) || token->IsType(ttLesserThan)) {
            TGPOSValueLayers values(FeatureSet());
            ReadValueRecord(values, IsVerticalFeature());
            fWalker.NextCheckEOF();
            // A value needs a marked glyph before it to apply to.
            if (rule->Input().IsEmpty())
                Errors().RaiseUnExpectError(*token);
            // AddInlineValue may create a lookup in the feature set, so it is not called for a
            // rule that will be dropped anyway.
            if (aComplete)
                rule->SubstTables().Add(AddInlineValue(rule->Input()[rule->Input().Count() - 1], values),
                                        rule->Input().Count() - 1);
            continue;
        }
        // ReadSequence stands on the left of && so that it runs even when the rule is already
        // incomplete; otherwise the loop would stay on the same token.
        aComplete = ReadSequence(sequence, false) && aComplete;
        // A run that ends at a contextual mark belongs to the input; one that ends at anything
        // else is lookahead. The mark is stepped over only after the glyphs are filed.
        const bool marked = CurrentToken()->IsType(ttContextual);
        for (const auto &glyphClass : sequence)
            (marked ? rule->Input() : rule->LookAhead()).Add(glyphClass.get());
        if (marked)
            fWalker.NextCheckEOF();
    }
    if (!aComplete)
        return;
    if (rule->SubstTables().IsEmpty())
        Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Missing contextual statements"));
    AddContextRule(std::move(rule), ctGPOS);
}

// Consecutive single rules share a subtable; any other kind of subtable, or none, leads to a new
// lookup. The cast after CreateLookup relies on a lookup opening subtables of its own kind. It
// serves the active lookup and the helper lookup alike, as aData says.
TGPOSSingleLookupSub *TFEAParser::EnsureSingleSubtable(TActiveLookupData &aData)
{
    if (auto *subTable = dynamic_cast<TGPOSSingleLookupSub *>(aData.fLookupSub))
        return subTable;
    CreateLookup(aData, std::make_unique<TGPOSSingleLookup>(FeatureSet()));
    return static_cast<TGPOSSingleLookupSub *>(aData.fLookupSub);
}

namespace {

// The first entry whose class shares glyphs with aClass without being equal.
const TGPOSSingle *OverlappingSingle(const TGPOSSingleLookupSub &aSubTable, const TGlyphClass &aClass)
{
    // With [A B] already stored, [B C] is reported because B is in both, while a second [A B] is
    // not: FindSingle deals with equal classes. The returned entry still belongs to the subtable.
    for (const auto &item : aSubTable.Items())
        if (item->GlyphClass()->OverlapsWith(aClass) && !item->GlyphClass()->Matches(aClass))
            return item.get();
    return nullptr;
}

} // namespace

// The first rule for a class wins, and a later one with an equal class is ignored even if its
// values differ. A partial overlap only warns, and the new entry is added after the existing ones.
void TFEAParser::AddSinglePosition(TGlyphClass *aClass, const TGPOSValueLayers &aValues)
{
    TGPOSSingleLookupSub *subTable = EnsureSingleSubtable(fActiveLookup);
    if (aValues.AllEmpty())
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Empty single \"%s\""), {aClass->DisplayName()});
    TGPOSSingle *existing = nullptr;
    if (subTable->Items().FindSingle(*aClass, existing)) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Ignore duplicate single \"%s\""), {aClass->DisplayName()});
        return;
    }
    if (const TGPOSSingle *overlap = OverlappingSingle(*subTable, *aClass))
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Class overlap detected in single \"%s\", \"%s\""),
                              {aClass->DisplayName(), overlap->GlyphClass()->DisplayName()});
    auto single = std::make_unique<TGPOSSingle>(FeatureSet(), aClass);
    single->Layers().Assign(aValues);
    subTable->Items().Add(std::move(single));
}

// Returns the lookup that a contextual rule applies at the position of its value. The values are
// collected in the helper lookup, apart from the active one, so that they do not act outside their
// context.
TAbstractFeatureSetLookup *TFEAParser::AddInlineValue(TGlyphClass *aClass, const TGPOSValueLayers &aValues)
{
    TGPOSSingleLookupSub *subTable = EnsureSingleSubtable(fHelperLookup);
    if (aValues.AllEmpty())
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Empty single \"%s\""), {aClass->DisplayName()});
    TGPOSSingle *existing = nullptr;
    const bool found = subTable->Items().FindSingle(*aClass, existing);
    // The same class with the same values needs no second entry, so several contextual rules can
    // point to one lookup.
    if (found && existing->Layers().Matches(aValues))
        return fHelperLookup.fLookup;
    // A glyph can have only one value per lookup. After [A B] with 10, a value of 20 for [B C]
    // would clash on B, so a new helper lookup is begun. The earlier lookup stays in use by the
    // rules that refer to it, and the subtable pointer has to be fetched again.
    if (found || OverlappingSingle(*subTable, *aClass)) {
        fHelperLookup.Clear();
        subTable = EnsureSingleSubtable(fHelperLookup);
    }
    auto single = std::make_unique<TGPOSSingle>(FeatureSet(), aClass);
    single->Layers().Assign(aValues);
    subTable->Items().Add(std::move(single));
    return fHelperLookup.fLookup;
}

// Adds the pair to the current pair subtable, making a lookup if there is none. Enumerated pairs
// and pairs with a gcsFont class need different subtable formats, so a change from one to the
// other can open a new subtable in the same lookup. aReportToken serves for the hint about that
// and as the place where the pair is declared.
void TFEAParser::AddPairPosition(TGlyphClass *aFirst, TGlyphClass *aSecond, const TGPOSValueLayers &aFirstValues,
                                 const TGPOSValueLayers &aSecondValues, bool aEnumerated, TFEAToken *aReportToken)
{
    auto *subTable = dynamic_cast<TGPOSPairLookupSub *>(fActiveLookup.fLookupSub);
    if (!subTable) {
        CreateLookup(fActiveLookup, std::make_unique<TGPOSPairLookup>(FeatureSet()));
        subTable = static_cast<TGPOSPairLookupSub *>(fActiveLookup.fLookupSub);
        // What the previous lookup held must not force a split in this one.
        fActiveLookup.fLookupPairSource = gcsUndefined;
    }
    TGPOSPair *existing = nullptr;
    // For pairs that are not enumerated the first one wins, and the repeated one is dropped with
    // its values.
    if (!aEnumerated && subTable->Items().FindPair(*aFirst, *aSecond, existing)) {
        Errors().RaiseWarning(CurrentToken(), QStringLiteral("Ignore duplicate pair \"%s\", \"%s\""),
                              {aFirst->DisplayName(), aSecond->DisplayName()});
        return;
    }
    auto pair = std::make_unique<TGPOSPair>(FeatureSet(), aFirst, aSecond);
    pair->LayersFirst().Assign(aFirstValues);
    // A pair written with one value, such as "pos A V -40;", arrives with no layers for its second
    // glyph.
    if (aSecondValues.IsEmpty())
        pair->LayersSecond().SetEmpty();
    else
        pair->LayersSecond().Assign(aSecondValues);
    // A reference, so that what is set below is still known when the next pair of this lookup
    // arrives.
    TGlyphClassSource &source = fActiveLookup.fLookupPairSource;
    if (aEnumerated) {
        // Format 1 lists pairs glyph by glyph, while the other format works by classes, so an
        // enumerated pair cannot join a subtable of class pairs.
        if (source == gcsFont && !subTable->PairPosFormat1()) {
            StartSubtable(fActiveLookup, aReportToken);
            subTable = static_cast<TGPOSPairLookupSub *>(fActiveLookup.fLookupSub);
        }
        source = gcsSingle;
        subTable->SetPairPosFormat1(true);
    } else {
        // One side from gcsFont is enough to make the whole pair gcsFont.
        const TGlyphClassSource kind =
            aFirst->Source() == gcsFont || aSecond->Source() == gcsFont ? gcsFont : gcsSingle;
        // Runs before the pair is added, so the pair is not compared with itself.
        CheckPairClassOverlap(aReportToken, *subTable, *pair);
        // Subtables are tried in order, so the glyph pairs collected so far keep precedence over
        // class pairs that go into the new subtable. This lets them act as exceptions to the
        // classes.
        if (source == gcsSingle && kind == gcsFont) {
            StartSubtable(fActiveLookup, aReportToken);
            subTable = static_cast<TGPOSPairLookupSub *>(fActiveLookup.fLookupSub);
            source = kind;
        }
    }
    Declare(pair.get(), aReportToken);
    subTable->Items().Add(std::move(pair));
}

// The first anchor is the entry and is kept on the mark side, the second is the exit and is kept
// on the base side; either may be NULL. The lookup is made before the rest of the rule is read, so
// it exists even if the element yields no glyphs.
void TFEAParser::ParseCursive()
{
    auto *subTable = dynamic_cast<TGPOSCursiveLookupSub *>(fActiveLookup.fLookupSub);
    if (!subTable) {
        CreateLookup(fActiveLookup, std::make_unique<TGPOSCursiveLookup>(FeatureSet()));
        subTable = static_cast<TGPOSCursiveLookupSub *>(fActiveLookup.fLookupSub);
    }
    fWalker.NextCheckEOF();
    bool resolved = false;
    TGlyphClass *element = ReadElement(false, resolved);
    TVarAnchorLayers entry(FeatureSet());
    TVarAnchorLayers exit(FeatureSet());
    fWalker.NextCheckEOF();
    ReadFullAnchor(entry);
    fWalker.NextCheckEOF();
    ReadFullAnchor(exit);
    fWalker.NextExpectType(ttSemicolon);
    if (!element)
        return;
    // Another lookup may give the glyphs other anchors: each subtable
    // keeps its own until the parse files them into classes.
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    TAnchorClass *own = subTable->OwnAnchorClass();
    for (int glyph : element->Glyphs()) {
        // A NULL anchor stores nothing, and the element is then left out of that side's class
        // below. A glyph with only an exit can start a connection but not be joined to the glyph
        // before it.
        if (!entry.IsNull())
            anchors.ForceAnchorSet(glyph, own, true)->AnchorsLayers().AssignToComponent(entry, 0);
        if (!exit.IsNull())
            anchors.ForceAnchorSet(glyph, own, false)->AnchorsLayers().AssignToComponent(exit, 0);
    }
    if (!entry.IsNull())
        subTable->Mark().Add(element);
    if (!exit.IsNull())
        subTable->Base().Add(element);
}

// The three mark types share one subtable class, so the type of the subtable alone does not tell
// them apart and the lookup's MarkType must match as well. Without that test a mark to mark rule
// would land in the mark to base lookup before it.
TGPOSMarkToXXXLookupSub *TFEAParser::EnsureMarkSubtable(TMarkType aType)
{
    const auto *lookup = dynamic_cast<const TGPOSMarkToXXXLookup *>(fActiveLookup.fLookup);
    auto *subTable = dynamic_cast<TGPOSMarkToXXXLookupSub *>(fActiveLookup.fLookupSub);
    if (lookup && subTable && lookup->MarkType() == aType)
        return subTable;
    switch (aType) {
    case mtMarkToBase: CreateLookup(fActiveLookup, std::make_unique<TGPOSMarkToXXXLookup>(FeatureSet())); break;
    case mtMarkToMark: CreateLookup(fActiveLookup, std::make_unique<TGPOSMarkToMarkLookup>(FeatureSet())); break;
    case mtMarkToLigature: CreateLookup(fActiveLookup, std::make_unique<TGPOSMarkToLigatureLookup>(FeatureSet())); break;
    }
    return static_cast<TGPOSMarkToXXXLookupSub *>(fActiveLookup.fLookupSub);
}

// One loop serves bases, ligatures and marks. Each pass reads an anchor with its mark class,
// stores the anchor for every base glyph and enters the mark class and the base glyphs in the
// subtable. If the element gave no class, the rule is still read to its end and its mark classes
// are entered, but no base glyphs are.
void TFEAParser::ParseMarkAttachment(TMarkType aType)
{
    TGPOSMarkToXXXLookupSub *subTable = EnsureMarkSubtable(aType);
    fWalker.NextCheckEOF();
    TFEAToken *baseToken = CurrentToken();
    bool resolved = false;
    TGlyphClass *base = ReadElement(true, resolved);
    QString duplicates;
    if (base && !base->GetIsUnique(&duplicates))
        Errors().RaiseWarning(baseToken,
                              QStringLiteral("Class does not contain unique glyphs, duplicates are not allowed: ") +
                                  duplicates);
    fWalker.NextCheckEOF();
    int component = 0;
    bool anchorSeen = false;
    while (!CurrentToken()->IsType(ttSemicolon)) {
        TFEAToken *token = CurrentToken();
        if (token->IsType(ttIdentifier) && token->Value() == QLatin1String("ligComponent")) {
            if (component == 0 && !anchorSeen)
                Errors().RaiseWarning(token, QStringLiteral("Missing anchor points on the first component glyph"));
            // Anchors written before the first ligComponent belong to component 0 and those after
            // it to component 1, so a ligature of three parts uses 0 to 2.
            ++component;
            fWalker.NextCheckEOF();
            continue;
        }
        anchorSeen = true;
        TVarAnchorLayers anchor(FeatureSet());
        ReadFullAnchor(anchor);
        fWalker.NextCheckEOF();
        // A component without attachment: its anchors of every class stay NULL.
        if (anchor.IsNull() && !CurrentToken()->IsKeyword(kwmark))
            continue;
        fWalker.CheckPivotKeyword(kwmark);
        fWalker.NextExpectType(ttAt);
        TFEAToken *at = CurrentToken();
        fWalker.NextExpectType(ttIdentifier);
        const QString name = ReadName();
        TGlyphClass *markClass = ClassByName(name, true);
        MarkClassReferenced(markClass, at);
        // The same name was used by ParseMarkClass, so the base anchors stored here and the
        // anchors of the marks meet in one anchor class.
        TAnchorClass *anchorClass = FeatureSet()->AnchorClasses().ForceClass(name);
        if (base)
            for (int glyph : base->Glyphs())
                SetGlyphAnchor(glyph, anchorClass, false, component, anchor, true);
        // A result of 1 opens a new subtable, which also takes the anchors that follow in this
        // rule. A result of 2 leaves the mark class unregistered in this pass. Otherwise, and
        // after a new subtable, the class is entered with its anchor class.
        const int conflict = fActiveLookup.HasMarkToConflict(*markClass);
        if (conflict == 1) {
            StartSubtable(fActiveLookup, baseToken);
            subTable = static_cast<TGPOSMarkToXXXLookupSub *>(fActiveLookup.fLookupSub);
        }
        if (conflict != 2) {
            subTable->Pairs().ForceAnchor(markClass, anchorClass);
            subTable->Mark().Add(markClass);
        }
        // Runs after a possible split, so that the base glyphs are in the same subtable as the
        // mark class. A base with anchors for two mark classes comes by twice, and AddUnique keeps
        // it from being listed twice.
        if (base)
            for (int glyph : base->Glyphs())
                subTable->Base().AddUnique(FeatureSet()->GlyphClasses().ForceByGlyphId(glyph));
        fWalker.NextCheckEOF();
    }
    // Trailing components without attachment hold no anchor, yet the
    // ligature has them: a mark on its last component would otherwise
    // attach to another.
    if (aType == mtMarkToLigature && base && fLigatureComponents)
        for (int glyph : base->Glyphs())
            (*fLigatureComponents)[glyph] = std::max(fLigatureComponents->value(glyph), component + 1);
}

// Gives a true picture only after all rules are parsed, because ReadAnchor and ReadValueRecord set
// the Referenced marks while they resolve names.
void TFEAParser::CheckNamedItems()
{
    for (const auto &named : fAnchorDefs)
        if (!named.Referenced)
            ReportUnreferenced(named.Token, QStringLiteral("Unreferenced named anchor \"%s\""), named.Name);
    for (const auto &named : fValueRecordDefs)
        if (!named.Referenced)
            ReportUnreferenced(named.Token, QStringLiteral("Unreferenced named value record \"%s\""), named.Name);
}

} // namespace vt
