/*
 * Reads a project statement by statement, turns its glyph and group definitions into linker
 * entries and glyph classes, and runs the closing steps. ParseDefinitions loops over
 * ParseStatement, which picks a reader by keyword; the readers share the walker's current token
 * and the next one goes on from there. Members of a group are first kept as subclasses, and
 * FlattenClasses turns them into glyphs before lookups are read. Names reach font glyphs through
 * GlyphByName, which falls back on the linker entries the glyph definitions made.
 */
#include "featurecode/volt/volt.parser.h"

#include "layout/LayoutFont.h"
#include "model/vocabulary/FontContainerLookups.h"

namespace vt {

using namespace volt;

namespace {

// Switches missing glyphs to warnings for its lifetime; the earlier options
// come back also when an error ends the run.
class TMissingGlyphsForgiven {
public:
    explicit TMissingGlyphsForgiven(TAbstractOTLFParserBase &aParser) : fParser(aParser), fSaved(aParser.Options())
    {
        // A copy of the current options is extended, so the others stay in force.
        TOTLFCompilerOptions options = fSaved;
        options.Include(loMissingGlyphIsWarning);
        fParser.SetOptions(options);
    }
    ~TMissingGlyphsForgiven() { fParser.SetOptions(fSaved); }
    TMissingGlyphsForgiven(const TMissingGlyphsForgiven &) = delete;
    TMissingGlyphsForgiven &operator=(const TMissingGlyphsForgiven &) = delete;

private:
    TAbstractOTLFParserBase &fParser;
    TOTLFCompilerOptions fSaved;
};

// The first code point of a list such as "U+0041,U+00C0".
bool FirstCodePoint(const QString &aText, qint32 &aValue)
{
    // "U+0041,U+00C0" gives "U+0041", then "0041" read as hexadecimal, so 65. aValue is left alone
    // when the text is refused.
    QString first = aText.section(u',', 0, 0).trimmed();
    if (!first.startsWith(QLatin1String("U+"), Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const uint value = first.mid(2).toUInt(&ok, 16);
    if (!ok || value > 0x10FFFF)
        return false;
    aValue = qint32(value);
    return true;
}

} // namespace

TVOLTParser::TVOLTParser(TTokenList<TVOLTToken> &aTokens, TCompilerOutput<TVOLTToken> *aOutput)
    : TAbstractOTLFParser<TVOLTToken>(aTokens, aOutput), fWalker(aTokens, Errors())
{
}

bool TVOLTParser::ParseSingleLookup(TTokenList<TVOLTToken> &, TAbstractFeatureSetLookup *&)
{
    Errors().RaiseInternalError(QStringLiteral("Compiling single lookups is not supported for VOLT scripts"));
}

bool TVOLTParser::ParseDefinitions(TTokenList<TVOLTToken> &, TOpenTypeFeatureSet *)
{
    // A level left over from a run that ended in an error would make ReadItem take an END_ENUM
    // that belongs to its caller.
    fEnumLevel = 0;
    // A source without statements does not compile: a layout is removed
    // by clearing it, never by an empty text.
    fWalker.NextCheckEOF();
    // The walker already stands on a statement's keyword when a round begins, which is why the
    // step forward is at the end of the loop.
    for (;;) {
        fWalker.CheckPivotKeyword();
        ParseStatement();
        CheckAbort();
        UpdateProgress(fWalker.GetProgress());
        // A project ends at its END; one without it ends with the source.
        if (CurrentToken()->IsKeyword(kwEnd) || !fWalker.Next())
            break;
    }
    // These steps need the whole project: a group may be referenced before its DEF_GROUP, so only
    // here is it certain that a declaration is absent.
    MergeSplitLookups();
    CheckGroupClasses();
    // Comes after the checks, so an error that ends the run there leaves the glyph updates
    // unfilled. A project without scripts hands over no glyph data.
    if (FeatureSet()->Scripts().Count() > 0)
        ApplyLinkerData();
    return true;
}

void TVOLTParser::ParseStatement()
{
    switch (CurrentToken()->Keyword()) {
    case kwDefGlyph: ParseGlyphDefinitions(); return;
    case kwDefScript: ParseScript(); return;
    case kwDefGroup: ParseGroupDefinitions(); return;
    case kwDefAnchor: ParseAnchorDefinitions(); return;
    case kwDefLookup:
        // Groups read since the last lookup block still hold subclasses only. Repeating the pass
        // is cheap, because a class already flattened has no subclasses left.
        FlattenClasses();
        ParseLookupDefinitions();
        return;
    case kwEnd: return;
    // Any other keyword is taken as the start of the closing settings, so no statement after it is
    // read.
    default: SkipSettings(); return;
    }
}

// Moves at least once, off the keyword that led here, and stops on END, which then ends the loop
// in ParseDefinitions.
void TVOLTParser::SkipSettings()
{
    // The settings at a project's end change nothing compiled; whatever
    // follows them up to END is passed over.
    do
        fWalker.NextCheckEOF();
    while (!CurrentToken()->IsKeyword(kwEnd));
}

int TVOLTParser::ReadNumber(const TVOLTToken *aToken, int aLow, int aHigh) const
{
    bool ok = false;
    // Read in 64 bits so that a number too large for int, such as 3000000000, is reported as out
    // of bounds and not as an unexpected token.
    const qint64 value = aToken->Value().toLongLong(&ok);
    if (!ok)
        Errors().RaiseUnExpectError(*aToken);
    if (value < aLow || value > aHigh)
        Errors().RaiseSyntaxError(aToken, QStringLiteral("Value out of bounds (%d..%d)"), {aLow, aHigh});
    return int(value);
}

TVOLTToken *TVOLTParser::NextExpectText()
{
    fWalker.NextExpectType(ttQuotedText);
    return CurrentToken();
}

TVOLTToken *TVOLTParser::NextExpectData()
{
    fWalker.NextExpectType(ttData);
    return CurrentToken();
}

// --- glyphs -------------------------------------------------------------

int TVOLTParser::GlyphByName(const QString &aName)
{
    const TLayoutFont *font = FeatureSet()->Font();
    // With this option the font's own glyph names are not consulted, and the definition's ID
    // decides. Without it a font glyph of the same name wins over what the definition says.
    const bool byIds = fVOLTOptions.Contains(vpoUseGlyphIds);
    if (!byIds && font) {
        if (const int glyph = font->GlyphIndexByName(aName); glyph >= 0)
            return glyph;
    }
    // An entry matched earlier answers at once, without another search in the font.
    TVOLTLinkerEntry *entry = fLinkerData.FindByVoltName(aName);
    if (entry && entry->Glyph >= 0)
        return entry->Glyph;
    int glyph = -1;
    if (entry && font) {
        if (byIds) {
            glyph = font->ValidGlyphId(entry->VoltGlyphId) ? entry->VoltGlyphId : -1;
        } else if (entry->VoltUnicode != 0) {
            // A font that offers no code point lookup leaves the glyph at -1, which ends as not
            // found below.
            const auto *lookups = dynamic_cast<const TFontContainerLookups *>(font);
            glyph = lookups ? lookups->GlyphIndexByCodepoint(entry->VoltUnicode) : -1;
        }
    }
    if (glyph < 0) {
        // The parser options decide whether this is an error or a warning; after a warning callers
        // get -1 and have to leave the glyph out.
        ReportNotFound(aName, nfkGlyph, false);
        return -1;
    }
    // entry cannot be null here, since glyph only becomes valid inside the branch that tested it.
    // Storing the match serves later references to the name.
    entry->Glyph = glyph;
    return glyph;
}

void TVOLTParser::ParseGlyphDefinitions()
{
    // A project may define glyphs the font lacks, so within this block of definitions that is no
    // more than a warning.
    TMissingGlyphsForgiven forgiven(*this);
    do
        ParseGlyphDefinition();
    while (fWalker.NextIfKeyword(kwDefGlyph));
}

void TVOLTParser::ParseGlyphDefinition()
{
    // The linker owns the entry; the pointer stays good while others are added, as the list holds
    // pointers and not the entries themselves. The clauses below are accepted in this order only.
    TVOLTLinkerEntry *entry = fLinkerData.Add(std::make_unique<TVOLTLinkerEntry>(FeatureSet()));
    TVOLTToken *nameToken = NextExpectText();
    entry->VoltName = nameToken->Value();
    Declare(entry, nameToken);
    fWalker.NextExpectKeyword(kwID);
    TVOLTToken *idToken = NextExpectData();
    // The ID has to be known before GlyphByName runs, which matches by it under vpoUseGlyphIds.
    if (!ParseGlyphIndex(idToken->Value(), entry->VoltGlyphId))
        Errors().RaiseExpectError(*idToken, QStringLiteral("Glyph ID"));
    entry->Glyph = GlyphByName(entry->VoltName);
    if (fWalker.NextIfKeyword(kwUnicode)) {
        TVOLTToken *token = NextExpectData();
        bool ok = false;
        // Decimal, unlike the list form below: 65 here means the same as "U+0041" there.
        entry->VoltUnicode = token->Value().toInt(&ok);
        if (!ok)
            Errors().RaiseExpectError(*token, QStringLiteral("Unicode Index"));
    } else if (fWalker.NextIfKeyword(kwUnicodeValues)) {
        // The first of the listed code points stands for the glyph.
        TVOLTToken *token = NextExpectText();
        if (!FirstCodePoint(token->Value(), entry->VoltUnicode))
            Errors().RaiseExpectError(*token, QStringLiteral("Unicode Index"));
    }
    if (fWalker.NextIfKeyword(kwType)) {
        fWalker.NextExpectKeyword();
        switch (CurrentToken()->Keyword()) {
        case kwBase: entry->VoltType = gotBase; break;
        case kwMark: entry->VoltType = gotMark; break;
        case kwLigature: entry->VoltType = gotLigature; break;
        case kwComponent: entry->VoltType = gotComponent; break;
        default: Errors().RaiseUnExpectError(*CurrentToken());
        }
    }
    if (fWalker.NextIfKeyword(kwComponents)) {
        // The count is read for every type so that END_GLYPH comes next, but only a ligature keeps
        // it; other types stay at 0.
        const bool ligature = entry->IsLigatureGlyph();
        if (!ligature)
            Errors().RaiseWarning(CurrentToken(),
                                  QStringLiteral("Declared glyph is not of type 'LIGATURE', ignoring components"));
        TVOLTToken *token = NextExpectData();
        bool ok = false;
        const int count = token->Value().toInt(&ok);
        if (!ok)
            Errors().RaiseExpectError(*token, QStringLiteral("Component Count"));
        if (ligature)
            entry->Components = count;
    }
    fWalker.NextExpectKeyword(kwEndGlyph);
}

void TVOLTParser::ApplyLinkerData()
{
    // Without a receiver the caller has no use for the glyph data.
    if (!fGlyphUpdates)
        return;
    const bool names = fVOLTOptions.Contains(vpoCopyGlyphNames);
    for (int i = 0; i < fLinkerData.Count(); ++i) {
        const TVOLTLinkerEntry *entry = fLinkerData.Items(i);
        // Definitions that met no font glyph are left out, as there is nothing to write to.
        if (entry->Glyph >= 0)
            fGlyphUpdates->push_back({entry->Glyph, names ? entry->VoltName : QString(), entry->VoltType,
                                      entry->Components});
    }
}

// --- items --------------------------------------------------------------

bool TVOLTParser::ReadItem(TGlyphClass *&aClass, bool aMemberMode)
{
    // A null class together with a true result means an item was read but its glyph was not found,
    // so the caller goes on with the list.
    aClass = nullptr;
    // In a member list a nested ENUM only brackets members of the list.
    if (aMemberMode && fWalker.NextIfKeyword(kwEnum))
        ++fEnumLevel;
    if (fWalker.NextIfKeyword(kwGlyph)) {
        const int glyph = GlyphByName(NextExpectText()->Value());
        if (glyph >= 0)
            aClass = FeatureSet()->GlyphClasses().ForceByGlyphId(glyph);
    } else if (fWalker.NextIfKeyword(kwGroup)) {
        aClass = ReadGroupReference();
    } else if (fWalker.NextIfKeyword(kwRange)) {
        aClass = ReadRangeClass();
    } else if (fWalker.NextIfKeyword(kwEnum)) {
        aClass = ReadEnumClass();
    } else {
        return false;
    }
    // Closes only the brackets counted above. In ENUM a ENUM b END_ENUM c END_ENUM the level goes
    // to 1 before b and back to 0 after it; the last END_ENUM meets level 0 and is left to the
    // caller.
    while (aMemberMode && fEnumLevel > 0 && fWalker.NextIfKeyword(kwEndEnum))
        --fEnumLevel;
    return true;
}

void TVOLTParser::ReadItems(TGlyphClassReferenceList &aList)
{
    TGlyphClass *glyphClass = nullptr;
    // Outside member mode an ENUM is not dissolved into the list but arrives as one class of its
    // own.
    while (ReadItem(glyphClass, false))
        if (glyphClass)
            aList.Add(glyphClass);
}

TGlyphClass *TVOLTParser::FindGroup(const QString &aName) const
{
    const TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *found = fVOLTOptions.Contains(vpoCaseSensitive) ? classes.GetClassByName(aName)
                                                                  : classes.GetClassByNameCI(aName);
    // Classes of single glyphs share the list with groups, so a name that hits one of them counts
    // as no group.
    return found && found->IsSingleClass() ? nullptr : found;
}

void TVOLTParser::MarkReferenced(TGlyphClass *aClass, const TVOLTToken *aToken) const
{
    // Only the first reference is kept, so messages point at the earliest use.
    if (TCompilerData<TVOLTToken> *data = FindCompilerData(aClass); data && !data->RefToken())
        data->SetRefToken(aToken);
}

TGlyphClass *TVOLTParser::ReadGroupReference()
{
    TVOLTToken *nameToken = NextExpectText();
    const QString name = nameToken->Value();
    TGlyphClass *found = FindGroup(name);
    // Class0 belongs to the class list itself and cannot stand for a group of the project.
    if (found && found == FeatureSet()->GlyphClasses().Class0())
        Errors().RaiseSyntaxError(nameToken, QStringLiteral("Class0 reference not allowed here"));
    if (found) {
        MarkReferenced(found, nameToken);
        return found;
    }
    // Used before its DEF_GROUP, which declares it later.
    TGlyphClass *group = FeatureSet()->GlyphClasses().Add(std::make_unique<TGlyphClass>(FeatureSet(), gcsFont));
    // The group exists from here on without a declaration. ParseGroupDefinition finds it by this
    // name and fills the same object, so pointers handed out earlier see its members; if that
    // never happens, CheckGroupClasses reports it.
    group->SetName(name);
    Reference(group, nameToken);
    return group;
}

TGlyphClass *TVOLTParser::ReadEnumClass()
{
    TVOLTToken *enumToken = CurrentToken();
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *enumClass = classes.Add(std::make_unique<TGlyphClass>(FeatureSet(), gcsFont));
    classes.CreateUniqueAutoClassName(*enumClass, QStringLiteral("Enum"));
    // With both tokens set, CheckGroupClasses treats the enum as neither unreferenced nor
    // undeclared.
    Declare(enumClass, enumToken)->SetRefToken(enumToken);
    TGlyphClass *member = nullptr;
    while (ReadItem(member, true)) {
        if (!member)
            continue;
        // Compares members as classes; a glyph that repeats inside two different members is found
        // by FlattenClass.
        if (enumClass->SubClasses().Contains(member))
            Errors().RaiseWarning(CurrentToken(), QStringLiteral("Duplicate glyph in enum \"%s\""),
                                  {member->DisplayName()});
        else
            enumClass->SubClasses().Add(member);
    }
    fWalker.NextExpectKeyword(kwEndEnum);
    // Flattened here because an ENUM inside a lookup is read after FlattenClasses has already run
    // for that block.
    QList<const TGlyphClass *> open;
    FlattenClass(*enumClass, open);
    return enumClass;
}

TGlyphClass *TVOLTParser::ReadRangeClass()
{
    TVOLTToken *fromToken = NextExpectText();
    fWalker.NextExpectKeyword(kwTo);
    TVOLTToken *toToken = NextExpectText();
    TVOLTLinkerReferenceList entries;
    // The range follows the definitions' IDs: with a at 3, b at 9 and c at 5, a TO c holds a and c
    // but not b.
    if (!fLinkerData.GetRange(fromToken->Value(), toToken->Value(), entries))
        Errors().RaiseSyntaxError(fromToken, QStringLiteral("Range is invalid"));
    auto range = std::make_unique<TGlyphClass>(FeatureSet(), gcsUser);
    for (const TVOLTLinkerEntry *entry : entries)
        if (const int glyph = GlyphByName(entry->VoltName); glyph >= 0)
            range->AddGlyphByID(glyph);
    // Happens when the range is valid in the project but none of its glyphs was found in the font.
    if (range->GlyphCount() == 0)
        Errors().RaiseSyntaxError(toToken, QStringLiteral("Range is empty"));
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *result = nullptr;
    // range has been moved from and must not be used below. On false the class in result keeps the
    // name and tokens it has; only otherwise is it declared and named here.
    if (!classes.ForceByClass(std::move(range), result))
        return result;
    Declare(result, fromToken)->SetRefToken(toToken);
    classes.CreateUniqueAutoClassName(
        *result, Format(QStringLiteral("Range_%s_to_%s"), {fromToken->Value(), toToken->Value()}));
    return result;
}

// --- groups -------------------------------------------------------------

void TVOLTParser::ParseGroupDefinitions()
{
    do
        ParseGroupDefinition();
    while (fWalker.NextIfKeyword(kwDefGroup));
}

void TVOLTParser::ParseGroupDefinition()
{
    TVOLTToken *nameToken = NextExpectText();
    const QString name = nameToken->Value();
    // A group without ENUM makes no class and records no declaration, so a reference to its name
    // is still reported as undeclared at the end.
    if (!fWalker.NextIfKeyword(kwEnum)) {
        Errors().RaiseWarning(nameToken, QStringLiteral("Empty group declaration"));
        fWalker.NextExpectKeyword(kwEndGroup);
        return;
    }
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *group = FindGroup(name);
    // The class list's own class0 is never a group; the renaming after the
    // checks gives a group of that name another name.
    if (group == classes.Class0())
        group = nullptr;
    if (group) {
        // A class without a declaration token was made by an earlier reference and is completed
        // now. Unless vpoCaseSensitive is set, "Caps" and "CAPS" are one group, and declaring both
        // is an error.
        TCompilerData<TVOLTToken> *data = CompilerData(group);
        if (data->DeclToken())
            Errors().RaiseSyntaxError(nameToken, QStringLiteral("Group \"%s\" already declared."), {name});
        data->SetDeclToken(nameToken);
    } else {
        group = classes.Add(std::make_unique<TGlyphClass>(FeatureSet(), gcsUser));
        group->SetName(name);
        Declare(group, nameToken);
    }
    TGlyphClass *member = nullptr;
    // Only subclasses are recorded, not glyphs, since a member may be a group that is defined
    // later. The group is in the class list already, so it can even name itself.
    while (ReadItem(member, true))
        if (member)
            group->SubClasses().Add(member);
    fWalker.NextExpectKeyword(kwEndEnum);
    fWalker.NextExpectKeyword(kwEndGroup);
}

void TVOLTParser::FlattenClass(TGlyphClass &aClass, QList<const TGlyphClass *> &aOpen)
{
    // Single glyphs, ranges and classes flattened before end here, which also stops the recursion.
    if (aClass.SubClasses().IsEmpty())
        return;
    // A group that contains itself, directly or through others, adds
    // nothing of itself: its glyphs are what is being collected.
    aOpen.append(&aClass);
    for (int i = 0; i < aClass.SubClasses().Count(); ++i) {
        // Depth first: for A = {x, B} and B = {y, z}, B is turned into glyphs before A takes them
        // over, so A ends with x, y and z. aOpen holds the path from the outermost class down to
        // this one.
        TGlyphClass *member = aClass.SubClasses().Items(i);
        if (aOpen.contains(member))
            continue;
        FlattenClass(*member, aOpen);
        aClass.AddByClass(*member);
    }
    aOpen.removeLast();
    // Marks the class as done; with its subclasses kept, the next pass would add the same glyphs
    // again.
    aClass.SubClasses().Clear();
    QString repeated;
    if (aClass.GetIsUnique(&repeated))
        return;
    // Not every class comes with compiler data, so the warning may have to go out without a
    // position.
    const TCompilerData<TVOLTToken> *data = FindCompilerData(&aClass);
    Errors().RaiseWarning(data ? data->DeclToken() : nullptr, QStringLiteral("Duplicate glyph in class: ") + repeated);
    aClass.RemoveDupes();
}

void TVOLTParser::FlattenClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    QList<const TGlyphClass *> open;
    for (int i = 0; i < classes.Count(); ++i)
        if (!classes[i]->IsSingleClass())
            FlattenClass(*classes[i], open);
}

void TVOLTParser::CheckGroupClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = 0; i < classes.Count(); ++i) {
        TGlyphClass *glyphClass = classes[i];
        const TCompilerData<TVOLTToken> *data = FindCompilerData(glyphClass);
        // Classes without compiler data were not named by the project's text and have no token to
        // report at.
        if (glyphClass->IsSingleClass() || !data)
            continue;
        // A declaration alone is harmless and earns a hint, while a reference alone leaves a class
        // without content and is an error.
        if (!data->RefToken())
            Errors().RaiseHint(data->DeclToken(), QStringLiteral("Unreferenced class \"%s\""), {glyphClass->Name()});
        if (!data->DeclToken())
            Errors().RaiseSyntaxError(data->RefToken(), QStringLiteral("Undeclared class \"%s\""), {glyphClass->Name()});
        QString repeated;
        if (data->RefToken() && !glyphClass->GetIsUnique(&repeated))
            Errors().RaiseSyntaxError(data->RefToken(),
                                      QStringLiteral("Class \"%s\" does not contain unique glyphs, duplicates are not "
                                                     "allowed: \"%s\""),
                                      {glyphClass->Name(), repeated});
    }
}

void TVOLTParser::CheckClasses()
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = 0; i < classes.Count(); ++i) {
        TGlyphClass *glyphClass = classes[i];
        // Letter case is ignored here even under vpoCaseSensitive, so "Class0" is renamed as well.
        if (glyphClass->IsSingleClass() || glyphClass->Name().compare(QLatin1String("class0"), Qt::CaseInsensitive) != 0)
            continue;
        // Cleared first, so the automatic name is given to a nameless class, as it is for enums
        // and ranges.
        glyphClass->SetName(QString());
        classes.CreateUniqueAutoClassName(*glyphClass, QStringLiteral("class"));
    }
}

} // namespace vt
