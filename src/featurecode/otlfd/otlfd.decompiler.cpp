#include "featurecode/otlfd/otlfd.decompiler.h"

#include "featurecode/otlfd/otlfd.tokenizer.h"

#include "document/utils.loop.h"
#include "layout/ContextLookup.h"
#include "layout/FeatureParams.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// The index is the bit number in the lookup flags, so the order must not change: entry 0 belongs
// to 0x0001 and entry 3 to 0x0008.
const char *const kLookupFlagNames[] = {"RightToLeft", "IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks"};

// Value format bits of a ValueRecord.
constexpr quint16 kXPlacement = 0x0001;
constexpr quint16 kYPlacement = 0x0002;
// The horizontal advance, bit 0x0004, needs no constant because ValueText writes that number in
// every form.
constexpr quint16 kYAdvance = 0x0008;

// Inner quotes are doubled before the outer pair is added, as the outer pair would otherwise be
// doubled too: a"b becomes "a""b".
QString Quoted(const QString &aName)
{
    QString text = aName;
    text.replace(u'"', QStringLiteral("\"\""));
    return u'"' + text + u'"';
}

// The number in a feature tag's last two characters when its first two are
// aPrefix, else -1.
int TagNumber(quint32 aTag, const char *aPrefix)
{
    const QString text = TagSignatureToString(aTag);
    // A tag with another prefix, or one whose rest is not a number, gives -1. That lies outside
    // the ranges tested in WriteFeatures, so such a tag needs no test of its own there. The tag
    // ss07 gives 7 for the prefix ss and -1 for cv.
    if (!text.startsWith(QLatin1String(aPrefix)))
        return -1;
    bool ok = false;
    const int number = text.mid(2).toInt(&ok);
    return ok ? number : -1;
}

} // namespace

TOTLFDDecompiler::TOTLFDDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName,
                                   const QString &aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright)
{
    // Set in the body, after the base constructor has run, so that these values replace whatever
    // the base chose.
    fIndentChar = u' ';
    fIndentSize = 2;
}

QString TOTLFDDecompiler::QuoteName(const QString &aName)
{
    // Both tests are needed: a word such as lookup is a well-formed identifier, yet unquoted it
    // would be read back as a keyword.
    return IsValidOTLFDName(aName) && !IsOTLFDKeyword(aName) ? aName : Quoted(aName);
}

QString TOTLFDDecompiler::GlyphName(int aGlyph) const { return QuoteName(fFeatureSet->Font()->GlyphName(aGlyph)); }

// After "@" the compiler reads any identifier, keywords included, so a
// class name needs quotes only for its characters; a glyph named like a
// keyword would be read as the keyword and is quoted.
QString TOTLFDDecompiler::ClassReference(const TGlyphClass &aClass) const
{
    // A single-glyph class is written as its glyph, because WriteClasses declares no such class
    // and an @ reference to it would have no target.
    if (aClass.IsSingleClass())
        return GlyphName(aClass.GetPrimaryGlyphIndex());
    return u'@' + (IsValidOTLFDName(aClass.Name()) ? aClass.Name() : Quoted(aClass.Name()));
}

QString TOTLFDDecompiler::ValueText(const TGPOSValueLayers &aLayers, quint16 aFormat)
{
    // Without a default master layer a default-constructed value stands in, so the statement still
    // carries the full count of numbers its form requires.
    const auto *layer = aLayers.DefaultMaster();
    const TOTGPOSValue empty;
    const TOTGPOSValue &value = layer ? layer->Value() : empty;
    // The format decides how many numbers are written, longest form first. Format 0x0005 has a
    // placement bit and gives four numbers, 0x000C gives two, and 0x0004 or 0 gives one. Callers
    // pass the format of the whole subtable, so its items share one form even where a single value
    // is zero.
    if (aFormat & (kXPlacement | kYPlacement))
        return QStringLiteral("<%1 %2 %3 %4>")
            .arg(value.XPlacement())
            .arg(value.YPlacement())
            .arg(value.XAdvance())
            .arg(value.YAdvance());
    if (aFormat & kYAdvance)
        return QStringLiteral("<%1 %2>").arg(value.XAdvance()).arg(value.YAdvance());
    return QStringLiteral("<%1>").arg(value.XAdvance());
}

QString TOTLFDDecompiler::AnchorText(const TVarAnchorSet *aSet, int aComponent) const
{
    const auto *layer = aSet ? aSet->AnchorsLayers().DefaultMaster() : nullptr;
    TOTGPOSAnchor *anchor = nullptr;
    // NULL covers three cases: no anchor set, no default master layer, and no valid anchor for
    // this component. The layer test must come first, since it keeps the second half from going
    // through a null pointer; ValidAnchor then fills in the anchor used below.
    if (!layer || !layer->Anchors().ValidAnchor(aComponent, anchor))
        return QStringLiteral("NULL");
    return QStringLiteral("%1 %2").arg(anchor->XCoord()).arg(anchor->YCoord());
}

void TOTLFDDecompiler::OpenBlock(const QString &aText)
{
    // The header goes out at the outer level, and only what follows is indented.
    WriteLine(aText + QStringLiteral(" {"));
    IncIndent();
}

void TOTLFDDecompiler::CloseBlock()
{
    // The indent goes back before the brace is written, so that the brace lines up with the header
    // from OpenBlock.
    DecIndent();
    WriteLine(QStringLiteral("}"));
}

// --- The whole set ---

void TOTLFDDecompiler::DecompileSet()
{
    // Scripts name features, and features name lookups and parameters, before those blocks appear.
    // The parser allows this by creating placeholders for unknown names. Classes have no such
    // placeholder in their declaration, so they come before the lookups that use them.
    WriteScripts();
    WriteClasses();
    WriteFeatures();
    WriteFeatureParams();
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    for (int i = 0; i < lookups.Count(); ++i)
        WalkLookup(lookups[i]);
}

void TOTLFDDecompiler::WriteScripts()
{
    TOpenTypeFeatureScriptList &scripts = fFeatureSet->Scripts();
    for (int s = 0; s < scripts.Count(); ++s) {
        TOpenTypeFeatureScript *script = scripts[s];
        OpenBlock(QStringLiteral("script ") + QuoteName(TagSignatureToString(script->Tag())));
        const auto writeFeatures = [this](const TOpenTypeFeatureLanguage &aLanguage) {
            for (int f = 0; f < aLanguage.Features().Count(); ++f)
                WriteLine(QStringLiteral("feature ") + QuoteName(aLanguage.Features()[f]->Name()) + u';');
        };
        // The default language has no block of its own; its features stand directly in the script
        // block. They must precede the language blocks, because ParseScript rejects a feature
        // reference once a language has been added.
        if (script->DefaultLanguage())
            writeFeatures(*script->DefaultLanguage());
        for (int l = 0; l < script->Languages().Count(); ++l) {
            TOpenTypeFeatureLanguage *language = script->Languages()[l];
            // Tags are padded with spaces to four characters; the padding is dropped here, so "ROM
            // " is written as ROM.
            OpenBlock(QStringLiteral("language ") + TagSignatureToString(language->Tag()).trimmed());
            writeFeatures(*language);
            CloseBlock();
        }
        CloseBlock();
        RequestEmptyLine();
    }
}

void TOTLFDDecompiler::WriteClasses()
{
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    const auto name = [this](int aGlyph) { return fFeatureSet->Font()->GlyphName(aGlyph); };
    bool written = false;
    for (int c = 0; c < classes.Count(); ++c) {
        const TGlyphClass &glyphClass = *classes[c];
        if (glyphClass.IsSingleClass())
            continue;
        // The helper gets the plain glyph names and, separately, the written form with its quotes.
        const QStringList members =
            GlyphClassMembersWithRanges(glyphClass, name, [this](int aGlyph) { return GlyphName(aGlyph); });
        WriteLine(QStringLiteral("class @%1 [%2];").arg(QuoteName(glyphClass.Name()), members.join(u' ')));
        written = true;
    }
    if (written)
        RequestEmptyLine();
}

void TOTLFDDecompiler::WriteFeatures()
{
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    TFeatureParams &params = fFeatureSet->FeatureParams();
    for (int f = 0; f < features.Count(); ++f) {
        TOpenTypeFeature *feature = features[f];
        const QString tag = TagSignatureToString(feature->Tag());
        OpenBlock(QStringLiteral("feature ") + QuoteName(feature->Name()) + u' ' + tag.trimmed());
        // A parameter reference is written only under the conditions by which WriteFeatureParams
        // writes the block, so a reference does not go out without its target. Stylistic sets are
        // asked by number, character variants by zero-based index: ss07 asks for set 7, cv05 for
        // index 4.
        const int set = TagNumber(feature->Tag(), "ss");
        const int variant = TagNumber(feature->Tag(), "cv");
        if ((set >= 1 && set <= 20 && params.StylisticSets.IncludesStylisticSet(set)) ||
            (variant >= 1 && variant <= 99 && params.CharacterVariants.IncludesCharacterVariant(variant - 1)) ||
            (tag == QLatin1String("size") && params.OpticalSize.IncludesContent()))
            WriteLine(QStringLiteral("params FeatureParams_") + tag + u';');
        // Lookups are listed in the feature's own order, and the parser appends them in the order
        // it reads them.
        for (int l = 0; l < feature->Lookups().Count(); ++l)
            WriteLine(QStringLiteral("lookup ") + QuoteName(feature->Lookups()[l]->Name()) + u';');
        CloseBlock();
        RequestEmptyLine();
    }
}

void TOTLFDDecompiler::WriteNameLine(const TNameInfo &aName)
{
    // The NameID is not part of the line. For stylistic sets and character variants the enclosing
    // block carries it: the set number in the parameters' name, or the role in the label, tooltip,
    // sampletext or variant block.
    WriteLine(QStringLiteral("name %1 %2;").arg(aName.LanguageID).arg(QuoteName(aName.NameString)));
    WriteLanguageComment(aName.LanguageID);
}

void TOTLFDDecompiler::WriteFeatureParams()
{
    TFeatureParams &params = fFeatureSet->FeatureParams();
    const TFeatureParamOpticalSize &size = params.OpticalSize;
    if (size.IncludesContent()) {
        OpenBlock(QStringLiteral("params FeatureParams_size sizeparams"));
        WriteLine(QStringLiteral("designsize %1;").arg(size.DesignSize));
        WriteLine(QStringLiteral("subfamily %1;").arg(size.SubfamilyValue));
        WriteLine(QStringLiteral("range %1 %2;").arg(size.RangeStartAfter).arg(size.RangeEndAt));
        for (int i = 0; i < size.Names.Count(); ++i)
            WriteNameLine(*size.Names.Item(i));
        CloseBlock();
        RequestEmptyLine();
    }
    // One list holds the names of all stylistic sets, with the set number as NameID, so the list
    // is scanned once for each set and filtered by that number.
    const TNameInfoList &setNames = params.StylisticSets.Names;
    for (int set = 1; set <= 20; ++set) {
        if (!params.StylisticSets.IncludesStylisticSet(set))
            continue;
        // The number is padded to two digits, so set 7 gives FeatureParams_ss07, the same name
        // WriteFeatures builds from the tag.
        OpenBlock(QStringLiteral("params FeatureParams_ss%1 ssetparams").arg(set, 2, 10, QLatin1Char('0')));
        for (int i = 0; i < setNames.Count(); ++i)
            if (setNames.Item(i)->NameID == set)
                WriteNameLine(*setNames.Item(i));
        CloseBlock();
        RequestEmptyLine();
    }
    // Variants are numbered from 1 in tags and block names but from 0 in the parameters, hence the
    // shift by one here and in WriteCharacterVariant.
    for (int number = 1; number <= 99; ++number)
        if (params.CharacterVariants.IncludesCharacterVariant(number - 1))
            WriteCharacterVariant(number);
}

// Roles 1 to 3 are the label, the tooltip and the sample text; 100 on label
// the parameters, whose positions a skipped one would shift: placeholders
// keep them.
void TOTLFDDecompiler::WriteCharacterVariant(int aNumber)
{
    TCharacterVariant &variant = fFeatureSet->FeatureParams().CharacterVariants.Items[size_t(aNumber - 1)];
    // This reorders the variant's own list. The loop below opens a new block whenever the NameID
    // changes, so names of one role must stand together. If they were scattered, a parameter would
    // be split over several variant blocks, and the parser would count each as a new parameter.
    variant.Names.SortByNameId();
    OpenBlock(QStringLiteral("params FeatureParams_cv%1 cvarparams").arg(aNumber, 2, 10, QLatin1Char('0')));
    // The value -1 means that no role block is open yet; the closing tests before a new role and
    // after the loop depend on it.
    int role = -1;
    for (int i = 0; i < variant.Names.Count(); ++i) {
        const TNameInfo &name = *variant.Names.Item(i);
        if (name.NameID != role) {
            if (role != -1)
                CloseBlock();
            // With NameIDs 100 and 103, the jump to 103 writes empty blocks for 101 and 102,
            // marked # 2 and # 3. If 102 is the first parameter, blocks for 100 and 101 are
            // written. The parser raises its counter for an empty block too, so 103 is read back
            // as 103.
            if (name.NameID > 100 && name.NameID != role + 1)
                for (int j = 100; j < name.NameID; ++j)
                    if (j > role)
                        WriteLine(QStringLiteral("variant {} # %1").arg(j - 99));
            role = name.NameID;
            OpenBlock(role == 1   ? QStringLiteral("label")
                      : role == 2 ? QStringLiteral("tooltip")
                      : role == 3 ? QStringLiteral("sampletext")
                                  : QStringLiteral("variant"));
        }
        WriteNameLine(name);
    }
    // Closes the block of the last role, which no later change of NameID would close.
    if (role != -1)
        CloseBlock();
    if (!variant.Characters.isEmpty()) {
        QStringList characters;
        // Characters are written as decimal code points, which ReadNumber takes without a prefix.
        for (quint32 character : variant.Characters)
            characters << QString::number(character);
        WriteLine(QStringLiteral("characters [") + characters.join(u' ') + QStringLiteral("];"));
    }
    CloseBlock();
    RequestEmptyLine();
}

// --- Lookup blocks ---

void TOTLFDDecompiler::DecompileLookupHeader(TAbstractFeatureSetLookup *aLookup)
{
    OpenBlock(QStringLiteral("lookup ") + QuoteName(aLookup->Name()));
    const quint16 flags = aLookup->Flags();
    const TGlyphClass *filter = aLookup->FilterClass();
    // The mask takes in the four named flags and the mark filtering bit 0x0010. With none of them
    // set and no filter class there is nothing to state, and the whole line is left out.
    if ((flags & 0x001F) == 0 && !filter)
        return;
    QString line = QStringLiteral("lookupflags");
    // Flags of 0x0009 have bits 0 and 3 set and give "lookupflags RightToLeft IgnoreMarks;".
    for (int bit = 0; bit < 4; ++bit)
        if (flags & (1 << bit))
            line += u' ' + QLatin1String(kLookupFlagNames[bit]);
    if (filter)
        line += QStringLiteral(" UseMarkFilteringSet ") + ClassReference(*filter);
    WriteLine(line + u';');
    RequestEmptyLine();
}

void TOTLFDDecompiler::DecompileLookupEnd(TAbstractFeatureSetLookup *)
{
    CloseBlock();
    RequestEmptyLine();
}

void TOTLFDDecompiler::DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aSub,
                                               int aIndex)
{
    fSubSyntaxAdded = fOptions.Contains(doIncludeSubtableSyntax) || aLookup->SubTables().Count() > 1 ||
                      (aIndex == 0 && aSub->Name() != QLatin1String("Subtable 1"));
    if (fSubSyntaxAdded)
        OpenBlock(QStringLiteral("subtable ") + QuoteName(aSub->Name()));
}

void TOTLFDDecompiler::DecompileSubTableEnd(TAbstractFeatureSetLookup *, TAbstractFeatureSetLookupSub *, int)
{
    if (fSubSyntaxAdded)
        CloseBlock();
}

// --- Positioning ---

void TOTLFDDecompiler::DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    // The cast is unchecked, here and in the methods below: each relies on being called only for
    // subtables of its own kind.
    auto *sub = static_cast<TGPOSSingleLookupSub *>(aSub);
    const quint16 format = sub->GetValueFormats();
    for (const auto &item : sub->Items())
        WriteLine(QStringLiteral("pos %1 %2;").arg(ClassReference(*item->GlyphClass()),
                                                    ValueText(item->Layers(), format)));
}

void TOTLFDDecompiler::DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSPairLookupSub *>(aSub);
    if (sub->PairPosFormat1())
        WriteLine(QStringLiteral("option PairPosFormat1;"));
    // The two sides have separate formats and may differ in form. A left advance of -40 with a
    // zero right value is written as <-40> <0>.
    const quint16 left = sub->GetValueFormatsLeft();
    const quint16 right = sub->GetValueFormatsRight();
    for (const auto &pair : sub->Items()) {
        // Invalid pairs are passed over before their classes are dereferenced.
        if (!pair->IsValid())
            continue;
        WriteLine(QStringLiteral("pos %1 %2 %3 %4;")
                      .arg(ClassReference(*pair->ClassFirst()), ClassReference(*pair->ClassSecond()),
                           ValueText(pair->LayersFirst(), left), ValueText(pair->LayersSecond(), right)));
    }
}

void TOTLFDDecompiler::DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSCursiveLookupSub *>(aSub);
    const TGlyphAnchors &anchors = fFeatureSet->Anchors();
    const TAnchorClass *anchorClass = sub->AnchorClass();
    // The Mark list supplies the entry side and the Base list the exit side, and the last argument
    // of FindAnchorSet selects the matching anchor. A glyph in both lists gets two statements,
    // with the entries written before the exits. A cursive anchor has no components, so index 0 is
    // used.
    for (int c = 0; c < sub->Mark().Count(); ++c)
        for (int glyph : sub->Mark()[c]->Glyphs())
            WriteLine(QStringLiteral("cursive %1 entry %2;")
                          .arg(GlyphName(glyph), AnchorText(anchors.FindAnchorSet(glyph, anchorClass, true), 0)));
    for (int c = 0; c < sub->Base().Count(); ++c)
        for (int glyph : sub->Base()[c]->Glyphs())
            WriteLine(QStringLiteral("cursive %1 exit %2;")
                          .arg(GlyphName(glyph), AnchorText(anchors.FindAnchorSet(glyph, anchorClass, false), 0)));
}

void TOTLFDDecompiler::DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(aSub);
    const int kind = sub->Parent()->LookupKind();
    const TGlyphAnchors &anchors = fFeatureSet->Anchors();
    for (int m = 0; m < sub->Mark().Count(); ++m) {
        TGlyphClass *marks = sub->Mark()[m];
        // Marks and bases are tied together by the anchor class, so a mark class without one has
        // no statements to write.
        TAnchorClass *anchorClass = sub->Pairs().FindAnchor(marks);
        if (!anchorClass)
            continue;
        WriteLine(QStringLiteral("anchor %1;").arg(QuoteName(anchorClass->Name())));
        for (int glyph : marks->Glyphs())
            WriteLine(QStringLiteral("mark %1 %2;")
                          .arg(GlyphName(glyph), AnchorText(anchors.FindAnchorSetMark(glyph, anchorClass), 0)));
        // A glyph may stand in several base classes, but its anchors depend only on the glyph and
        // the anchor class. The list therefore keeps each glyph once, in order of first
        // appearance, to prevent repeated statements.
        QList<int> bases;
        for (int b = 0; b < sub->Base().Count(); ++b)
            for (int glyph : sub->Base()[b]->Glyphs())
                if (!bases.contains(glyph))
                    bases << glyph;
        for (int glyph : bases) {
            const TVarAnchorSet *set = anchors.FindAnchorSetBase(glyph, anchorClass);
            // The lookup kind chooses the statement: 3 takes a base glyph, 4 takes a mark as the
            // base, and any other kind writes one line per component.
            if (kind == 3) {
                WriteLine(QStringLiteral("pos %1 mark %2;").arg(GlyphName(glyph), AnchorText(set, 0)));
            } else if (kind == 4) {
                WriteLine(QStringLiteral("pos mark %1 mark %2;").arg(GlyphName(glyph), AnchorText(set, 0)));
            } else {
                // Components count from 0 in the anchors and from 1 in the text, so two components
                // give index 1 and index 2. A glyph without components still gets a line with a
                // NULL anchor, which keeps it among the bases.
                const int components = set ? set->AnchorsLayers().MaxComponents() : 0;
                if (components == 0)
                    WriteLine(QStringLiteral("pos %1 index 1 mark NULL;").arg(GlyphName(glyph)));
                for (int c = 0; c < components; ++c)
                    WriteLine(QStringLiteral("pos %1 index %2 mark %3;")
                                  .arg(GlyphName(glyph))
                                  .arg(c + 1)
                                  .arg(AnchorText(set, c)));
            }
        }
    }
}

void TOTLFDDecompiler::DecompileChainContextPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TAbstractContextBaseLookupSub *>(aSub);
    // The words follow the order of the exclusion lists, as both are read with the same index.
    const char *const words[] = {"backtrack", "input", "lookahead"};
    const auto exclusions = sub->Exclusions();
    for (int i = 0; i < 3; ++i) {
        const TGlyphClassReferenceList &classes = *exclusions[size_t(i)];
        if (classes.Count() == 0)
            continue;
        QString line = QStringLiteral("include ") + QLatin1String(words[i]);
        for (int c = 0; c < classes.Count(); ++c)
            line += u' ' + ClassReference(*classes[c]);
        WriteLine(line + u';');
    }
    for (const auto &rule : sub->Rules()) {
        // A rule that applies no lookups exists to stop later rules from matching, and is written
        // as an ignore statement.
        QString line = rule->SubstTables().Count() == 0 ? QStringLiteral("ignore context") : QStringLiteral("context");
        if (rule->BackTrack().Count() > 0) {
            QStringList backtrack;
            // An OpenType backtrack sequence starts at the glyph nearest the input, so it is
            // walked from the end to appear in reading order: stored b0 b1 b2 becomes (b2 b1 b0).
            // The lookahead list already runs in reading order and is written as it stands.
            for (int i = rule->BackTrack().Count() - 1; i >= 0; --i)
                backtrack << ClassReference(*rule->BackTrack()[i]);
            line += QStringLiteral(" (") + backtrack.join(u' ') + u')';
        }
        for (int i = 0; i < rule->Input().Count(); ++i)
            line += u' ' + ClassReference(*rule->Input()[i]);
        if (rule->LookAhead().Count() > 0) {
            QStringList lookahead;
            for (int i = 0; i < rule->LookAhead().Count(); ++i)
                lookahead << ClassReference(*rule->LookAhead()[i]);
            line += QStringLiteral(" (") + lookahead.join(u' ') + u')';
        }
        WriteLine(line + u';');
        // These lines follow the context's semicolon and belong to it by position alone, so
        // nothing may be written between them and their context.
        for (const auto &table : rule->SubstTables())
            if (table->Table())
                WriteLine(QStringLiteral("sub %1 %2;").arg(table->Sequence()).arg(QuoteName(table->Table()->Name())));
    }
}

void TOTLFDDecompiler::DecompileChainContextSubst(TAbstractFeatureSetLookupSub *aSub, int aIndex)
{
    // Substitution contexts have the same rule structure and the same text as positioning
    // contexts, so a change to one method affects both.
    DecompileChainContextPos(aSub, aIndex);
}

// --- Substitution ---

void TOTLFDDecompiler::DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    // A reverse chaining subtable has a single rule instead of a list, and its sub lines carry no
    // position number, because such a lookup replaces one glyph at a time.
    const TContextRule &rule = static_cast<TGSUBRevChainingContextLookupSub *>(aSub)->Rule();
    QString line = QStringLiteral("reverse context");
    if (rule.BackTrack().Count() > 0) {
        QStringList backtrack;
        for (int i = rule.BackTrack().Count() - 1; i >= 0; --i)
            backtrack << ClassReference(*rule.BackTrack()[i]);
        line += QStringLiteral(" (") + backtrack.join(u' ') + u')';
    }
    if (rule.LookAhead().Count() > 0) {
        QStringList lookahead;
        for (int i = 0; i < rule.LookAhead().Count(); ++i)
            lookahead << ClassReference(*rule.LookAhead()[i]);
        line += QStringLiteral(" (") + lookahead.join(u' ') + u')';
    }
    WriteLine(line + u';');
    for (const auto &table : rule.SubstTables())
        if (table->Table())
            WriteLine(QStringLiteral("sub %1;").arg(QuoteName(table->Table()->Name())));
}

void TOTLFDDecompiler::DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0 || item->Output().Count() == 0)
            continue;
        QStringList outputs;
        for (int i = 0; i < item->Output().Count(); ++i)
            outputs << ClassReference(*item->Output()[i]);
        // An alternate substitution starts from one glyph, so only the first input is written,
        // with its choices in brackets: a -> [a.alt1 a.alt2].
        WriteLine(QStringLiteral("sub %1 -> [%2];").arg(ClassReference(*item->Input()[0]), outputs.join(u' ')));
    }
}

void TOTLFDDecompiler::DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    // One form serves single, multiple and ligature substitutions, since both sides may hold
    // several glyphs, as in "sub f i -> f_i;".
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0)
            continue;
        QString line = QStringLiteral("sub");
        for (int i = 0; i < item->Input().Count(); ++i)
            line += u' ' + ClassReference(*item->Input()[i]);
        line += QStringLiteral(" ->");
        for (int i = 0; i < item->Output().Count(); ++i)
            line += u' ' + ClassReference(*item->Output()[i]);
        // An empty output means that the input is removed. The parser's GlyphByName knows this
        // reserved name and returns no glyph for it without reporting an error.
        if (item->Output().Count() == 0)
            line += QStringLiteral(" \"<delete>\"");
        WriteLine(line + u';');
    }
}

} // namespace vt
