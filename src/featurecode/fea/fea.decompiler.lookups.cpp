// The statements inside a lookup: its block and flags, the rules of every
// kind, value records, anchors and the markClass definitions they need.
#include "featurecode/fea/fea.decompiler.h"

#include "framework/ValueFormat.h"
#include "layout/ContextLookup.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr int kKindLigature = 14;

// Indexed by bit number in WriteLookupFlags: entry 0 names bit 0x0001 and entry 3 names bit
// 0x0008, so the order must follow the bits.
const char *const kLookupFlagNames[] = {"RightToLeft", "IgnoreBaseGlyphs", "IgnoreLigatures", "IgnoreMarks"};

// One number per master, the default master's first.
struct TMasterValues {
    // Runs parallel to values: entry i of one belongs to entry i of the other. Whatever adds to
    // one list must add to the other, or VariableForm labels a number with the wrong master.
    QList<const TFontMaster *> masters;
    QList<int> values;

    // An empty list agrees as well, since the comparison never runs. Callers therefore test for
    // emptiness before they read values[0].
    bool Agree() const { return std::all_of(values.begin(), values.end(), [&](int v) { return v == values[0]; }); }
    bool AllZero() const { return std::all_of(values.begin(), values.end(), [](int v) { return v == 0; }); }
};

// The four numbers stand in the order a feature file's value record expects: x placement, y
// placement, x advance, y advance.
QString ValueText(const TOTGPOSValue &aValue)
{
    return QStringLiteral("<%1 %2 %3 %4>")
        .arg(aValue.XPlacement())
        .arg(aValue.YPlacement())
        .arg(aValue.XAdvance())
        .arg(aValue.YAdvance());
}

// Layers of a master list in writing order: the default master first, the
// others in layer order.
template <class L>
QList<int> DefaultFirstOrder(const L &aLayers)
{
    // The default master leads because the first number of a variable value is written without a
    // location. With four layers and the default at index 2 the order is 2, 0, 1, 3. If no layer
    // belongs to a default master, index 0 leads, and an empty list gives an empty order.
    QList<int> order;
    int defaultIndex = 0;
    int index = 0;
    for (const auto &layer : aLayers) {
        if (layer->Master() && layer->Master()->IsDefault()) {
            defaultIndex = index;
            break;
        }
        ++index;
    }
    if (aLayers.Count() > 0)
        order << defaultIndex;
    for (int i = 0; i < aLayers.Count(); ++i)
        if (i != defaultIndex)
            order << i;
    return order;
}

// The coordinates of the masters whose anchor at aComponent is valid.
void CollectAnchor(const TVarAnchorLayers &aLayers, int aComponent, TMasterValues &aX, TMasterValues &aY)
{
    // X and Y are gathered in one pass, so both master lists are identical and one index serves
    // both. AnchorText and MarkAnchorShift depend on that. If the default master has no valid
    // anchor here, the first master that has one takes the leading place.
    for (int index : DefaultFirstOrder(aLayers)) {
        const auto &layer = aLayers[index];
        TOTGPOSAnchor *anchor = nullptr;
        if (!layer->Anchors().ValidAnchor(aComponent, anchor))
            continue;
        aX.masters << layer->Master();
        aX.values << anchor->XCoord();
        aY.masters << layer->Master();
        aY.values << anchor->YCoord();
    }
}

// Coordinates closer than 0.000005 count as equal, so rounding noise on one axis does not keep
// PrettySort from comparing the next one.
bool SameCoordinate(double a, double b) { return std::fabs(a - b) < 0.000005; }

} // namespace

// --- Named locations ---

void TFontLocations::AddLocation(const QString &aName, const QString &aLocation, const TFontMaster *aMaster)
{
    fItems.push_back({aName, aLocation, aMaster});
}

// The names exist once WriteLocations has filled the list, so it has to run before any variable
// value or anchor is written.
QString TFontLocations::ByMaster(const TFontMaster *aMaster) const
{
    for (const TFontLocation &location : fItems)
        if (location.fMaster == aMaster)
            return location.fName;
    return QStringLiteral("UNKNOWN");
}

// Tries the plain name first, then appends 1, 2 and so on: with "Bold" and "Bold1" taken the
// result is "Bold2". It reserves nothing, so the name must be added before the next one is asked
// for.
QString TFontLocations::ForceUnique(const QString &aName) const
{
    const auto taken = [this](const QString &aCandidate) {
        return std::any_of(fItems.begin(), fItems.end(),
                           [&](const TFontLocation &aLocation) { return aLocation.fName == aCandidate; });
    };
    if (!taken(aName))
        return aName;
    for (int i = 1;; ++i)
        if (!taken(aName + QString::number(i)))
            return aName + QString::number(i);
}

// Sorts by the first axis on which two masters differ; if all shared axes match, the one with
// fewer coordinates comes first. Ties keep the order in which they were added. Each entry needs a
// master, as the comparison dereferences it.
void TFontLocations::PrettySort()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const TFontLocation &a, const TFontLocation &b) {
        const TVarCoordinates &ca = a.fMaster->Coordinates();
        const TVarCoordinates &cb = b.fMaster->Coordinates();
        for (int i = 0; i < std::min(ca.Count(), cb.Count()); ++i)
            if (!SameCoordinate(ca[i], cb[i]))
                return ca[i] < cb[i];
        return ca.Count() < cb.Count();
    });
}

// Does two jobs: it registers a name for each master that has a coordinate on a used axis, then
// prints the definitions. MasterLabel reads those names later. Without a font, masters or used
// axes it leaves both the list and the text as they were.
void TFEADecompiler::WriteLocations(bool aWithHeader)
{
    TLayoutFont *font = fFeatureSet->Font();
    if (!font || !font->Masters() || !font->Axes() || font->Axes()->Used() == 0)
        return;
    if (aWithHeader)
        WriteCommentHeader(QStringLiteral("Named locations"));
    const TVariationAxes &axes = *font->Axes();
    const TFontMasters &masters = *font->Masters();
    for (int m = 0; m < masters.Count(); ++m) {
        const TFontMaster *master = masters[m];
        QStringList parts;
        // The same index selects the axis and the coordinate, so an unused axis is skipped but
        // still counted. Numbering the used axes alone would pair a tag with another axis's
        // coordinate. A piece reads like "wght=700d".
        for (int a = 0; a < axes.Count() && a < master->Coordinates().Count(); ++a)
            if (axes[a]->axisUsed)
                parts << TagToString(axes[a]->AxisTag) + u'=' + FloatToStrInvariant(master->Coordinates()[a]) + u'd';
        // A master without a coordinate on a used axis gets no name, and ByMaster then answers
        // with its fallback text.
        if (!parts.isEmpty())
            fLocations.AddLocation(fLocations.ForceUnique(AsciiLettersOnly(master->Name())),
                                   parts.join(QStringLiteral(", ")), master);
    }
    // Sorting comes after naming, so the numbers added by ForceUnique follow the order of the
    // master list and not the printed order.
    fLocations.PrettySort();
    for (const TFontLocation &location : fLocations.Items())
        WriteLine(QStringLiteral("locationDef %1 @%2;").arg(location.fLocation, location.fName) +
                  (location.fMaster->IsDefault() ? QStringLiteral(" # Default") : QString()));
    RequestEmptyLine();
}

QString TFEADecompiler::MasterLabel(const TFontMaster *aMaster) const { return fLocations.ByMaster(aMaster); }

// The first value carries no location and stands for the default. The values 10 and 20, the second
// from a master labelled Bold, give "(10 @Bold:20)". An empty list gives "(0)". aMasters must be
// at least as long as aValues.
QString TFEADecompiler::VariableForm(const QList<const TFontMaster *> &aMasters, const QList<int> &aValues) const
{
    QString text = QString::number(aValues.value(0));
    for (int i = 1; i < aValues.size(); ++i)
        text += QStringLiteral(" @%1:%2").arg(MasterLabel(aMasters[i])).arg(aValues[i]);
    return u'(' + text.trimmed() + u')';
}

// Keeps the parentheses even when the masters agree or there is just one, whereas AnchorText
// shortens such a coordinate to a plain number.
QString TFEADecompiler::VariableX(const TVarAnchorLayers &aLayers, int aComponent) const
{
    TMasterValues xs;
    TMasterValues ys;
    CollectAnchor(aLayers, aComponent, xs, ys);
    return VariableForm(xs.masters, xs.values);
}

// --- Lookup block ---

void TFEADecompiler::DecompileLookupHeader(TAbstractFeatureSetLookup *aLookup)
{
    // A lookup written as leInlineSingle gets neither a block nor a ResetActive call, so its rules
    // land directly in the surrounding text, and WriteLookupFlags compares with the flags the
    // previous statements left active.
    if (fInline != leInlineSingle) {
        ResetActive();
        BeginLine();
        WriteFormat(QStringLiteral("lookup ") + LookupLabel(aLookup->Name()) + QStringLiteral(" {"));
        const QString table =
            aLookup->IsGPOS() ? QStringLiteral("GPOS") : aLookup->IsGSUB() ? QStringLiteral("GSUB") : QStringLiteral("G");
        WriteFormat(QStringLiteral(" # %1 lookup type %2").arg(table, aLookup->LookupTypeDescription()));
        RequestLineEnd();
        IncIndent();
    }
    // The flags follow the opening brace and precede the rules, because a lookupflag statement
    // affects only the rules after it.
    WriteLookupFlags(*aLookup);
    // When a lookup is written by itself, its locations have to be defined before the first value
    // that refers to them. Substitutions hold no values and need none.
    if (fDecompilerMode == dmLookup && !aLookup->IsGSUB())
        WriteLocations(false);
}

void TFEADecompiler::DecompileSubTableHeader(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *,
                                             int aIndex)
{
    // The statement separates subtables, so none stands before the first. The break matters for
    // class pairs: a subtable that covers the first glyph can end the search, so merging two
    // subtables could change which value applies.
    if (aLookup->LookupKind() == 2 && aIndex > 0)
        WriteLine(QStringLiteral("subtable;"));
}

void TFEADecompiler::DecompileLookupEnd(TAbstractFeatureSetLookup *aLookup)
{
    if (fInline != leInlineSingle) {
        DecIndent();
        BeginLine();
        WriteFormat(QStringLiteral("} ") + LookupLabel(aLookup->Name()) + u';');
        RequestLineEnd();
    }
    RequestEmptyLine();
}

void TFEADecompiler::WriteLookupFlags(const TAbstractFeatureSetLookup &aLookup)
{
    // Inside 'aalt' no lookupflag statement is written, and the remembered flags stay as they are.
    if (fActiveFeature == TagSignature('a', 'a', 'l', 't'))
        return;
    // Keeps the four bits that have a name in kLookupFlagNames. The value 0x0009 becomes
    // "lookupflag RightToLeft IgnoreMarks;". The mark filtering set is taken from FilterClass(),
    // not from a flag bit.
    const quint16 flags = aLookup.Flags() & 0x000F;
    const TGlyphClass *filter = aLookup.FilterClass();
    // A lookupflag stays in force until the next one, so an unchanged combination is not repeated.
    // The filter class is compared by address, not by its glyphs.
    if (flags == fActiveFlags && filter == fActiveFilterClass)
        return;
    QString line = QStringLiteral("lookupflag");
    for (int bit = 0; bit < 4; ++bit)
        if (flags & (1 << bit))
            line += u' ' + QLatin1String(kLookupFlagNames[bit]);
    // Without flags or a filter an explicit 0 is needed, since an empty statement would not cancel
    // the flags that are still in force.
    if (filter)
        line += QStringLiteral(" UseMarkFilteringSet ") + NamedClass(*filter);
    else if (flags == 0)
        line += QStringLiteral(" 0");
    WriteLine(line + u';');
    fActiveFlags = flags;
    fActiveFilterClass = filter;
}

// --- Values and anchors ---

QString TFEADecompiler::ValueRecord(const TGPOSValueLayers &aLayers) const
{
    const QList<int> order = DefaultFirstOrder(aLayers);
    // Turns the layers round: instead of four numbers per master there is one list per number, in
    // the order x placement, y placement, x advance, y advance. All four lists share the master
    // order, so each can be tested for agreement separately.
    std::array<TMasterValues, 4> values;
    for (int index : order) {
        const auto &layer = aLayers[index];
        const TOTGPOSValue &value = layer->Value();
        const int numbers[4] = {value.XPlacement(), value.YPlacement(), value.XAdvance(), value.YAdvance()};
        for (int v = 0; v < 4; ++v) {
            values[v].masters << layer->Master();
            values[v].values << numbers[v];
        }
    }
    // This test has to precede the ones below: empty lists count as agreeing and as all zero, and
    // single() would then read a first value that does not exist.
    if (order.isEmpty())
        return QStringLiteral("0");
    const auto single = [&](const TMasterValues &aValues) {
        return aValues.Agree() ? QString::number(aValues.values[0]) : VariableForm(aValues.masters, aValues.values);
    };
    // A bare number in a feature file means the x advance in horizontal text and the y advance in
    // vertical text, so the short form is allowed only if the other three numbers are zero in all
    // masters. An advance of -20, and -40 at Bold, becomes "(-20 @Bold:-40)".
    if (!fIsVertical && values[0].AllZero() && values[1].AllZero() && values[3].AllZero())
        return single(values[2]);
    if (fIsVertical && values[0].AllZero() && values[1].AllZero() && values[2].AllZero())
        return single(values[3]);
    const int agreeing = int(std::count_if(values.begin(), values.end(), [](const auto &v) { return v.Agree(); }));
    // Fewer than three agreeing numbers means that at least two vary, and then a whole record is
    // written per master. X placements 5 and 10 with advances 10 and 20 give "(<5 0 10 0>
    // @Bold:<10 0 20 0>)". If just one number varies, it alone becomes variable inside a single
    // record.
    if (agreeing < 3) {
        QString text = u'(' + ValueText(aLayers[order[0]]->Value());
        for (int i = 1; i < order.size(); ++i)
            text += QStringLiteral(" @%1:%2").arg(MasterLabel(aLayers[order[i]]->Master()),
                                                   ValueText(aLayers[order[i]]->Value()));
        return text + u')';
    }
    return QStringLiteral("<%1 %2 %3 %4>").arg(single(values[0]), single(values[1]), single(values[2]), single(values[3]));
}

QString TFEADecompiler::AnchorText(const TVarAnchorLayers *aLayers, int aComponent, const TAnchorShift &aShift) const
{
    if (!aLayers || !aLayers->ContainsAnchor(aComponent))
        return QStringLiteral("<anchor NULL>");
    TMasterValues xs;
    TMasterValues ys;
    CollectAnchor(*aLayers, aComponent, xs, ys);
    // ContainsAnchor looks at the layers as a whole, while CollectAnchor drops each master whose
    // anchor is not valid. This check keeps the code below from reading an empty list.
    if (xs.values.isEmpty())
        return QStringLiteral("<anchor NULL>");
    // The shift is applied before the coordinates are compared, because it can differ per master:
    // an x of 100 in two masters, moved by 10 in Bold alone, becomes 100 and 110 and must be
    // written as variable. A shift for a master without an anchor here has no effect.
    for (const auto &[master, offset] : aShift)
        for (qsizetype i = 0; i < xs.masters.size(); ++i)
            if (xs.masters[i] == master) {
                xs.values[i] += offset.first;
                ys.values[i] += offset.second;
            }
    if (xs.Agree() && ys.Agree())
        return QStringLiteral("<anchor %1 %2>").arg(xs.values[0]).arg(ys.values[0]);
    if (xs.Agree())
        return QStringLiteral("<anchor %1 %2>").arg(QString::number(xs.values[0]), VariableForm(ys.masters, ys.values));
    if (ys.Agree())
        return QStringLiteral("<anchor %1 %2>").arg(VariableForm(xs.masters, xs.values), QString::number(ys.values[0]));
    // Both coordinates vary, so they are written as pairs and not as two separate variable
    // numbers. The parenthesis opened here is closed by the return: "<anchor (<100 200> @Bold:<110
    // 220>)>".
    QString text = QStringLiteral("(<%1 %2>").arg(xs.values[0]).arg(ys.values[0]);
    for (int i = 1; i < xs.values.size(); ++i)
        text += QStringLiteral(" @%1:<%2 %3>").arg(MasterLabel(xs.masters[i])).arg(xs.values[i]).arg(ys.values[i]);
    return QStringLiteral("<anchor %1)>").arg(text);
}

// The result is the anchor of aTo minus the anchor of aFrom: from (100, 500) to (120, 480) gives
// (20, -20). It is empty if the classes are the same or the mark lacks an anchor set for either of
// them.
TAnchorShift TFEADecompiler::MarkAnchorShift(int aMark, const TAnchorClass *aFrom, const TAnchorClass *aTo) const
{
    TAnchorShift shift;
    if (aFrom == aTo)
        return shift;
    const TVarAnchorSet *from = fFeatureSet->Anchors().FindAnchorSetMark(aMark, aFrom);
    const TVarAnchorSet *to = fFeatureSet->Anchors().FindAnchorSetMark(aMark, aTo);
    if (!from || !to)
        return shift;
    TMasterValues fromX, fromY, toX, toY;
    CollectAnchor(from->AnchorsLayers(), 0, fromX, fromY);
    CollectAnchor(to->AnchorsLayers(), 0, toX, toY);
    for (qsizetype i = 0; i < toX.masters.size(); ++i) {
        // The two anchors can be valid in different masters, so entries are matched by master and
        // not by position. A master that has only one of them is left out.
        const qsizetype j = fromX.masters.indexOf(toX.masters[i]);
        if (j < 0)
            continue;
        const std::pair<int, int> offset{toX.values[i] - fromX.values[j], toY.values[i] - fromY.values[j]};
        // Zero offsets are left out because TFEAMarkTarget compares its shift list entry by entry:
        // a stored zero would make a target differ from one that is not moved at all.
        if (offset != std::pair<int, int>{0, 0})
            shift.push_back({toX.masters[i], offset});
    }
    return shift;
}

// --- Positioning ---

void TFEADecompiler::DecompileSinglePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    const auto &items = static_cast<TGPOSSingleLookupSub *>(aSub)->Items();
    for (const auto &item : items)
        WriteLine(QStringLiteral("pos %1 %2;").arg(RuleClass(*item->GlyphClass()), ValueRecord(item->Layers())));
}

void TFEADecompiler::DecompilePairPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSPairLookupSub *>(aSub);
    for (const auto &pair : sub->Items()) {
        if (!pair->IsValid())
            continue;
        BeginLine();
        // Without "enum" a class in a pair rule is read as a class pair. The keyword makes it
        // stand for the single glyph pairs a format 1 subtable holds: "enum pos [A B] V -20;"
        // means A V and B V.
        if (sub->PairPosFormat1() && (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()))
            WriteFormat(QStringLiteral("enum "));
        WriteFormat(QStringLiteral("pos ") + RuleClass(*pair->ClassFirst()) + u' ');
        const TGPOSValueLayers &second = pair->LayersSecond();
        const QList<int> order = DefaultFirstOrder(second);
        // With no second value the first one may follow both glyphs, as in "pos A V -20;", and
        // still applies to the first glyph. Otherwise each value stands behind its own glyph, as
        // in "pos A -20 V 10;".
        if (order.isEmpty() || second[order[0]]->Value().Empty())
            WriteFormat(RuleClass(*pair->ClassSecond()) + u' ' + ValueRecord(pair->LayersFirst()));
        else
            WriteFormat(ValueRecord(pair->LayersFirst()) + u' ' + RuleClass(*pair->ClassSecond()) + u' ' +
                        ValueRecord(second));
        WriteFormat(QStringLiteral(";"));
        RequestLineEnd();
    }
}

void TFEADecompiler::DecompileCursivePos(TAbstractFeatureSetLookupSub *aSub, int)
{
    auto *sub = static_cast<TGPOSCursiveLookupSub *>(aSub);
    // Builds the union of both coverages, each glyph once and in the order first met. A glyph with
    // both an entry and an exit anchor needs them in the same statement, so the two lists cannot
    // be written one after the other.
    QList<int> glyphs;
    for (const TGlyphClassReferenceList *classes : {&sub->Base(), &sub->Mark()})
        for (int c = 0; c < classes->Count(); ++c)
            for (int glyph : (*classes)[c]->Glyphs())
                if (!glyphs.contains(glyph))
                    glyphs << glyph;
    const TGlyphAnchors &anchors = fFeatureSet->Anchors();
    const TAnchorClass *anchorClass = sub->AnchorClass();
    for (int glyph : glyphs) {
        // Entry anchors are the class's mark role, exit anchors its base role.
        const TVarAnchorSet *entry =
            sub->Mark().ContainsGlyph(glyph) ? anchors.FindAnchorSet(glyph, anchorClass, true) : nullptr;
        // Coverage is tested before the anchor is looked up: a glyph that has an anchor of the
        // class but is not covered by this subtable on that side is written with "<anchor NULL>"
        // there.
        const TVarAnchorSet *exit =
            sub->Base().ContainsGlyph(glyph) ? anchors.FindAnchorSet(glyph, anchorClass, false) : nullptr;
        WriteLine(QStringLiteral("pos cursive %1 %2 %3;")
                      .arg(GlyphName(glyph), AnchorText(entry ? &entry->AnchorsLayers() : nullptr, 0),
                           AnchorText(exit ? &exit->AnchorsLayers() : nullptr, 0)));
    }
}

void TFEADecompiler::WriteMarkClasses(TAnchorClass *aClass)
{
    if (aClass->Name().startsWith(u'#'))
        return;
    bool written = false;
    TLayoutFont *font = fFeatureSet->Font();
    for (int glyph = 0; font && glyph < font->GlyphCount(); ++glyph) {
        const TVarAnchorSet *set = fFeatureSet->Anchors().FindAnchorSetMark(glyph, aClass);
        if (!set)
            continue;
        WriteLine(QStringLiteral("markClass %1 %2 @%3;")
                      .arg(GlyphName(glyph), AnchorText(&set->AnchorsLayers(), 0), EscapeName(aClass->Name())));
        written = true;
    }
    RequestEmptyLine();
    if (written && !fActiveMarkClasses.contains(aClass))
        fActiveMarkClasses << aClass;
}

void TFEADecompiler::WriteMarkClassSection()
{
    RequestEmptyLine();
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    // Cursive classes are left out because "pos cursive" statements carry both anchors themselves
    // and refer to no mark class.
    for (int i = 0; i < classes.Count(); ++i)
        if (!classes[i]->IsCursive())
            WriteMarkClasses(classes[i]);
    TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
    for (int i = 0; i < lookups.Count(); ++i) {
        const int kind = lookups[i]->LookupKind();
        // Kinds 3, 4 and 6 are the ones WriteMarkRules writes as base, mark and ligature. A lookup
        // already in fMarkGroups is not planned again, and one for which PlanMarkGroups returns
        // null stays with the anchor classes' own mark classes.
        if (lookups[i]->IsGPOS() && (kind == 3 || kind == 4 || kind == 6) && !fMarkGroups.count(lookups[i]))
            if (std::vector<TFEAMarkGroup> *groups = PlanMarkGroups(lookups[i]))
                for (TFEAMarkGroup &group : *groups)
                    WriteMarkGroupClasses(group);
    }
    RequestEmptyLine();
}

void TFEADecompiler::WriteMarkRules(int aKind, const std::vector<TMarkRule> &aRules)
{
    const QString word = aKind == 3 ? QStringLiteral("base") : aKind == 4 ? QStringLiteral("mark") : QStringLiteral("ligature");
    // Bases and marks have a single attachment component, so only component 0 is asked for.
    if (aKind != 6) {
        // A base without an anchor for the class attaches none of its marks
        // whether it is named or not; named with "<anchor NULL>" it breaks
        // tools that print the rules back.
        for (const TMarkRule &rule : aRules)
            if (const QString anchor = rule.fAnchor(0); anchor != QLatin1String("<anchor NULL>"))
                WriteLine(QStringLiteral("pos ") + word + u' ' + GlyphName(rule.fGlyph) + u' ' + anchor +
                          rule.fMarkText + u';');
        return;
    }
    QList<int> ligatures;
    for (const TMarkRule &rule : aRules)
        if (!ligatures.contains(rule.fGlyph))
            ligatures << rule.fGlyph;
    for (int ligature : ligatures) {
        // The first rule of a mark class decides, as the first subtable does.
        std::vector<const TMarkRule *> rules;
        int components = 1;
        // Rules for the same ligature but different mark classes are collected together, and the
        // longest one sets the component count. The mark text serves as the key, since it names
        // the mark class.
        for (const TMarkRule &rule : aRules)
            if (rule.fGlyph == ligature &&
                std::none_of(rules.begin(), rules.end(), [&](const auto *r) { return r->fMarkText == rule.fMarkText; })) {
                rules.push_back(&rule);
                components = std::max(components, rule.fComponents);
            }
        if (components == 1 && rules.size() == 1) {
            WriteLine(QStringLiteral("pos ligature ") + GlyphName(ligature) + u' ' + rules[0]->fAnchor(0) +
                      rules[0]->fMarkText + u';');
            continue;
        }
        WriteLine(QStringLiteral("pos ligature ") + GlyphName(ligature));
        IncIndent();
        // Rules of different length share the statement. If @top has two components and @bottom
        // one, the first component lists both, then comes "ligComponent", and the second lists
        // only @top.
        for (int component = 0; component < components; ++component) {
            if (component > 0)
                WriteLine(QStringLiteral("ligComponent"));
            QStringList items;
            for (const TMarkRule *rule : rules)
                if (component < std::max(1, rule->fComponents))
                    items << rule->fAnchor(component) + rule->fMarkText;
            if (items.isEmpty())
                items << QStringLiteral("<anchor NULL>");
            // The semicolon follows the last item of the last component, as all lines together
            // form one statement.
            for (int i = 0; i < items.size(); ++i)
                WriteLine(items[i] + (component == components - 1 && i == items.size() - 1 ? QStringLiteral(";") : QString()));
        }
        DecIndent();
    }
}

void TFEADecompiler::DecompileMarkPos(TAbstractFeatureSetLookupSub *aSub, int aIndex)
{
    auto *sub = static_cast<TGPOSMarkToXXXLookupSub *>(aSub);
    const int kind = sub->Parent()->LookupKind();
    // A lookup with mark classes of its own writes all its rules at its
    // first subtable.
    auto groups = fMarkGroups.find(sub->Parent());
    // For a lookup written by itself the plan is made here, at its first subtable, and the group
    // classes are written at once so that they precede the rules. Later subtables find the entry
    // in fMarkGroups.
    if (groups == fMarkGroups.end() && fDecompilerMode == dmLookup && aIndex == 0) {
        if (std::vector<TFEAMarkGroup> *planned = PlanMarkGroups(sub->Parent())) {
            for (TFEAMarkGroup &group : *planned)
                WriteMarkGroupClasses(group);
            groups = fMarkGroups.find(sub->Parent());
        }
    }
    if (groups != fMarkGroups.end()) {
        if (aIndex == 0)
            WriteMarkGroupRules(kind, groups->second);
        return;
    }
    // Statements of one ligature join across the lookup's subtables.
    if (kind == 6 && aIndex > 0)
        return;
    QList<TGPOSMarkToXXXLookupSub *> subtables{sub};
    // The loop condition tests the kind first, so only ligature lookups collect their remaining
    // subtables. Other kinds write the rules of one subtable per call.
    for (int s = 1; kind == 6 && s < sub->Parent()->SubTables().Count(); ++s)
        subtables << static_cast<TGPOSMarkToXXXLookupSub *>(sub->Parent()->SubTables()[s]);
    std::vector<TMarkRule> rules;
    for (TGPOSMarkToXXXLookupSub *subtable : subtables) {
        QList<const TAnchorClass *> handled;
        // When the lookup stands by itself, its mark classes are defined right before its rules.
        // The call also marks them active, which the loop below requires, so the order of the two
        // loops matters.
        if (fDecompilerMode == dmLookup) {
            for (const auto &pair : subtable->Pairs())
                if (!handled.contains(pair->AnchorClass())) {
                    handled << pair->AnchorClass();
                    WriteMarkClasses(pair->AnchorClass());
                }
            // The list is used twice, first for definitions and then for rules. Without clearing
            // it the second loop would take each class for done and write nothing.
            handled.clear();
        }
        for (const auto &pair : subtable->Pairs()) {
            TAnchorClass *anchorClass = pair->AnchorClass();
            // Several pairs can share an anchor class, but the rules cover all bases of the class
            // in one go, so each class is handled once per subtable.
            if (!fActiveMarkClasses.contains(anchorClass) || handled.contains(anchorClass))
                continue;
            handled << anchorClass;
            const QString markText = QStringLiteral(" mark @") + EscapeName(anchorClass->Name());
            for (int c = 0; c < subtable->Base().Count(); ++c) {
                for (int glyph : subtable->Base()[c]->Glyphs()) {
                    // A base without an anchor set keeps a null pointer, which AnchorText turns
                    // into "<anchor NULL>". WriteMarkRules drops such a rule for bases and marks
                    // but keeps it for ligatures, where the component must stay in place.
                    const TVarAnchorSet *set = fFeatureSet->Anchors().FindAnchorSetBase(glyph, anchorClass);
                    const TVarAnchorLayers *layers = set ? &set->AnchorsLayers() : nullptr;
                    // A ligature has as many components as the table
                    // writes for it, trailing ones without anchors included.
                    const int components =
                        kind == 6 ? static_cast<const TGPOSMarkToLigatureLookupSub *>(subtable)->WrittenComponentCount(glyph)
                        : layers  ? std::max(1, layers->MaxComponents())
                                  : 1;
                    // The lambda runs later, inside WriteMarkRules, when this loop's variables are
                    // gone. It therefore copies the pointer to the layers instead of referring to
                    // the local variable.
                    rules.push_back({glyph, markText, components,
                                     [this, layers](int aComponent) { return AnchorText(layers, aComponent); }});
                }
            }
        }
    }
    WriteMarkRules(kind, rules);
}

// --- Context rules ---

namespace {

// Class 0 of a context subtable, in any copy of the feature set.
bool IsClass0(const TGlyphClass &aClass) { return aClass.Source() == gcsSystem; }

} // namespace

// The index is the same in all three arrays: 0 for backtrack, 1 for input, 2 for lookahead.
// WriteContextRules uses it in the same way.
std::array<QString, 3> TFEADecompiler::WriteClass0Standins(const TAbstractContextBaseLookupSub &aSub)
{
    std::array<QString, 3> references;
    const TLayoutFont *font = fFeatureSet->Font();
    const int glyphCount = font ? font->GlyphCount() : 0;
    for (size_t s = 0; s < references.size(); ++s) {
        // Class 0 holds what no class of the sequence holds, in any rule of
        // the subtable, nor any of its exclusion classes: the class
        // definition the subtable is written with.
        const bool used = std::any_of(aSub.Rules().begin(), aSub.Rules().end(), [&](const auto &aRule) {
            const TGlyphClassReferenceList &sequence = *aRule->Sequences()[s];
            return std::any_of(sequence.begin(), sequence.end(), [](const auto &c) { return IsClass0(*c); });
        });
        if (!used)
            continue;
        std::vector<char> named(size_t(glyphCount), 0);
        const auto name = [&](const TGlyphClassReferenceList &aClasses) {
            for (const auto &c : aClasses)
                for (int glyph : c->Glyphs())
                    if (glyph >= 0 && glyph < glyphCount)
                        named[size_t(glyph)] = 1;
        };
        for (const auto &rule : aSub.Rules())
            name(*rule->Sequences()[s]);
        name(*aSub.Exclusions()[s]);
        const std::unique_ptr<TGlyphClass> standin =
            fFeatureSet->GlyphClasses().AddGlyphClass(gcsUser, OwnClassName(QStringLiteral("class0")));
        for (int glyph = 0; glyph < glyphCount; ++glyph)
            if (!named[size_t(glyph)])
                standin->AddGlyphByID(glyph);
        // A rule over no glyph never matches, and so never stops the rules
        // after it: it is left out, and its class with it.
        if (standin->Glyphs().isEmpty())
            continue;
        WriteLine(QStringLiteral("%1 = [%2];").arg(NamedClass(*standin), MemberList(*standin)));
        references[s] = NamedClass(*standin);
    }
    return references;
}

void TFEADecompiler::WriteContextRules(TAbstractFeatureSetLookupSub *aSub, const QString &aKeyword)
{
    auto *sub = static_cast<TAbstractContextBaseLookupSub *>(aSub);
    // Feature files have no class 0: the glyphs it stands for are named.
    const std::array<QString, 3> standins = WriteClass0Standins(*sub);
    const auto ruleClass = [&](const TGlyphClass &aClass, size_t aSequence) {
        return IsClass0(aClass) ? standins[aSequence] : RuleClass(aClass);
    };
    for (const auto &rule : sub->Rules()) {
        if (rule->Input().Count() == 0)
            continue;
        bool matchesNothing = false;
        for (size_t s = 0; s < standins.size(); ++s)
            for (const auto &c : *rule->Sequences()[s])
                matchesNothing = matchesNothing || (standins[s].isEmpty() && IsClass0(*c));
        if (matchesNothing)
            continue;
        const TContextSubstTableList &tables = rule->SubstTables();
        BeginLine();
        // A rule without lookup records matches and does nothing, yet keeps later rules from being
        // tried at that position. Feature files write this as "ignore sub" or "ignore pos".
        WriteFormat((tables.Count() == 0 ? QStringLiteral("ignore ") : QString()) + aKeyword);
        // Backtrack is stored from the nearest glyph outwards, while the text reads left to right:
        // the stored order b, a is written "a b".
        for (int i = rule->BackTrack().Count() - 1; i >= 0; --i)
            WriteFormat(u' ' + ruleClass(*rule->BackTrack()[i], 0));
        const auto lookupsAt = [&](int aPosition) {
            QString text;
            // Several records may act on the same position. They are appended in stored order,
            // which is the order in which they are applied.
            for (const auto &table : tables)
                if (table->Sequence() == aPosition && table->Table())
                    text += QStringLiteral(" lookup ") + LookupLabel(table->Table()->Name());
            return text;
        };
        // The apostrophe marks the glyphs that belong to the input, and the lookups for a position
        // follow its glyph directly, as in "sub a b' lookup X c;".
        for (int i = 0; i < rule->Input().Count(); ++i)
            WriteFormat(u' ' + ruleClass(*rule->Input()[i], 1) + u'\'' + lookupsAt(i));
        for (int i = rule->Input().Count(); i <= tables.MaxSequence(); ++i)
            WriteFormat(QStringLiteral(" NULL'") + lookupsAt(i));
        for (int i = 0; i < rule->LookAhead().Count(); ++i)
            WriteFormat(u' ' + ruleClass(*rule->LookAhead()[i], 2));
        WriteFormat(QStringLiteral(";"));
        RequestLineEnd();
    }
}

void TFEADecompiler::DecompileChainContextPos(TAbstractFeatureSetLookupSub *aSub, int)
{
    WriteContextRules(aSub, QStringLiteral("pos"));
}

void TFEADecompiler::DecompileChainContextSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    WriteContextRules(aSub, QStringLiteral("sub"));
}

// --- Substitution ---

void TFEADecompiler::DecompileReverseChainSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    const TContextRule &rule = static_cast<TGSUBRevChainingContextLookupSub *>(aSub)->Rule();
    // Both context strings are the same for all substitutions of the rule, so they are built once.
    // The backtrack is reversed for the same reason as in WriteContextRules.
    QString backtrack;
    for (int i = rule.BackTrack().Count() - 1; i >= 0; --i)
        backtrack += u' ' + RuleClass(*rule.BackTrack()[i]);
    QString lookahead;
    for (int i = 0; i < rule.LookAhead().Count(); ++i)
        lookahead += u' ' + RuleClass(*rule.LookAhead()[i]);
    for (const auto &table : rule.SubstTables()) {
        TAbstractFeatureSetLookup *lookup = table->Table();
        // The glyph replacements are not in this subtable but in the lookups its rule refers to.
        // The kind is checked before the cast below, which would be invalid for a subtable of
        // another type.
        if (!lookup || lookup->LookupKind() != 11)
            continue;
        for (int s = 0; s < lookup->SubTables().Count(); ++s)
            for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->SubTables()[s])->Items())
                if (item->Input().Count() > 0 && item->Output().Count() > 0)
                    WriteLine(QStringLiteral("rsub") + backtrack + u' ' + RuleClass(*item->Input()[0]) + u'\'' +
                              lookahead + QStringLiteral(" by ") + RuleClass(*item->Output()[0]) + u';');
    }
}

void TFEADecompiler::DecompileAlternateSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0 || item->Output().Count() == 0)
            continue;
        QStringList outputs;
        // The order of the outputs is kept, because an alternate is chosen by its position in the
        // list.
        for (int i = 0; i < item->Output().Count(); ++i)
            outputs << RuleClass(*item->Output()[i]);
        WriteLine(QStringLiteral("sub %1 from [%2];").arg(RuleClass(*item->Input()[0]), outputs.join(u' ')));
    }
}

void TFEADecompiler::DecompileSimpleSubst(TAbstractFeatureSetLookupSub *aSub, int)
{
    // A ligature of one glyph reads as a single substitution, which a
    // ligature lookup's block cannot hold beside true ligatures: it stays
    // in the text as a comment only.
    bool longLigatures = false;
    TAbstractFeatureSetLookup *lookup = aSub->Parent();
    // Looks through all subtables and not just this one, because they share one block. A single
    // rule with two or more input glyphs anywhere in the lookup turns its one-glyph rules into
    // comments; without such a rule they are written normally.
    if (lookup && lookup->LookupKind() == kKindLigature)
        for (int s = 0; s < lookup->SubTables().Count() && !longLigatures; ++s)
            for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(lookup->SubTables()[s])->Items())
                longLigatures = longLigatures || item->Input().Count() > 1;
    for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(aSub)->Items()) {
        if (item->Input().Count() == 0)
            continue;
        const QString verb = longLigatures && item->Input().Count() == 1 ? QStringLiteral("# sub") : QStringLiteral("sub");
        // A feature file allows classes only on the input side of a ligature
        // or multiple substitution; a rule whose output class pairs glyph by
        // glyph with its input is written as the glyph rules it stands for.
        bool classOutput = false;
        // A one-to-one rule may have a class on both sides and is written as it stands. The test
        // therefore applies only if either side has more than one position.
        if (item->Input().Count() > 1 || item->Output().Count() > 1)
            for (int i = 0; i < item->Output().Count(); ++i)
                classOutput = classOutput || !item->Output()[i]->IsSingleClass();
        if (classOutput && item->Input().Count() > 1) {
            TGSUBLigatureLookupSub::ForEachGlyphRule(*item, [&](const QList<int> &aComponents, int aLigature) {
                QString line = verb;
                for (int glyph : aComponents)
                    line += u' ' + GlyphName(glyph);
                WriteLine(line + QStringLiteral(" by ") + GlyphName(aLigature) + u';');
            });
            // The glyph rules are already written, so the general path below must not write the
            // rule again in its class form.
            continue;
        }
        // A multiple substitution's input glyph k takes glyph k of each
        // output class of several glyphs.
        int count = 1;
        // The input [a b] with the outputs [x y] and z gives a count of 2 and the lines "sub a by
        // x z;" and "sub b by y z;". Taking the smallest class size keeps the index within each
        // output class.
        if (classOutput) {
            count = item->Input()[0]->GlyphCount();
            for (int i = 0; i < item->Output().Count(); ++i)
                if (!item->Output()[i]->IsSingleClass())
                    count = std::min(count, item->Output()[i]->GlyphCount());
        }
        // A class is split into glyphs only when the output requires it. Otherwise count is 1, the
        // index is not used and classes are written whole.
        const auto member = [&](const TGlyphClass &aClass, int aIndex) {
            return classOutput && !aClass.IsSingleClass() ? GlyphName(aClass.Glyphs()[aIndex]) : RuleClass(aClass);
        };
        for (int index = 0; index < count; ++index) {
            QString line = verb;
            for (int i = 0; i < item->Input().Count(); ++i)
                line += u' ' + member(*item->Input()[i], index);
            line += QStringLiteral(" by");
            for (int i = 0; i < item->Output().Count(); ++i)
                line += u' ' + member(*item->Output()[i], index);
            // A rule without output removes its input glyph, which a feature file writes as "sub a
            // by NULL;".
            if (item->Output().Count() == 0)
                line += QStringLiteral(" NULL");
            WriteLine(line + u';');
        }
    }
}

} // namespace vt
