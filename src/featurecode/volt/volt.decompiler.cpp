/*
 * Writes an OpenType feature set as VOLT project text: glyphs, scripts with their features,
 * groups, lookups and anchors, in that order. Each subtable becomes a lookup of its own, and
 * WalkContextual splits contextual lookups further. Features name lookups before these are
 * written, so the same naming code serves both places. Quote and ValueRecord note what VOLT cannot
 * express in fBadNames and fNotes, and Emit turns those into refusals. While a contextual rule
 * writes the lookup it applies, fInlineInput limits the substitutions written.
 */
#include "featurecode/volt/volt.decompiler.h"

#include "document/FontContainer.h"
#include "layout/AnchorClasses.h"
#include "layout/ContextLookup.h"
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
#include "model/vocabulary/OpenTypeTags.h"

#include <QSet>

#include <algorithm>

namespace vt {

namespace {

constexpr quint16 kRightToLeft = 0x0001;
constexpr quint16 kIgnoreBaseGlyphs = 0x0002;
constexpr quint16 kIgnoreMarks = 0x0008;

// These have to equal the numbers LookupKind() returns, since the static casts below rely on them.
// Their order counts too: Reaches does not look at the items of kinds above kLigatureKind.
constexpr int kPairKind = 2;
constexpr int kContextPosKind = 5;
constexpr int kSingleSubstKind = 11;
constexpr int kLigatureKind = 14;
constexpr int kContextSubstKind = 15;
constexpr int kReverseKind = 17;

const QString kNoYAdvance = QStringLiteral("Bummer; no support for YAdvance");

bool IsContextual(const TAbstractFeatureSetLookup &aLookup)
{
    return aLookup.LookupKind() == kContextPosKind || aLookup.LookupKind() == kContextSubstKind;
}

bool AppliesLookups(const TAbstractFeatureSetLookup &aLookup)
{
    return IsContextual(aLookup) || aLookup.LookupKind() == kReverseKind;
}

// The rules of a contextual or reverse chaining subtable.
QList<const TContextRule *> RulesOf(TAbstractFeatureSetLookupSub *aSub, int aKind)
{
    // The list holds plain pointers into the subtable, which keeps owning the rules, so use it
    // only while the subtable stays unchanged. aKind must be the kind of the lookup aSub belongs
    // to, as both casts are unchecked.
    QList<const TContextRule *> rules;
    if (aKind == kReverseKind) {
        rules << &static_cast<TGSUBRevChainingContextLookupSub *>(aSub)->Rule();
        return rules;
    }
    for (const auto &rule : static_cast<TAbstractContextBaseLookupSub *>(aSub)->Rules())
        rules << rule.get();
    return rules;
}

QString OpenText(const TAbstractFeatureSetLookup &aLookup)
{
    return aLookup.IsGPOS() ? QStringLiteral("AS_POSITION") : QStringLiteral("AS_SUBSTITUTION");
}

QString CloseText(const TAbstractFeatureSetLookup &aLookup)
{
    return aLookup.IsGPOS() ? QStringLiteral("END_POSITION") : QStringLiteral("END_SUBSTITUTION");
}

// A type outside these four, gotAuto included, adds nothing to the definition. Components are
// named only from two up: 3 gives " TYPE LIGATURE COMPONENTS 3", 1 gives " TYPE LIGATURE".
QString GlyphTypeText(TGlyphOpenTypeType aType, int aComponents)
{
    switch (aType) {
    case gotBase: return QStringLiteral(" TYPE BASE");
    case gotLigature:
        return QStringLiteral(" TYPE LIGATURE") +
               (aComponents > 1 ? QStringLiteral(" COMPONENTS %1").arg(aComponents) : QString());
    case gotMark: return QStringLiteral(" TYPE MARK");
    case gotComponent: return QStringLiteral(" TYPE COMPONENT");
    default: return QString();
    }
}

// Only the class the font gives the glyph: a type the program worked out
// would read back as the glyph's class, and a mark found by its use in a
// mark lookup would lose its advance.
TGlyphOpenTypeType ClassOfGlyph(const TLayoutFont &aFont, int aGlyph)
{
    const auto *font = dynamic_cast<const TFontContainer *>(&aFont);
    return font && font->ValidGlyphId(aGlyph) ? font->Items(aGlyph)->fOTType : gotAuto;
}

} // namespace

TVOLTDecompiler::TVOLTDecompiler(TOpenTypeFeatureSet *aFeatureSet, const QString &aFontName,
                                 const QString &aCopyright)
    : TAbstractOpenTypeDecompiler(aFeatureSet, aFontName, aCopyright)
{
    fIndentChar = u' ';
    fIndentSize = 2;
}

// VOLT has no escape for a quote inside a name: what carries such a name
// is left out and a refusal takes its place.
QString TVOLTDecompiler::Quote(const QString &aName)
{
    // Only records the name; the quoted text is returned all the same. The refusal comes with the
    // next Emit, so a call whose result is ignored is a way to have a name checked.
    if (aName.contains(u'"') && !fBadNames.contains(aName))
        fBadNames << aName;
    return u'"' + aName + u'"';
}

// A class that IsSingleClass reports is written as its glyph, since WriteGroups defines no group
// for it. The leading space lets callers append references one after another.
QString TVOLTDecompiler::Reference(const TGlyphClass &aClass)
{
    if (aClass.IsSingleClass())
        return QStringLiteral(" GLYPH ") + Quote(fFeatureSet->Font()->GlyphName(aClass.GetPrimaryGlyphIndex()));
    return QStringLiteral(" GROUP ") + Quote(aClass.Name());
}

// VOLT has no y advance: it is dropped and noted after the statement.
QString TVOLTDecompiler::ValueRecord(const TGPOSValueLayers &aLayers)
{
    // Only the default master's value is written. Zero fields are left out, so an advance of -40
    // alone gives " POS ADV -40 END_POS" and an all-zero value " POS END_POS".
    const auto *layer = aLayers.DefaultMaster();
    const TOTGPOSValue empty;
    const TOTGPOSValue &value = layer ? layer->Value() : empty;
    QString text = QStringLiteral(" POS");
    if (value.XAdvance() != 0)
        text += QStringLiteral(" ADV %1").arg(value.XAdvance());
    if (value.YAdvance() != 0 && !fNotes.contains(kNoYAdvance))
        fNotes << kNoYAdvance;
    if (value.XPlacement() != 0)
        text += QStringLiteral(" DX %1").arg(value.XPlacement());
    if (value.YPlacement() != 0)
        text += QStringLiteral(" DY %1").arg(value.YPlacement());
    return text + QStringLiteral(" END_POS");
}

// Writes one statement whole or not at all. The argument is built before the call, so names quoted
// in it are already in fBadNames when this tests it, and one bad name drops all the lines. Notes
// drop nothing and follow the lines. Both records are emptied at the end, as a leftover name would
// suppress the next statement.
void TVOLTDecompiler::Emit(const QStringList &aLines)
{
    if (fBadNames.isEmpty()) {
        for (const QString &line : aLines)
            WriteLine(line);
    }
    for (const QString &name : std::as_const(fBadNames))
        Refuse(QStringLiteral("Bummer; VOLT does not support the name ") + name);
    for (const QString &note : std::as_const(fNotes))
        Refuse(note);
    fBadNames.clear();
    fNotes.clear();
}

QString TVOLTDecompiler::Options(const TAbstractFeatureSetLookup &aLookup)
{
    const quint16 flags = aLookup.Flags();
    QString text = flags & kIgnoreBaseGlyphs ? QStringLiteral(" SKIP_BASE") : QStringLiteral(" PROCESS_BASE");
    // SKIP_MARKS wins over a mark filter class, and ALL is used when there is neither. Flags
    // 0x0009 on a lookup without reversal give " PROCESS_BASE SKIP_MARKS DIRECTION RTL".
    if (flags & kIgnoreMarks)
        text += QStringLiteral(" SKIP_MARKS");
    else if (aLookup.FilterClass())
        text += QStringLiteral(" PROCESS_MARKS MARK_GLYPH_SET ") + Quote(aLookup.FilterClass()->Name());
    else
        text += QStringLiteral(" PROCESS_MARKS ALL");
    text += flags & kRightToLeft ? QStringLiteral(" DIRECTION RTL") : QStringLiteral(" DIRECTION LTR");
    if (aLookup.LookupKind() == kReverseKind)
        text += QStringLiteral(" REVERSAL");
    return text;
}

// Builds the name that both the DEF_LOOKUP line and the features' references use, so it must give
// the same text each time for the same subtable. With two unnamed subtables in a pair lookup
// "kern", index 1 gives "kern\2_PPF1" or "kern\2_PPF2"; a lone subtable gives "kern_PPF1" or
// "kern_PPF2".
QString TVOLTDecompiler::SubTableName(TAbstractFeatureSetLookup *aLookup, int aIndex)
{
    QString name = aLookup->Name();
    TFeatureSetLookupSubList &subTables = aLookup->SubTables();
    if (subTables.Count() > 1) {
        // A subtable named by an earlier VOLT import keeps its name.
        const QString subName = subTables[aIndex]->Name();
        // The backslash is added before the test, so for the lookup "kern" a subtable name
        // "kern\left" is kept and "kerning" is not.
        name += u'\\';
        name = subName.contains(name) ? subName : name + QString::number(aIndex + 1);
    }
    if (aLookup->LookupKind() == kPairKind) {
        auto *pairs = static_cast<TGPOSPairLookupSub *>(subTables[aIndex]);
        pairs->DetermineFormat();
        name += pairs->SaveFormat() == plsfClasses ? QStringLiteral("_PPF2") : QStringLiteral("_PPF1");
    }
    // VOLT joins every cursive lookup by the anchors "entry" and "exit"; a
    // subtable with anchors of its own names their class, as its anchors do.
    const auto *cursive = dynamic_cast<const TGPOSCursiveLookupSub *>(subTables[aIndex]);
    // The cast gives null for other kinds, which therefore get no suffix. WriteAnchors forms its
    // names with the same underscore and class name; change both together.
    if (cursive && cursive->AnchorClass() != fFeatureSet->AnchorClasses().EntryExitClass())
        name += u'_' + cursive->AnchorClass()->Name();
    return name;
}

// Gives one name per subtable, or for a contextual lookup one per block that WalkContextual would
// open. A lookup without subtables has none, so features do not refer to it.
QStringList TVOLTDecompiler::VoltNames(TAbstractFeatureSetLookup *aLookup)
{
    if (IsContextual(*aLookup))
        return WalkContextual(aLookup, false);
    QStringList names;
    for (int i = 0; i < aLookup->SubTables().Count(); ++i)
        names << SubTableName(aLookup, i);
    return names;
}

// --- The whole set ---

void TVOLTDecompiler::DecompileSet()
{
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    // Names are saved by position before ForceUniqueCI may change them, so nothing may add, remove
    // or reorder classes until they are put back.
    fOrgClassNames.clear();
    for (int i = 0; i < classes.Count(); ++i)
        fOrgClassNames << classes[i]->Name();
    classes.ForceUniqueCI();
    // Puts the names back when the scope ends, also when one of the writers throws. Groups and
    // references are written in between, so both see the unique names.
    struct TRestore {
        TVOLTDecompiler &writer;
        ~TRestore()
        {
            TGlyphClassList &list = writer.fFeatureSet->GlyphClasses();
            for (int i = 0; i < list.Count() && i < writer.fOrgClassNames.size(); ++i)
                list[i]->SetName(writer.fOrgClassNames[i]);
        }
    } restore{*this};
    WriteGlyphs();
    WriteScripts();
    WriteGroups();
    WriteLookups();
    WriteAnchors();
    WriteLine(QStringLiteral("COMPILER_USEEXTENSIONLOOKUPS"));
    WriteLine(QStringLiteral("END"));
}

void TVOLTDecompiler::WriteGlyphs()
{
    const TLayoutFont &font = *fFeatureSet->Font();
    for (int g = 0; g < font.GlyphCount(); ++g) {
        QString line = QStringLiteral("DEF_GLYPH ") + Quote(font.GlyphName(g)) + QStringLiteral(" ID %1").arg(g);
        const QList<quint32> codePoints = font.GlyphCodePoints(g);
        if (codePoints.size() == 1) {
            line += QStringLiteral(" UNICODE %1").arg(codePoints[0]);
        } else if (codePoints.size() > 1) {
            // VOLT lists several code points as "U+" and hexadecimal; a
            // decimal list reads back nowhere.
            QStringList values;
            // Four digits are a minimum, not a limit: 0x41 becomes U+0041 and 0x1F600 becomes
            // U+1F600.
            for (quint32 codePoint : codePoints)
                values << QStringLiteral("U+") + QString::number(codePoint, 16).toUpper().rightJustified(4, u'0');
            line += QStringLiteral(" UNICODEVALUES \"") + values.join(u',') + u'"';
        }
        line += GlyphTypeText(ClassOfGlyph(font, g), font.LigaCompCountUsed(g)) + QStringLiteral(" END_GLYPH");
        Emit({line});
    }
    RequestEmptyLine();
}

void TVOLTDecompiler::WriteLanguageSystem(const QString &aName, const QString &aTag,
                                          const TOpenTypeFeatureLanguage &aLanguage)
{
    WriteLine(QStringLiteral("DEF_LANGSYS NAME ") + Quote(aName) + QStringLiteral(" TAG ") + Quote(aTag));
    for (int f = 0; f < aLanguage.Features().Count(); ++f) {
        TOpenTypeFeature *feature = aLanguage.Features()[f];
        // A feature's lookup list may name a lookup twice (fonts do, for
        // ccmp); VOLT refuses a second reference, and it adds nothing,
        // since a feature's lookups run once each in lookup list order.
        QString references;
        // Keyed by the written name, not the lookup, because one lookup can stand for several
        // names.
        QSet<QString> referenced;
        for (int l = 0; l < feature->Lookups().Count(); ++l)
            for (const QString &name : VoltNames(feature->Lookups()[l]))
                if (!referenced.contains(name)) {
                    referenced.insert(name);
                    references += QStringLiteral(" LOOKUP ") + Quote(name);
                }
        // Names quoted into references count here as well: a bad one drops the whole feature, in
        // step with WriteLookups, which leaves out a lookup with such a name.
        Emit({QStringLiteral("DEF_FEATURE NAME ") + Quote(feature->Name()) + QStringLiteral(" TAG ") +
                  Quote(TagSignatureToString(feature->Tag())),
              references, QStringLiteral("END_FEATURE")});
    }
    WriteLine(QStringLiteral("END_LANGSYS"));
}

void TVOLTDecompiler::WriteScripts()
{
    RequestEmptyLine();
    TOpenTypeFeatureScriptList &scripts = fFeatureSet->Scripts();
    for (int s = 0; s < scripts.Count(); ++s) {
        TOpenTypeFeatureScript *script = scripts[s];
        WriteLine(QStringLiteral("DEF_SCRIPT NAME ") + Quote(ScriptTagToDescription(script->Tag())) +
                  QStringLiteral(" TAG ") + Quote(TagSignatureToString(script->Tag())));
        if (script->DefaultLanguage())
            WriteLanguageSystem(QStringLiteral("Default"), QStringLiteral("dflt"), *script->DefaultLanguage());
        for (int l = 0; l < script->Languages().Count(); ++l) {
            TOpenTypeFeatureLanguage *language = script->Languages()[l];
            WriteLanguageSystem(LanguageTagToDescription(language->Tag()), TagSignatureToString(language->Tag()),
                                *language);
        }
        WriteLine(QStringLiteral("END_SCRIPT"));
    }
    RequestEmptyLine();
}

void TVOLTDecompiler::WriteGroups()
{
    RequestEmptyLine();
    TGlyphClassList &classes = fFeatureSet->GlyphClasses();
    for (int c = 0; c < classes.Count(); ++c) {
        const TGlyphClass &glyphClass = *classes[c];
        if (glyphClass.IsSingleClass())
            continue;
        QString members = QStringLiteral("  ENUM");
        for (int glyph : glyphClass.Glyphs())
            members += QStringLiteral(" GLYPH ") + Quote(fFeatureSet->Font()->GlyphName(glyph));
        // The group is one statement: a single bad member name drops it whole rather than leaving
        // a group with glyphs missing.
        Emit({QStringLiteral("DEF_GROUP ") + Quote(glyphClass.Name()), members + QStringLiteral(" END_ENUM"),
              QStringLiteral("END_GROUP")});
    }
    RequestEmptyLine();
}

// A lookup that contextual lookups apply and no feature uses is written
// inline where it is applied.
void TVOLTDecompiler::WriteLookups()
{
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    // The first loops gather what features use and what contextual rules apply; the last one
    // writes. A lookup in both sets is written on its own here, whether or not a rule also carries
    // it inline, and one in neither set is still written.
    QSet<const TAbstractFeatureSetLookup *> used;
    QSet<const TAbstractFeatureSetLookup *> applied;
    TOpenTypeFeatureList &features = fFeatureSet->Features();
    for (int f = 0; f < features.Count(); ++f)
        for (int l = 0; l < features[f]->Lookups().Count(); ++l)
            used << features[f]->Lookups()[l];
    for (int i = 0; i < lookups.Count(); ++i) {
        TAbstractFeatureSetLookup *lookup = lookups[i];
        if (!AppliesLookups(*lookup))
            continue;
        for (int s = 0; s < lookup->SubTables().Count(); ++s)
            for (const TContextRule *rule : RulesOf(lookup->SubTables()[s], lookup->LookupKind()))
                for (const auto &table : rule->SubstTables())
                    applied << table->Table();
    }
    for (int i = 0; i < lookups.Count(); ++i) {
        TAbstractFeatureSetLookup *lookup = lookups[i];
        if (!used.contains(lookup) && applied.contains(lookup))
            continue;
        if (lookup->Name().contains(u'"')) {
            // Called only to record the name, so that the empty Emit refuses it. Without this the
            // walk would put the bad name into a DEF_LOOKUP line, since that line goes out through
            // WriteLine before any check.
            Quote(lookup->Name());
            Emit({});
            continue;
        }
        WalkLookup(lookup);
    }
}

void TVOLTDecompiler::WriteAnchors()
{
    TGlyphAnchors &anchors = fFeatureSet->Anchors();
    anchors.SortEx();
    const TLayoutFont &font = *fFeatureSet->Font();
    for (const auto &container : anchors) {
        const int glyph = container->Glyph();
        if (!font.ValidGlyphId(glyph))
            continue;
        for (const auto &set : container->VarAnchorSetList()) {
            const TAnchorClass *anchorClass = set->AnchorClass();
            const auto *layer = set->AnchorsLayers().DefaultMaster();
            if (!anchorClass || !layer || !layer->Master()->IsDefault())
                continue;
            QString name;
            if (anchorClass->IsCursive())
                name = (set->Mark() ? QStringLiteral("entry") : QStringLiteral("exit")) +
                       (anchorClass == fFeatureSet->AnchorClasses().EntryExitClass() ? QString()
                                                                                    : u'_' + anchorClass->Name());
            else
                name = (set->Mark() ? QStringLiteral("MARK_") : QString()) + anchorClass->Name();
            const TOTGPOSAnchorList &list = layer->Anchors();
            // Components count from 1, so list index 0 becomes COMPONENT 1.
            for (int c = 0; c < list.Count(); ++c) {
                const TOTGPOSAnchor *anchor = list[c];
                QString line = QStringLiteral("DEF_ANCHOR ") + Quote(name) +
                               QStringLiteral(" ON %1 GLYPH %2 COMPONENT %3 AT POS")
                                   .arg(glyph)
                                   .arg(font.GlyphName(glyph))
                                   .arg(c + 1);
                // The glyph name goes into this line without quotes and has not passed through
                // Quote; this call records a bad one, so that the Emit below drops the line.
                if (font.GlyphName(glyph).contains(u'"'))
                    Quote(font.GlyphName(glyph));
                if (IsValidAnchor(anchor)) {
                    if (anchor->XCoord() != 0)
                        line += QStringLiteral(" DX %1").arg(anchor->XCoord());
                    if (anchor->YCoord() != 0)
                        line += QStringLiteral(" DY %1").arg(anchor->YCoord());
                }
                Emit({line + QStringLiteral(" END_POS END_ANCHOR")});
            }
        }
    }
}

// --- Lookups, one per subtable ---

void TVOLTDecompiler::DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *,
                                              int aIndex)
{
    WriteLine(QStringLiteral("DEF_LOOKUP ") + Quote(SubTableName(aLookup, aIndex)) + Options(*aLookup));
    // The heading is already out, so this empty Emit only reports bad names from the heading
    // itself. Left pending, they would drop the first statement of the body.
    Emit({});
    if (aLookup->LookupKind() != kReverseKind)
        WriteLine(OpenText(*aLookup));
}

void TVOLTDecompiler::DecompileSubTableEnd(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *, int)
{
    if (aLookup->LookupKind() != kReverseKind)
        WriteLine(CloseText(*aLookup));
}

void TVOLTDecompiler::DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    WriteLine(QStringLiteral("ADJUST_SINGLE"));
    // One Emit per item, so a bad name costs only its own item and a y advance is noted right
    // after the item that has it.
    for (const auto &item : static_cast<TGPOSSingleLookupSub *>(aSub)->Items())
        Emit({Reference(*item->GlyphClass()) + QStringLiteral(" BY") + ValueRecord(item->Layers())});
    WriteLine(QStringLiteral("END_ADJUST"));
}

// Lists the distinct classes once and lets each pair refer to them by position from 1. Pairs
// (A,V), (A,W), (T,V) give FIRST A, T and SECOND V, W with the rows 1 1, 1 2 and 2 1. Classes are
// told apart by pointer, so two objects with the same glyphs stay two entries.
void TVOLTDecompiler::DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    QList<const TGlyphClass *> firsts;
    QList<const TGlyphClass *> seconds;
    QStringList pairs;
    for (const auto &pair : static_cast<TGPOSPairLookupSub *>(aSub)->Items()) {
        if (!pair->IsValid())
            continue;
        if (!firsts.contains(pair->ClassFirst()))
            firsts << pair->ClassFirst();
        if (!seconds.contains(pair->ClassSecond()))
            seconds << pair->ClassSecond();
        pairs << QStringLiteral(" %1 %2 BY")
                         .arg(firsts.indexOf(pair->ClassFirst()) + 1)
                         .arg(seconds.indexOf(pair->ClassSecond()) + 1) +
                     ValueRecord(pair->LayersFirst()) + ValueRecord(pair->LayersSecond());
    }
    QStringList lines{QStringLiteral("ADJUST_PAIR")};
    for (const TGlyphClass *first : std::as_const(firsts))
        lines << QStringLiteral(" FIRST") + Reference(*first);
    for (const TGlyphClass *second : std::as_const(seconds))
        lines << QStringLiteral(" SECOND") + Reference(*second);
    // One Emit for the whole block, because the rows depend on the numbering: dropping a single
    // FIRST or SECOND line would shift rows onto other classes.
    Emit(lines + pairs + QStringList{QStringLiteral("END_ADJUST")});
}

void TVOLTDecompiler::DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSCursiveLookupSub *>(aSub);
    QStringList lines{QStringLiteral("ATTACH_CURSIVE")};
    for (int c = 0; c < sub->Base().Count(); ++c)
        lines << QStringLiteral("EXIT") + Reference(*sub->Base()[c]);
    for (int c = 0; c < sub->Mark().Count(); ++c)
        lines << QStringLiteral("ENTER") + Reference(*sub->Mark()[c]);
    Emit(lines + QStringList{QStringLiteral("END_ATTACH")});
}

// Base classes share the ATTACH line, and each complete pair adds its mark class and anchor to the
// TO line. A pair lacking either class is passed over.
void TVOLTDecompiler::DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(aSub);
    QString bases = QStringLiteral("ATTACH");
    for (int c = 0; c < sub->Base().Count(); ++c)
        bases += Reference(*sub->Base()[c]);
    QString marks = QStringLiteral("TO");
    for (const auto &pair : sub->Pairs())
        if (pair->MarkClass() && pair->AnchorClass())
            marks += Reference(*pair->MarkClass()) + QStringLiteral(" AT ANCHOR ") + Quote(pair->AnchorClass()->Name());
    Emit({bases, marks, QStringLiteral("END_ATTACH")});
}

// VOLT reads a second SUB of the same input as an alternate: an item that
// repeats an earlier one is written once.
void TVOLTDecompiler::DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    // The key is input and output together, so the same input with another output is still written
    // and reads as an alternate.
    QSet<QString> written;
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0 || item->Output().Count() == 0 || !ReachedInline(*item))
            continue;
        QString input = QStringLiteral("SUB");
        for (int i = 0; i < item->Input().Count(); ++i)
            input += Reference(*item->Input()[i]);
        QString output = QStringLiteral("WITH");
        for (int i = 0; i < item->Output().Count(); ++i)
            output += Reference(*item->Output()[i]);
        if (written.contains(input + output))
            continue;
        written.insert(input + output);
        Emit({input, output, QStringLiteral("END_SUB")});
    }
}

// Repeats the input in a separate SUB block for each output, in output order: a with the
// alternates b and c gives SUB a WITH b, then SUB a WITH c.
void TVOLTDecompiler::DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0 || item->Output().Count() == 0 || !ReachedInline(*item))
            continue;
        QString input = QStringLiteral("SUB");
        for (int i = 0; i < item->Input().Count(); ++i)
            input += Reference(*item->Input()[i]);
        for (int i = 0; i < item->Output().Count(); ++i)
            Emit({input, QStringLiteral("WITH") + Reference(*item->Output()[i]), QStringLiteral("END_SUB")});
    }
}

void TVOLTDecompiler::WriteContext(const TContextRule &aRule, bool aException)
{
    if (aRule.BackTrack().Count() == 0 && aRule.LookAhead().Count() == 0)
        return;
    QStringList lines{aException ? QStringLiteral("EXCEPT_CONTEXT") : QStringLiteral("IN_CONTEXT")};
    // The backtrack is written from its last entry to its first. With entry 0 next to the input,
    // as OpenType orders it, the LEFT lines read in text order, like the RIGHT lines, which need
    // no reversal.
    for (int i = aRule.BackTrack().Count() - 1; i >= 0; --i)
        lines << QStringLiteral("LEFT") + Reference(*aRule.BackTrack()[i]);
    for (int i = 0; i < aRule.LookAhead().Count(); ++i)
        lines << QStringLiteral("RIGHT") + Reference(*aRule.LookAhead()[i]);
    Emit(lines + QStringList{QStringLiteral("END_CONTEXT")});
}

// The closing line is written even after a refusal, so that the text
// around the lookup still reads.
void TVOLTDecompiler::DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    const TContextRule &rule = static_cast<TGSUBRevChainingContextLookupSub *>(aSub)->Rule();
    WriteContext(rule, false);
    WriteLine(QStringLiteral("AS_SUBSTITUTION"));
    for (const auto &table : rule.SubstTables()) {
        TAbstractFeatureSetLookup *lookup = table->Table();
        if (!lookup)
            continue;
        // Stops at the first applied lookup that is not a single substitution; what was written
        // before it stays.
        if (lookup->LookupKind() != kSingleSubstKind) {
            Refuse(QStringLiteral("Reverse chaining context substitution requires a single substitution lookup"));
            break;
        }
        for (int s = 0; s < lookup->SubTables().Count(); ++s)
            DecompileSimpleSubst(lookup->SubTables()[s], s);
    }
    WriteLine(QStringLiteral("END_SUBSTITUTION"));
}

// --- Contextual lookups ---

bool TVOLTDecompiler::DecompileLookupDirect(TAbstractFeatureSetLookup *aLookup)
{
    // False means nothing was written here; true means the lookup is finished, heading and closing
    // lines included.
    if (!IsContextual(*aLookup))
        return false;
    WalkContextual(aLookup, true);
    return true;
}

// Picks the name of one block of a contextual lookup. The lookup's own name serves when it has a
// single rule that applies lookups, or, for an exception, when it has two rules in one subtable or
// one in each of two. Otherwise the subtable's name is tried, then a running number. That number
// moves fSubIndex, so both walks must call this for the same blocks in the same order.
QString TVOLTDecompiler::ContextualName(TAbstractFeatureSetLookup *aLookup, int aSubTable, const TContextRule &aRule)
{
    const QString own = aLookup->Name();
    TFeatureSetLookupSubList &subTables = aLookup->SubTables();
    const auto rulesIn = [&](int aIndex) {
        return static_cast<TAbstractContextBaseLookupSub *>(subTables[aIndex])->Rules().Count();
    };
    if (aRule.SubstTables().Count() == 0) {
        if ((subTables.Count() == 1 && rulesIn(0) == 2) ||
            (subTables.Count() == 2 && rulesIn(0) == 1 && rulesIn(1) == 1))
            return own;
    } else if (subTables.Count() == 1 && rulesIn(0) == 1) {
        return own;
    }
    const QString subName = subTables[aSubTable]->Name();
    const qsizetype length = subName.size();
    // Looks for an ending of "_" or "_" and one character, which is cut off: "calt\3_1" gives
    // "calt\3".
    qsizetype underscore = -1;
    if (length >= 2 && subName[length - 2] == u'_')
        underscore = length - 2;
    else if (length >= 1 && subName[length - 1] == u'_')
        underscore = length - 1;
    // The cut part counts only if it still begins with the lookup's own name. When lookup and
    // subtable are both called "ca_t", the cut leaves "ca", which fails, and the uncut name is
    // taken below.
    if (underscore >= 0) {
        const QString part = subName.left(underscore);
        if (part.size() >= own.size() && part.startsWith(own))
            return part;
    }
    if (subName.startsWith(own))
        return subName;
    return own + QStringLiteral("\\%1").arg(++fSubIndex);
}

QStringList TVOLTDecompiler::WalkContextual(TAbstractFeatureSetLookup *aLookup, bool aWrite)
{
    fSubIndex = 0;
    QStringList names;
    const TContextRule *previous = nullptr;
    for (int s = 0; s < aLookup->SubTables().Count(); ++s) {
        for (const TContextRule *rule : RulesOf(aLookup->SubTables()[s], aLookup->LookupKind())) {
            const bool exception = rule->SubstTables().Count() == 0;
            bool continues = false;
            // A rule without substitutions is an exception and shares a block with the next rule,
            // so that EXCEPT_CONTEXT and IN_CONTEXT stand under one DEF_LOOKUP. This works across
            // subtables and for several exceptions in a row, as long as each input matches the one
            // before. A mismatch opens a new block.
            if (previous && previous->SubstTables().Count() == 0) {
                continues = rule->Input().Matches(previous->Input());
                if (!continues && aWrite)
                    Refuse(QStringLiteral(
                        "Bummer; VOLT does not support non-matching exceptions within a contextual lookup"));
            }
            previous = rule;
            if (!continues) {
                const QString name = ContextualName(aLookup, s, *rule);
                names << name;
                if (aWrite) {
                    WriteLine(QStringLiteral("DEF_LOOKUP ") + Quote(name) + Options(*aLookup));
                    Emit({});
                }
            }
            if (!aWrite)
                continue;
            WriteContext(*rule, exception);
            if (!exception)
                WriteInlineLookup(*rule);
        }
    }
    return names;
}

// Writes the lookup a contextual rule applies into the rule's block. What VOLT cannot hold there
// is refused before the opening keyword, so no half block is left. The caller makes sure that
// aRule has at least one table, as tables[0] is read before any test.
void TVOLTDecompiler::WriteInlineLookup(const TContextRule &aRule)
{
    const TContextSubstTableList &tables = aRule.SubstTables();
    TAbstractFeatureSetLookup *lookup = tables[0]->Table();
    if (tables.Count() > 1)
        return Refuse(QStringLiteral("Bummer; VOLT does not support multiple substitution lookups within a "
                                     "contextual lookup"));
    if (tables[0]->Sequence() != 0)
        return Refuse(QStringLiteral("Bummer; VOLT does not support sequence > 0 within a contextual lookup"));
    if (!lookup || AppliesLookups(*lookup))
        return Refuse(QStringLiteral("Bummer; VOLT does not support nested contextual lookups within a "
                                     "contextual lookup"));
    if (lookup->SubTables().Count() > 1)
        return Refuse(QStringLiteral("Bummer; VOLT does not support lookups with multiple subtables within a "
                                     "contextual lookup"));
    // Set before Reaches, which depends on it, and cleared on both ways out. Left set, it would
    // filter the items of lookups written later on their own.
    fInlineInput = &aRule.Input();
    // Reaches casts to a substitution subtable, so the IsGSUB test has to come first; a
    // positioning subtable only needs to be non-empty.
    const bool reached = lookup->SubTables().Count() > 0 && !lookup->SubTables()[0]->Empty() &&
                         (!lookup->IsGSUB() || Reaches(*lookup->SubTables()[0]));
    if (!reached) {
        fInlineInput = nullptr;
        return Refuse(QStringLiteral("Bummer; VOLT does not support empty lookups within a contextual lookup"));
    }
    WriteLine(OpenText(*lookup));
    DecompileSubTableBody(lookup->LookupKind(), lookup->SubTables()[0], 0);
    fInlineInput = nullptr;
    WriteLine(CloseText(*lookup));
}

bool TVOLTDecompiler::Reaches(TAbstractFeatureSetLookupSub &aSub) const
{
    if (aSub.Parent()->LookupKind() > kLigatureKind)
        return true;
    const auto &items = static_cast<TAbstractGSUBSimpleLookupSub &>(aSub).Items();
    // One reachable item is enough to open the block; the loop that writes the items leaves out
    // the others.
    return std::any_of(items.begin(), items.end(), [this](const auto &aItem) { return ReachedInline(*aItem); });
}

// VOLT takes a contextual lookup's input from the substitution it carries:
// an item the rule's input would not reach must not be written there, or
// the text would substitute where the set does not.
bool TVOLTDecompiler::ReachedInline(const TGSUBSimpleItem &aItem) const
{
    if (!fInlineInput)
        return true;
    // Compares position by position up to the shorter of the two inputs, where one shared glyph
    // per position is enough. With the rule input {a, b}, an item for b is written and one for c
    // is not. A null class on either side counts as not reached.
    for (int i = 0; i < aItem.Input().Count() && i < fInlineInput->Count(); ++i) {
        const TGlyphClass *input = aItem.Input()[i];
        const TGlyphClass *reach = (*fInlineInput)[i];
        if (!input || !reach ||
            std::none_of(input->Glyphs().begin(), input->Glyphs().end(),
                         [reach](int aGlyph) { return reach->ContainsGlyph(aGlyph); }))
            return false;
    }
    return true;
}

} // namespace vt
