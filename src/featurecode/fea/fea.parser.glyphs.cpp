// Names, glyphs, glyph classes, the non-contextual substitution rules and
// the aalt feature.
#include "featurecode/fea/fea.parser.h"

#include "document/utils.loop.h"
#include "featurecode/fea/fea.ranges.h"
#include "layout/GSUBAlternate.h"
#include "layout/GSUBSingle.h"
#include "layout/LayoutFont.h"

#include <algorithm>

namespace vt {

using namespace fea;

namespace {

// Which kinds may share a lookup in an explicit lookup block.
bool KindsShareBlockLookup(TGSUBSimpleItemType aFirst, TGSUBSimpleItemType aNext)
{
    if (aFirst == aNext)
        return true;
    // Alternates share a block lookup with nothing but other alternates; the check must come
    // before the next one, which would let a single join them.
    if (aFirst == sitAlternate || aNext == sitAlternate)
        return false;
    // A single fits with a multiple or a ligature in either order, but a multiple and a ligature
    // do not fit with each other.
    return aFirst == sitSingle || aNext == sitSingle;
}

// Which kinds may share an implicit lookup.
bool KindsShareImplicitLookup(TGSUBSimpleItemType aFirst, TGSUBSimpleItemType aNext)
{
    if (aFirst == aNext)
        return true;
    // Stricter than in a block: a single followed by a ligature answers false here, and so does a
    // single followed by an alternate, which makes the caller start another lookup.
    return (aFirst == sitSingle && aNext == sitMultiple) || (aFirst == sitMultiple && aNext == sitSingle);
}

} // namespace

// --- names and glyphs ---------------------------------------------------

QString TFEAParser::ReadName()
{
    // The walker delivers hyphens and colons as tokens of their own, so a name such as "a-b:c" is
    // put together again from its pieces. The pivot ends on the last piece taken.
    QString name = WithoutBackslash(CurrentToken()->Value());
    for (;;) {
        int joined = 0;
        for (;;) {
            // Peeking leaves the pivot in place, so a token that does not belong to the name stays
            // for the caller to read.
            TFEAToken *next = fWalker.PeekNext();
            if (next && (next->IsType(ttDash) || next->IsType(ttColon))) {
                fWalker.Next();
                name += next->IsType(ttDash) ? u'-' : u':';
            } else if (next && next->IsType(ttDashSARight)) {
                fWalker.Next();
                name += u'-';
            } else {
                break;
            }
            ++joined;
        }
        // No joiner after the last piece means the name is complete; two pieces without a hyphen
        // or colon between them are not merged.
        if (joined == 0)
            return name;
        TFEAToken *next = fWalker.PeekNext();
        // A joiner with no identifier behind it has already been consumed and remains part of the
        // name: "a-" followed by ";" gives "a-".
        if (!next || !next->IsType(ttIdentifier))
            return name;
        fWalker.Next();
        name += next->Value();
    }
}

bool TFEAParser::IsGlyphName(const QString &aText, bool aWarn)
{
    // The empty text has to be turned away first, since the last test reads the first character.
    if (aText.isEmpty())
        return false;
    // The two special names start with a period, which the general rule at the end rejects, so
    // they are let through before it.
    if (aText == QLatin1String(".notdef"))
        return true;
    if (aText == QLatin1String(".null")) {
        if (aWarn)
            Errors().RaiseWarning(CurrentToken(),
                                  QStringLiteral("Invalid glyph name, but since it is a very special name, we will accept it."));
        return true;
    }
    return !(aText.startsWith(u'.') || aText[0].isDigit());
}

int TFEAParser::ReadGlyph()
{
    // Kept so that the walker can return here when the joined text turns out to be no glyph.
    TFEAToken *first = CurrentToken();
    const QString text = WithoutBackslash(first->Value());
    QString joinedText = text;
    bool joined = false;
    // "a-b" written without blanks may be one glyph name.
    while (TFEAToken *next = fWalker.PeekNext()) {
        if (!next->IsType(ttDash))
            break;
        fWalker.Next();
        fWalker.NextCheckEOF();
        // Each round takes a hyphen and the token after it, so the longest hyphenated text is
        // tried before any shorter reading.
        joinedText += u'-' + CurrentToken()->Value();
        joined = true;
    }
    int glyph = FindGlyph(joinedText);
    // Joined by hyphens the text is a glyph's own name or a range: the
    // number forms a lone name may take would read "uni0041-uni0043" as
    // the first glyph alone.
    if (joined && glyph >= 0 && FeatureSet()->Font()->GlyphName(glyph) != joinedText)
        glyph = -1;
    // For "a-z" in a font without a glyph of that name, the walker goes back to "a" and only that
    // is looked up. The hyphen is then next again, and ReadInlineClassBody takes it as the sign of
    // a range.
    if (glyph < 0 && joined) {
        fWalker.SetPivot(first);
        joinedText = text;
        glyph = FindGlyph(text);
    }
    if (glyph < 0) {
        ReportNotFound(joinedText, nfkGlyph, false);
        return -1;
    }
    // The glyph exists in the font, so an unusual name is worth a warning but does not stop the
    // rule.
    if (!IsGlyphName(joinedText, true))
        Errors().RaiseWarning(first, QStringLiteral("Invalid glyph name \"%s\""), {joinedText});
    return glyph;
}

// --- elements and classes -----------------------------------------------

void TFEAParser::MarkClassReferenced(TGlyphClass *aClass, TFEAToken *aToken)
{
    // References are recorded only while a whole feature set is parsed, and the system class 0 is
    // left out.
    if (!aClass || ParseMode() != pmFeatureSet || aClass == FeatureSet()->GlyphClasses().Class0())
        return;
    if (TCompilerData<TFEAToken> *data = FindCompilerData(aClass))
        if (!data->RefToken())
            data->SetRefToken(aToken);
}

TGlyphClass *TFEAParser::ReadClassReference(bool aCopy)
{
    // The pivot stands on the "@" here, and that token is what gets recorded as the place of the
    // reference. On return the pivot is on the last token of the name.
    TFEAToken *at = CurrentToken();
    fWalker.NextCheckEOF();
    TFEAToken *token = CurrentToken();
    // The value is replaced in the token itself because ReadName takes its text from there.
    if (token->TokenType() == ttQuotedText)
        token->SetValue(StringTokenValue(*token));
    // A class may be named like a keyword ("@BASE"), as its definition allows.
    if (!token->IsType(ttKeyword))
        fWalker.CheckPivotType(ttIdentifier);
    const QString name = ReadName();
    TGlyphClass *glyphClass = ClassByName(name, false);
    if (!glyphClass)
        return nullptr;
    // Class 0 may be read only by callers that want a copy of the glyphs, as ReadElementCopy does;
    // ReadElement, class bodies and class definitions pass false and get the error.
    if (!aCopy && glyphClass == FeatureSet()->GlyphClasses().Class0())
        Errors().RaiseSyntaxError(token, QStringLiteral("Class0 reference not allowed here"));
    MarkClassReferenced(glyphClass, at);
    return glyphClass;
}

void TFEAParser::AddGlyphRange(TGlyphClass &aClass, TFEAToken *aFirstToken, int aFirst, int aLast)
{
    const TLayoutFont *font = FeatureSet()->Font();
    // The bounds are spelled with the font's own names for the two glyphs, not with the text of
    // the source, so different spellings of the same glyphs give the same range.
    const QString firstName = font->GlyphName(aFirst);
    const QString lastName = font->GlyphName(aLast);
    // A range as feature files spell it means what it means to every
    // compiler of them, whatever else its names resemble.
    const QStringList names = FeatureFileRangeNames(firstName, lastName);
    if (!names.isEmpty()) {
        // Names inside the range that the font has no glyph for are passed over without a report,
        // so a range may yield fewer glyphs than it spans.
        for (const QString &name : names)
            if (const int glyph = GlyphByName(name); glyph >= 0)
                aClass.AddGlyphByID(glyph);
        return;
    }
    TLoopInfo loop;
    // Feature files expand letter, digit-name and number runs; hexadecimal
    // runs are no ranges there.
    const bool isRange = DetectLoop(firstName, lastName, loop) && loop.vLoopType != ltHex && loop.vLoopType != ltNone &&
                         loop.vFirst <= loop.vLast;
    if (!isRange)
        Errors().RaiseSyntaxError(aFirstToken, QStringLiteral("Invalid glyph range \"%s\" - \"%s\""),
                                  {firstName, lastName});
    // Both ends are included: a run from 1 to 3 tries three names. The test above has ruled out a
    // first value greater than the last.
    for (qint32 value = loop.vFirst; value <= loop.vLast; ++value) {
        const int glyph = GlyphByName(loop.Name(value));
        if (glyph >= 0)
            aClass.AddGlyphByID(glyph);
    }
}

void TFEAParser::ReadInlineClassBody(TGlyphClass &aClass)
{
    // Each round moves on before it reads, so the pivot must be on "[" or the token before the
    // first member at entry; it is on "]" at return.
    for (;;) {
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        if (token->TokenType() == ttBracketClose)
            return;
        if (token->TokenType() == ttAt) {
            if (const TGlyphClass *member = ReadClassReference(false))
                aClass.AddByClass(*member);
            continue;
        }
        if (token->TokenType() != ttIdentifier)
            Errors().RaiseUnExpectError(*token);
        const int first = ReadGlyph();
        TFEAToken *next = fWalker.PeekNext();
        // This is also where a range written without blanks arrives: ReadGlyph has gone back to
        // the first name, leaving the hyphen as the next token.
        if (next && next->IsDash()) {
            fWalker.Next();
            fWalker.NextCheckEOF();
            if (CurrentToken()->TokenType() != ttIdentifier)
                Errors().RaiseUnExpectError(*CurrentToken());
            const int last = ReadGlyph();
            // With one end unresolved there is nothing to expand, so the whole range is dropped,
            // but its tokens have been consumed and the next member is read normally.
            if (first >= 0 && last >= 0)
                AddGlyphRange(aClass, token, first, last);
            continue;
        }
        if (first >= 0)
            aClass.AddGlyphByID(first);
    }
}

void TFEAParser::CheckClassContents(TGlyphClass &aClass, bool aDuplicatesAllowed)
{
    // Under loMissingGlyphIsWarning the class stays empty after this call, so callers have to test
    // the glyph count themselves.
    if (aClass.GlyphCount() == 0) {
        if (Options().Contains(loMissingGlyphIsWarning))
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Class is empty as it does not contain known glyphs"));
        else
            Errors().RaiseSyntaxError(CurrentToken(), QStringLiteral("Class cannot be empty"));
    }
    QString duplicates;
    if (!aDuplicatesAllowed && !aClass.GetIsUnique(&duplicates))
        Errors().RaiseSyntaxError(CurrentToken(),
                                  QStringLiteral("Class does not contain unique glyphs, duplicates are not allowed: ") +
                                      duplicates);
}

TGlyphClass *TFEAParser::ReadElement(bool aDuplicatesAllowed, bool &aResolved)
{
    TFEAToken *token = CurrentToken();
    // A null result has two meanings that aResolved tells apart: true with null is the keyword
    // NULL, false with null is an element that named no known glyph.
    aResolved = true;
    switch (token->TokenType()) {
    case ttBracketOpen: {
        // The class is built outside the set's list first, so that it can be checked and dropped
        // before anything is registered.
        auto inlineClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        ReadInlineClassBody(*inlineClass);
        CheckClassContents(*inlineClass, aDuplicatesAllowed);
        if (inlineClass->GlyphCount() == 0) {
            aResolved = false;
            return nullptr;
        }
        TGlyphClass *result = nullptr;
        TGlyphClassList &classes = FeatureSet()->GlyphClasses();
        // ForceByClass takes over the class and hands back the one to use in result. Only when it
        // answers true is that class given a generated name and declared at the bracket.
        if (classes.ForceByClass(std::move(inlineClass), result)) {
            classes.CreateUniqueContextClassName(*result);
            Declare(result, token)->SetRefToken(token);
        }
        return result;
    }
    case ttAt: {
        TGlyphClass *glyphClass = ReadClassReference(false);
        aResolved = glyphClass != nullptr;
        return glyphClass;
    }
    case ttKeyword:
        if (token->IsKeyword(kwNULL))
            return nullptr;
        // There is no break after this call: it must not return, or the keyword would go on to be
        // read as a glyph.
        Errors().RaiseUnExpectError(*token);
    case ttIdentifier: {
        const int glyph = ReadGlyph();
        aResolved = glyph >= 0;
        // A lone glyph also becomes a class, taken from the set's list, so that sequences can hold
        // glyphs and classes alike.
        return glyph >= 0 ? FeatureSet()->GlyphClasses().ForceByGlyphId(glyph) : nullptr;
    }
    default: Errors().RaiseUnExpectError(*token);
    }
}

std::unique_ptr<TGlyphClass> TFEAParser::ReadElementCopy(bool aDuplicatesAllowed, bool &aResolved)
{
    // Reads the same syntax as ReadElement, but the result belongs to the caller and is not
    // entered in the set's class list. That suits the alternates after "from", where only the
    // glyphs are needed.
    TFEAToken *token = CurrentToken();
    aResolved = true;
    switch (token->TokenType()) {
    case ttBracketOpen: {
        auto inlineClass = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        ReadInlineClassBody(*inlineClass);
        CheckClassContents(*inlineClass, aDuplicatesAllowed);
        // Unlike in ReadElement, an empty inline class is still handed back, so callers must look
        // at aResolved and not only at the pointer.
        aResolved = inlineClass->GlyphCount() > 0;
        return inlineClass;
    }
    case ttAt: {
        const TGlyphClass *glyphClass = ReadClassReference(true);
        aResolved = glyphClass != nullptr;
        if (!glyphClass)
            return nullptr;
        // The copy takes over the source kind along with the glyphs, and changing it leaves the
        // named class as it was.
        auto copy = std::make_unique<TGlyphClass>(FeatureSet(), glyphClass->Source());
        copy->AddByClass(*glyphClass);
        return copy;
    }
    case ttKeyword:
        if (token->IsKeyword(kwNULL))
            return nullptr;
        Errors().RaiseUnExpectError(*token);
    case ttIdentifier: {
        const int glyph = ReadGlyph();
        aResolved = glyph >= 0;
        if (glyph < 0)
            return nullptr;
        auto single = std::make_unique<TGlyphClass>(FeatureSet(), gcsSingle);
        single->AddGlyphByID(glyph);
        return single;
    }
    default: Errors().RaiseUnExpectError(*token);
    }
}

bool TFEAParser::ReadSequence(TGlyphClassReferenceList &aList, bool aDuplicatesAllowed, int *aElements)
{
    aList.Clear();
    bool complete = true;
    int elements = 0;
    for (;;) {
        // At least one element is read before any test, so the pivot must already be on the first
        // one.
        bool resolved = false;
        if (TGlyphClass *glyphClass = ReadElement(aDuplicatesAllowed, resolved))
            aList.Add(glyphClass);
        // An unresolved element does not end the loop: reading on brings the pivot to the token
        // after the sequence, where the caller expects it.
        complete = complete && resolved;
        // NULL and unresolved elements are counted although they add nothing to the list. For "by
        // NULL" the list is empty, the count is 1 and the sequence is complete.
        ++elements;
        fWalker.NextCheckEOF();
        TFEAToken *token = CurrentToken();
        // Looking ahead asks for no warning, since ReadGlyph gives it when the token is read as an
        // element.
        const bool more = token->IsType(ttBracketOpen) || token->IsType(ttAt) ||
                          (token->IsType(ttIdentifier) && IsGlyphName(WithoutBackslash(token->Value()), false));
        if (!more)
            break;
    }
    if (aElements)
        *aElements = elements;
    return complete;
}

void TFEAParser::ParseClassDefinition()
{
    fWalker.NextCheckEOF();
    TFEAToken *nameToken = CurrentToken();
    if (!nameToken->IsType(ttIdentifier) && !nameToken->IsType(ttKeyword))
        Errors().RaiseUnExpectError(*nameToken);
    // The comparison ignores case, so "@CLASS0" is refused as well.
    if (nameToken->Value().toLower() == QLatin1String("class0"))
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("Class 0 is a system class and cannot be user-defined"));
    const QString name = ReadName();
    if (!IsGlyphName(name, false))
        Errors().RaiseWarning(nameToken, QStringLiteral("Invalid class name \"%s\""), {name});
    fWalker.NextExpectType(ttEqual);
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    // Rules parsed earlier hold the old class itself, so it is renamed rather than refilled and
    // they keep their glyphs. With "A" defined three times, the first becomes "A_1" and the second
    // "A_2", while the last keeps "A".
    if (TGlyphClass *existing = classes.GetClassByName(name)) {
        Errors().RaiseWarning(nameToken, QStringLiteral("Glyph class %s redefined"), {name});
        // The numbers below the last one given stay taken (the renamed
        // classes keep their names), so the search resumes there: a name
        // redefined thousands of times is not a scan per definition.
        int &i = fRedefinitionNumbers[name];
        // A name seen for the first time enters the hash with 0; numbering starts at 1.
        i = std::max(i, 1);
        while (classes.GetClassByName(name + u'_' + QString::number(i)))
            ++i;
        existing->SetName(name + u'_' + QString::number(i));
        // Here the reference token is set even if there is one already, unlike in
        // MarkClassReferenced: the old class now points to the definition that displaced it.
        if (ParseMode() == pmFeatureSet)
            if (TCompilerData<TFEAToken> *data = FindCompilerData(existing))
                data->SetRefToken(nameToken);
    }
    // This must follow the renaming, or the name would still lead to the old class and the new
    // glyphs would be added to it.
    TGlyphClass *glyphClass = classes.ForceByName(name);
    Declare(glyphClass, nameToken);
    fWalker.NextCheckEOF();
    if (CurrentToken()->IsType(ttBracketOpen)) {
        ReadInlineClassBody(*glyphClass);
    } else {
        fWalker.CheckPivotType(ttAt);
        // Defining a class by another one copies its glyphs; a later redefinition of the other
        // does not change this class.
        if (const TGlyphClass *other = ReadClassReference(false))
            glyphClass->AddByClass(*other);
    }
    // Called only for the empty case and with duplicates allowed, because in a definition repeated
    // glyphs get the warning below and not a syntax error.
    if (glyphClass->GlyphCount() == 0)
        CheckClassContents(*glyphClass, true);
    QString duplicates;
    if (!glyphClass->GetIsUnique(&duplicates))
        Errors().RaiseWarning(nameToken, QStringLiteral("Class does not contain unique glyphs: ") + duplicates);
    fWalker.NextExpectType(ttSemicolon);
}

// --- substitution rules -------------------------------------------------

void TFEAParser::ParseSubstitution()
{
    // Kept for the whole rule, as the token that its reports and its entry refer to.
    TFEAToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    auto entry = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    // The kind of rule is not known until the token after this sequence, so the glyphs go into a
    // plain entry first. A contextual mark turns them into the prefix of a contextual rule.
    const bool inputComplete = ReadSequence(entry->Input(), true);
    TFEAToken *token = CurrentToken();
    if (token->IsType(ttContextual)) {
        ParseContextSubstitution(keyword, entry->Input(), inputComplete);
        return;
    }
    if (token->IsKeyword(kwby)) {
        fWalker.NextCheckEOF();
        const bool outputComplete = ReadSequence(entry->Output(), true);
        // A rule with an unresolved element is read to its end but not added, so parsing can
        // continue with the next statement.
        if (inputComplete && outputComplete)
            AddSubstitutionEntry(fActiveLookup, keyword, std::move(entry));
        fWalker.CheckPivotType(ttSemicolon);
        return;
    }
    if (token->IsKeyword(kwfrom)) {
        if (inputComplete) {
            if (entry->Input().Count() != 1)
                Errors().RaiseSyntaxError(token, QStringLiteral("A single glyph class expected"));
            fWalker.NextCheckEOF();
            // The flag marks the entry as an alternate substitution, since its glyphs alone look
            // like those of a multiple one: one input and several outputs.
            entry->SetFlags(TGSUBSimpleItemFlags{sifMarkedAsAlternate});
            bool resolved = false;
            const std::unique_ptr<TGlyphClass> alternates = ReadElementCopy(true, resolved);
            // Each alternate becomes an output of its own, in the order of the class, instead of
            // one class as the single output.
            if (alternates)
                for (const int glyph : alternates->Glyphs())
                    entry->Output().Add(FeatureSet()->GlyphClasses().ForceByGlyphId(glyph));
            fWalker.NextCheckEOF();
            if (resolved)
                AddSubstitutionEntry(fActiveLookup, keyword, std::move(entry));
        }
        fWalker.CheckPivotType(ttSemicolon);
        return;
    }
    Errors().RaiseUnExpectError(*token);
}

bool TFEAParser::AddSubstitutionEntry(TActiveLookupData &aData, TFEAToken *aToken,
                                      std::unique_ptr<TGSUBSimpleItem> aEntry)
{
    // Read before the entry is moved into the subtable, since it is needed again when a lookup is
    // created.
    const TGSUBSimpleItemType kind = aEntry->ItemType();
    if (kind == sitInvalid)
        Errors().RaiseSyntaxError(aToken, QStringLiteral("Invalid ligature rule replacement"));
    const bool simpleCurrent = aData.LookupSimple() && dynamic_cast<TCompilerLookup *>(aData.fLookup);
    if (simpleCurrent) {
        // With a lookup token the rules stand in a named block and may not be spread over several
        // lookups, so a kind that does not fit is an error. Without one, dropping the current
        // lookup is enough: a single followed by a ligature goes on in a new lookup.
        if (aData.fLookupToken) {
            if (!KindsShareBlockLookup(aData.fLookupItemType, kind))
                Errors().RaiseSyntaxError(aToken, QStringLiteral("Lookup type different from previous rules in this "
                                                                 "lookup block"));
        } else if (!KindsShareImplicitLookup(aData.fLookupItemType, kind)) {
            aData.fLookup = nullptr;
            aData.fLookupSub = nullptr;
        }
    }
    // The condition is tested afresh because the current lookup may just have been cleared above;
    // it also covers the first rule and a current lookup that is no placeholder.
    if (!aData.LookupSimple() || !dynamic_cast<TCompilerLookup *>(aData.fLookup)) {
        CreateLookup(aData, std::make_unique<TCompilerLookup>(FeatureSet(), cltSimpleGSUB));
        // Later rules are compared with the kind that opened the lookup; adding an entry does not
        // change it here.
        aData.fLookupItemType = kind;
    }
    TAbstractGSUBSimpleLookupSub &subTable = *aData.LookupSimple();
    // True means the entry is to be dropped, and it is destroyed on return. A lookup created just
    // above stays in place even so.
    if (CheckSubstitutionItem(aToken, subTable, false, *aEntry))
        return false;
    subTable.Items().Add(std::move(aEntry));
    return true;
}

// --- aalt -----------------------------------------------------------------

void TFEAParser::StartAalt(TFEAToken *aTagToken)
{
    fOpenTypeFeatureAalt = FeatureSet()->AddFeature(kAaltTag);
    Declare(fOpenTypeFeatureAalt, aTagToken)->SetRefToken(aTagToken);
    // The feature reaches the language systems in the list at this moment, so they have to be
    // declared before this call.
    for (const TLanguageSystem &system : fLanguageSystems)
        system.Language->Features().Add(fOpenTypeFeatureAalt);
    auto addLookup = [this, aTagToken](std::unique_ptr<TAbstractFeatureSetLookup> aLookup) {
        // Adding comes before naming because the temporary name contains the number of lookups in
        // the set; this gives the two aalt lookups different names.
        TAbstractFeatureSetLookup *lookup = FeatureSet()->Lookups().Add(std::move(aLookup));
        lookup->SetName(TemporaryLookupName());
        Declare(lookup, aTagToken)->SetRefToken(aTagToken);
        return lookup;
    };
    // Both lookups are made before it is known whether either is needed. They stay empty until
    // FinishAalt fills them and removes those without entries.
    fLookupAaltSingle = addLookup(std::make_unique<TGSUBSingleLookup>(FeatureSet()));
    fLookupAaltSingleSub = static_cast<TAbstractGSUBSimpleLookupSub *>(fLookupAaltSingle->AddSubTable());
    fLookupAaltAlternate = addLookup(std::make_unique<TGSUBAlternateLookup>(FeatureSet()));
    fLookupAaltAlternateSub = static_cast<TAbstractGSUBSimpleLookupSub *>(fLookupAaltAlternate->AddSubTable());
}

void TFEAParser::ParseAaltBody()
{
    quint32 lastTag = 0;
    for (;;) {
        // The loop starts with the pivot on the first token of a statement, and each statement
        // leaves it on its last one; the step at the end of the loop relies on that. At return the
        // pivot is on the closing brace.
        TFEAToken *token = CurrentToken();
        switch (token->TokenType()) {
        case ttCurlyBracketClose: return;
        case ttAt: ParseClassDefinition(); break;
        case ttIdentifier: ParseFeatureIdentifier(token, lastTag); break;
        case ttKeyword:
            switch (token->Keyword()) {
            case kwfeature: {
                fWalker.NextCheckEOF();
                TFEAToken *tagToken = CurrentToken();
                const quint32 tag =
                    ReadTagOf(tagToken->Value(), QStringLiteral("\"%s\" is not a valid <feature tag> identifier"));
                if (tag == kAaltTag)
                    Errors().RaiseSyntaxError(tagToken, QStringLiteral("Can not include aalt feature to itself; all "
                                                                       "single and alternate substitutions will be added"));
                // Only the tag is noted here; no substitutions are taken from the named feature at
                // this point.
                fAaltFeatures.append(tag);
                lastTag = tag;
                fWalker.NextExpectType(ttSemicolon);
                break;
            }
            case kwsub:
            case kwsubstitute: ParseAaltSubstitution(); break;
            case kwinclude: ParseInclude(); break;
            case kwanchorDef:
                Errors().RaiseWarning(token, QStringLiteral("Suspicious place to define a named anchor"));
                ParseAnchorDef();
                break;
            case kwmarkClass: ParseMarkClass(); break;
            case kwvalueRecordDef: ParseValueRecordDef(); break;
            default: Errors().RaiseUnExpectError(*token);
            }
            break;
        default: Errors().RaiseUnExpectError(*token);
        }
        fWalker.NextCheckEOF();
    }
}

void TFEAParser::ParseAaltSubstitution()
{
    TFEAToken *keyword = CurrentToken();
    fWalker.NextCheckEOF();
    // This entry is not stored in a lookup. It lives only until CollectAaltEntry has passed it to
    // the groups, so a local object is enough.
    TGSUBSimpleItem entry(FeatureSet());
    int elements = 0;
    ReadSequence(entry.Input(), false, &elements);
    // The count of elements is tested instead of the list, which is shorter when an element is
    // NULL or unresolved. "sub f i by f_i" counts 2 and is refused.
    if (elements != 1)
        Errors().RaiseSyntaxError(keyword, QStringLiteral("Ligature substitution not allowed in aalt"));
    TFEAToken *token = CurrentToken();
    if (token->IsType(ttContextual))
        Errors().RaiseSyntaxError(token, QStringLiteral("Contextual substitution not allowed in aalt"));
    if (token->IsKeyword(kwby)) {
        fWalker.NextCheckEOF();
        ReadSequence(entry.Output(), true, &elements);
        // The same count is used again for the output: "by a b" gives 2 and is refused, while one
        // class counts as 1 however many glyphs it has.
        if (elements != 1)
            Errors().RaiseSyntaxError(keyword, QStringLiteral("Multiple substitution not allowed in aalt"));
    } else if (token->IsKeyword(kwfrom)) {
        fWalker.NextCheckEOF();
        entry.SetFlags(TGSUBSimpleItemFlags{sifMarkedAsAlternate});
        bool resolved = false;
        if (const std::unique_ptr<TGlyphClass> alternates = ReadElementCopy(true, resolved))
            for (const int glyph : alternates->Glyphs())
                entry.Output().Add(FeatureSet()->GlyphClasses().ForceByGlyphId(glyph));
        fWalker.NextCheckEOF();
    } else {
        Errors().RaiseUnExpectError(*token);
    }
    fWalker.CheckPivotType(ttSemicolon);
    CollectAaltEntry(keyword, entry);
}

void TFEAParser::CollectAaltEntry(TFEAToken *aToken, const TGSUBSimpleItem &aEntry)
{
    // A true answer means the entry is left out of the groups.
    if (CheckUselessSubstitution(aToken, aEntry))
        return;
    fAaltGroups.ProcessEntry(aEntry);
}

void TFEAParser::FinishAalt()
{
    // Without an aalt feature the lookups were not created, and everything below would work on
    // null pointers.
    if (!fOpenTypeFeatureAalt)
        return;
    // The groups must be processed before they are read, since the loop below turns them into the
    // final entries.
    fAaltGroups.ProcessLookups();
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (const auto &group : fAaltGroups.Groups()) {
        auto entry = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        entry->Input().Add(classes.ForceByGlyphId(group->Input()));
        for (const int glyph : group->Output())
            entry->Output().Add(classes.ForceByGlyphId(glyph));
        // The number of outputs decides the lookup: a group of "a" with just "a.sc" becomes a
        // single substitution, one with "a.sc" and "a.alt" an alternate one that offers both.
        if (group->Output().size() == 1) {
            fLookupAaltSingleSub->Items().Add(std::move(entry));
        } else {
            entry->SetFlags(TGSUBSimpleItemFlags{sifMarkedAsAlternate});
            fLookupAaltAlternateSub->Items().Add(std::move(entry));
        }
    }
    fLookupAaltSingleSub->SortItems();
    fLookupAaltAlternateSub->SortItems();
    // The alternate lookup goes in front first, so that the single one ends first.
    for (TAbstractFeatureSetLookup *lookup : {fLookupAaltAlternate, fLookupAaltSingle}) {
        // Index 0 is the subtable that StartAalt added, so it exists even when no group was put
        // into it.
        auto *sub = static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->SubTables()[0]);
        // An empty lookup is taken out of the set before its name reaches the order list or the
        // feature, so neither refers to it.
        if (sub->Items().IsEmpty()) {
            FeatureSet()->DeleteLookup(lookup);
            continue;
        }
        fLookupOrderList.prepend(lookup->Name());
        fOpenTypeFeatureAalt->Lookups().Add(lookup);
    }
}

} // namespace vt
