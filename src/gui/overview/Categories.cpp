/*
 * Sorts a font's glyphs and characters into a tree of categories that can be counted and listed.
 * Most leaves carry a small rule that their accept method runs on one glyph or character, while a
 * few walk the font themselves in DoRecalculate and DoExecute. Constructors build the tree once.
 * Groups whose content depends on the font create kDynamicSlots children up front and only rebind
 * them in DoRecalculate, so a slot holds pointers or text from the last recalculated font and is
 * blank when there is nothing for it. Recalculate before reading names, counts or results.
 */
#include "gui/overview/Categories.h"

#include "document/CharacterList.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/utils.naturalsort.h"
#include "gui/overview/ResultSet.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/FontMaster.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/TagSettings.h"
#include "model/vocabulary/UnicodeBlocks.h"

#include <algorithm>
#include <set>

namespace vt {

namespace {

// Returns null both when the name table is not set and when the lookup itself yields nothing, so
// callers need a single check for "no Unicode data".
const TUnicodeMapping *unicodeEntry(qint64 aCodePoint)
{
    return GlobalUnicodeNames ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

// A hybrid outline counts as having components just like a pure composite. A glyph without a main
// outline has none.
bool hasComponents(const TGlyphContainer &aGlyph)
{
    const TOutlineBase *outline = aGlyph.MainOutline();
    return outline && (outline->GlyphType() == gtComposite || outline->GlyphType() == gtHybrid);
}

} // namespace

// The stop flag is left untouched, so a rule can only judge the glyph it is given and cannot end
// the scan early.
bool TGlyphRuleCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &)
{
    return fRule(*aGlyph);
}

TAllGlyphCategory::TAllGlyphCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("Glyphs"), [](TGlyphContainer &) { return true; })
{
    fIsDefaultCategory = true;
}

// The wanted type is captured by value, so the rule does not depend on fGlyphType, which is
// initialised after the base class has already received the lambda.
TGlyphOutlineTypeCategory::TGlyphOutlineTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager,
                                                     TGlyphType aType)
    : TGlyphRuleCategory(aParent, aManager, GlyphTypeName(aType),
                         [aType](TGlyphContainer &aGlyph) {
                             const TOutlineBase *outline = aGlyph.MainOutline();
                             // With no layers or no main outline there is no type to ask for, so
                             // such a glyph falls under gtEmpty and no other type. This test has
                             // to come before the outline is dereferenced below.
                             if (aGlyph.Layers().IsEmpty() || !outline)
                                 return aType == gtEmpty;
                             return outline->GlyphType() == aType;
                         }),
      fGlyphType(aType)
{
    fProperties.Include(cfImplicitCalculateOutline);
}

// The rule reads only the member flag and not the glyph's own outline type, so a simple glyph used
// inside a composite is accepted too, although this category sits below the composite one in the
// tree.
TGlyphReferencedCategory::TGlyphReferencedCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("Member"),
                         [](TGlyphContainer &aGlyph) { return aGlyph.fFlags.Contains(gfIsCompositeGlyphMember); })
{
    fProperties.Include(cfImplicitCalculateOutline);
}

// Both conditions must hold: the auto attach setting of a glyph without components is ignored
// here.
TAutoAttachGlyphsCategory::TAutoAttachGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCountedGlyphCategory(aParent, aManager, QStringLiteral("Auto Attach"),
                            [](TGlyphContainer &aGlyph) { return hasComponents(aGlyph) && aGlyph.AutoAttach(); })
{
}

TUnmappedGlyphsCategory::TUnmappedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("Unmapped"),
                         [](TGlyphContainer &aGlyph) { return aGlyph.fCodepoints.IsEmpty(); })
{
}

TMultiMappedGlyphsCategory::TMultiMappedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("Multi Mapped"),
                         [](TGlyphContainer &aGlyph) { return aGlyph.fCodepoints.Count() > 1; })
{
}

TColorGlyphsCategory::TColorGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(
        aParent, aManager, QStringLiteral("Color"), [](TGlyphContainer &aGlyph) { return aGlyph.HasColor(); }, ciiColor)
{
}

TColorCOLRGlyphsCategory::TColorCOLRGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(
        aParent, aManager, QStringLiteral("COLR"),
        [](TGlyphContainer &aGlyph) { return !aGlyph.ColorGlyphs().IsEmpty(); }, ciiColor)
{
}

TColorSVGGlyphsCategory::TColorSVGGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(
        aParent, aManager, QStringLiteral("SVG"),
        [](TGlyphContainer &aGlyph) { return !aGlyph.ColorSVGDocument().isEmpty(); }, ciiColor)
{
}

// Combines independent filters with AND, and each one has a value that turns it off: an empty
// hidden list, a negative TagIndex, an empty Filter or a null anchor class. With all of them off,
// every glyph passes.
bool TAlmostAllGlyphCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &)
{
    if (HiddenGlyphs.contains(aGlyph))
        return false;
    // Zero is a real tag index, so only negative values disable this filter: -1 lets all tags
    // through, while 0 keeps just the glyphs whose tag index is 0.
    if (TagIndex >= 0 && aGlyph->TagObject().TagIndex() != TagIndex)
        return false;
    if (!Filter.isEmpty() && !aGlyph->Name().contains(Filter, Qt::CaseInsensitive))
        return false;
    if (AnchorClassInfo.fClass) {
        const TGlyphAnchors &anchors = aGlyph->fFontContainer->GetFeatureSet().Anchors();
        // The lookup goes by glyph index and by the requested side, so a glyph that has the class
        // only as a base is rejected when fMark asks for marks.
        return anchors.FindAnchorSet(aGlyph->GetGlyphIndex(), AnchorClassInfo.fClass, AnchorClassInfo.fMark) != nullptr;
    }
    return true;
}

TGlyphTypeVirtualCategory::TGlyphTypeVirtualCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TVirtualCategory(aParent, aManager)
{
    AddSubCategory<TGlyphOutlineTypeCategory>(gtEmpty);
    AddSubCategory<TGlyphOutlineTypeCategory>(gtSimple);
    // The returned pointer is kept just long enough to hang the member category below the
    // composite one; the tree holds the child from then on.
    auto *composite = AddSubCategory<TGlyphOutlineTypeCategory>(gtComposite);
    composite->AddSubCategory<TGlyphReferencedCategory>();
    AddSubCategory<TGlyphOutlineTypeCategory>(gtHybrid);
}

// The rule captures this because it needs fFirstIsNotdef, which changes with each font. The object
// must therefore stay at its address: a copied category would still read the flag of the one it
// was copied from.
TUnusedGlyphsCategory::TUnusedGlyphsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCountedGlyphCategory(aParent, aManager, QStringLiteral("Unused"), [this](TGlyphContainer &aGlyph) {
          if (aGlyph.IsUsed())
              return false;
          return fFirstIsNotdef || aGlyph.Name() != QStringLiteral(".notdef");
      })
{
}

void TUnusedGlyphsCategory::DoRecalculate(TFontContainer &aFont)
{
    // Must be set before the inherited recalculation, because the rule reads it for each glyph
    // that is tested there. The count check keeps an empty font from being indexed at 0.
    fFirstIsNotdef = aFont.Count() > 0 && aFont[0]->Name() == QStringLiteral(".notdef");
    TCountedGlyphCategory::DoRecalculate(aFont);
}

TColorGlyphMembersCategory::TColorGlyphMembersCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCaptionedCategory(aParent, aManager, QStringLiteral("Member"), ciiColorMember)
{
}

// Membership cannot be seen from the glyph itself, since the layers are stored on the colour glyph
// that uses it. One pass over all layers therefore collects the referenced glyphs, and AcceptGlyph
// then needs just a lookup.
void TColorGlyphMembersCategory::DoRecalculate(TFontContainer &aFont)
{
    // Clearing first drops glyphs that are no longer referenced, along with pointers from a
    // previously recalculated font.
    fMembers.clear();
    for (int i = 0; i < aFont.Count(); ++i)
        for (const TColorGlyph &layer : aFont[i]->ColorGlyphs())
            fMembers.insert(layer.fGlyph);
    // Runs last because the inherited pass relies on AcceptGlyph, which answers from the finished
    // set.
    TCaptionedCategory::DoRecalculate(aFont);
}

bool TColorGlyphMembersCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &)
{
    return fMembers.contains(aGlyph);
}

// A section serves as a heading for its children, so it gives up the counter property that the
// captioned base would otherwise keep.
TSectionCategory::TSectionCategory(TAbstractCategory *aParent, TCategoryManager *aManager, const QString &aCaption,
                                   TCategoryImageIndex aImage)
    : TCaptionedCategory(aParent, aManager, aCaption, aImage)
{
    fProperties.Exclude(cfCounter);
}

TMasterCategory::TMasterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TExecutableCategory(aParent, aManager)
{
    fProperties.Include(cfDoNotLocalize);
}

// An unbound slot has an empty name. The text is read from the master on each call, so a rename
// shows up without rebinding.
QString TMasterCategory::GetName() const
{
    return FontMaster ? FontMaster->Name() : QString();
}

bool TMasterCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop)
{
    if (!FontMaster) {
        // Without a master no glyph can match, so the flag tells the caller that testing further
        // glyphs is pointless.
        aStop = true;
        return false;
    }
    return aGlyph->Layers().FindByMaster(FontMaster) != nullptr;
}

// The slots are created once and keep their identity from font to font; only the master each one
// points to changes. A font with more than kDynamicSlots masters shows the first kDynamicSlots of
// them.
TMastersCategory::TMastersCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TSectionCategory(aParent, aManager, QStringLiteral("Masters and Layers"))
{
    for (int i = 0; i < kDynamicSlots; ++i)
        AddSubCategory<TMasterCategory>();
}

void TMastersCategory::DoRecalculate(TFontContainer &aFont)
{
    // A font that is not variable is treated as having zero masters, which clears all slots. A
    // variable font with three masters fills slots 0 to 2 and sets the rest to null, so no pointer
    // to an earlier font's master survives.
    const int masters = aFont.IsVariable() ? aFont.FontMasters().Count() : 0;
    // The cast is unchecked and relies on the constructor adding only TMasterCategory children,
    // one for each slot. Any other child type added in front would break both the cast and the
    // numbering.
    for (int i = 0; i < kDynamicSlots; ++i)
        static_cast<TMasterCategory &>(*SubCategories()[std::size_t(i)]).FontMaster =
            i < masters ? aFont.FontMasters()[i] : nullptr;
}

namespace {

QString exportCaption(TGlyphExportOption aOption)
{
    switch (aOption) {
    case eoDesktop:
        return QStringLiteral("Desktop");
    case eoWeb:
        return QStringLiteral("Web");
    default:
        return QStringLiteral("None");
    }
}

} // namespace

// A glyph can appear under several targets: one whose options hold eoAll is accepted by both
// Desktop and Web, while one holding only eoWeb is accepted by Web alone. The None category looks
// solely for the explicit eoNone option, so an empty option set matches none of the three.
TExportCategory::TExportCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TGlyphExportOption aOption)
    : TGlyphRuleCategory(aParent, aManager, exportCaption(aOption),
                         [aOption](TGlyphContainer &aGlyph) {
                             const TGlyphExportOptions options = aGlyph.fExportOptions;
                             if (aOption == eoNone)
                                 return options.Contains(eoNone);
                             return options.Contains(eoAll) || options.Contains(aOption);
                         }),
      fExportOption(aOption)
{
}

// Maps the option to a small number that does not depend on the enum's own values. Zero is the
// answer for any option without a category here, such as eoAll.
int TExportCategory::ExportTag() const
{
    switch (fExportOption) {
    case eoNone:
        return 1;
    case eoDesktop:
        return 2;
    case eoWeb:
        return 3;
    default:
        return 0;
    }
}

TAllExportsCategory::TAllExportsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TDynamicParentCategory(aParent, aManager)
{
    AddSubCategory<TExportCategory>(eoDesktop);
    AddSubCategory<TExportCategory>(eoWeb);
    AddSubCategory<TExportCategory>(eoNone);
}

// Tests for the absence of eoNone, not for the presence of a target, so a glyph with no export
// options set at all is still accepted.
bool TAllExportsCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &)
{
    return !aGlyph->fExportOptions.Contains(eoNone);
}

TTagCategoryNone::TTagCategoryNone(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTagCategoryBase(aParent, aManager, QStringLiteral("No Tag"),
                       [](TGlyphContainer &aGlyph) { return aGlyph.TagObject().TagType() == ttNone; })
{
}

// The caption passed to the base is empty because GetName supplies the text from TagEntry.
// Matching uses the captured index and never touches TagEntry, so counting works even while the
// entry is null.
TTagCategory::TTagCategory(TAbstractCategory *aParent, TCategoryManager *aManager, int aTagIndex)
    : TTagCategoryBase(
        aParent, aManager, QString(),
        [aTagIndex](TGlyphContainer &aGlyph) {
            const TTagObject &tag = aGlyph.TagObject();
            // The type has to be checked as well, because the index is meaningful only for an
            // indexed tag.
            return tag.TagType() == ttIndex && tag.TagIndex() == aTagIndex;
        },
        ciiNone),
      fTagIndex(aTagIndex)
{
    fProperties.Include(cfDoNotLocalize);
}

QString TTagCategory::GetName() const
{
    return TagEntry ? TagEntry->TagDescription() : QStringLiteral("Tags");
}

// Also takes indexed tags whose number lies beyond the fixed slots, so they do not vanish from the
// tree. Slots cover indexes 0 to kDynamicSlots - 1, and index kDynamicSlots is the first to land
// here.
TTagCategoryCustom::TTagCategoryCustom(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCountedGlyphCategory(aParent, aManager, QStringLiteral("Custom"), [](TGlyphContainer &aGlyph) {
          const TTagObject &tag = aGlyph.TagObject();
          return tag.TagType() == ttCustom || (tag.TagType() == ttIndex && tag.TagIndex() >= kDynamicSlots);
      })
{
}

TAllTagsCategory::TAllTagsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("Tags"),
                         [](TGlyphContainer &aGlyph) { return aGlyph.TagObject().TagType() != ttNone; })
{
    AddSubCategory<TTagCategoryNone>();
    // Slot i is built with tag index i, and fTagCategories keeps typed pointers in the same order
    // so that DoRecalculate can bind entries without casting. The tree holds the categories; this
    // list only refers to them.
    for (int i = 0; i < kDynamicSlots; ++i)
        fTagCategories << AddSubCategory<TTagCategory>(i);
    AddSubCategory<TTagCategoryCustom>();
}

void TAllTagsCategory::DoRecalculate(TFontContainer &aFont)
{
    TGlyphRuleCategory::DoRecalculate(aFont);
    const TTagSettings &tags = aFont.Tags();
    // The entries point into the font's own tag list, so they must be refreshed by another
    // recalculation after that list changes. Slots past the end are set to null and fall back to
    // the generic name.
    for (int i = 0; i < kDynamicSlots; ++i)
        fTagCategories[i]->TagEntry = i < tags.Count() ? &tags[i] : nullptr;
}

namespace {

QString openTypeClassCaption(TGlyphOpenTypeType aType)
{
    switch (aType) {
    case gotAuto:
        return QStringLiteral("Automatic");
    case gotUnassigned:
        return QStringLiteral("Unassigned");
    case gotBase:
        return QStringLiteral("Base");
    case gotLigature:
        return QStringLiteral("Ligature");
    case gotMark:
        return QStringLiteral("Mark");
    case gotComponent:
        return QStringLiteral("Component");
    }
    return {};
}

TCategoryImageIndex openTypeClassImage(TGlyphOpenTypeType aType)
{
    switch (aType) {
    case gotAuto:
        return cciTypeAuto;
    case gotUnassigned:
        return cciTypeUnassigned;
    case gotBase:
        return cciTypeSimple;
    case gotLigature:
        return cciTypeLigature;
    case gotMark:
        return cciTypeMark;
    case gotComponent:
        return cciTypeComponent;
    }
    return ciiDefault;
}

} // namespace

TGlyphTypeCategory::TGlyphTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TGlyphOpenTypeType aType)
    : TGlyphRuleCategory(
        aParent, aManager, openTypeClassCaption(aType),
        [aType](TGlyphContainer &aGlyph) {
            // An explicit class wins over the calculated one. A glyph set to gotAuto and
            // calculated as gotMark is accepted by both Automatic and Mark, whereas a glyph set to
            // gotBase is accepted by Base alone, whatever fOTTypeCalc says.
            return aGlyph.fOTType == aType || (aGlyph.fOTType == gotAuto && aGlyph.fOTTypeCalc == aType);
        },
        openTypeClassImage(aType)),
      fGlyphType(aType)
{
}

TAllGlyphTypesCategory::TAllGlyphTypesCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TGlyphRuleCategory(aParent, aManager, QStringLiteral("OT Class"), [](TGlyphContainer &) { return true; })
{
    for (TGlyphOpenTypeType type : {gotAuto, gotUnassigned, gotBase, gotLigature, gotMark, gotComponent})
        AddSubCategory<TGlyphTypeCategory>(type);
}

TSuffixCategory::TSuffixCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TExecutableCategory(aParent, aManager)
{
    fProperties.Include(cfDoNotLocalize);
}

// Compares whole dot-separated parts after the first dot, case-sensitively. For "a.sc.ss01" the
// parts are "sc" and "ss01", so the glyph belongs to both suffixes, but a suffix "ss0" does not
// match it.
bool TSuffixCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop)
{
    // An empty suffix marks an unused slot, so the scan is told to stop at the first glyph.
    if (Suffix.isEmpty()) {
        aStop = true;
        return false;
    }
    const QString &name = aGlyph->Name();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).split(QLatin1Char('.')).contains(Suffix);
}

TSuffixRootCategory::TSuffixRootCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TSectionCategory(aParent, aManager, QStringLiteral("Suffixes"))
{
    for (int i = 0; i < kDynamicSlots; ++i)
        AddSubCategory<TSuffixCategory>();
}

// Splits names the same way as TSuffixCategory::AcceptGlyph; the two must stay in step, or a slot
// could be offered that matches no glyph.
QStringList TSuffixRootCategory::CollectSuffixes(const TFontContainer &aFont)
{
    std::set<QString> found;
    for (int i = 0; i < aFont.Count(); ++i) {
        const QString &name = aFont[i]->Name();
        // These two names begin with their dot, so without this check they would yield the bogus
        // suffixes "notdef" and "null".
        if (name == QStringLiteral(".notdef") || name == QStringLiteral(".null"))
            continue;
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0)
            continue;
        for (const QString &part : name.mid(dot + 1).split(QLatin1Char('.')))
            found.insert(part);
    }
    QStringList result(found.begin(), found.end());
    // The set has already removed duplicates and fixed an order, and the stable sort keeps that
    // order for suffixes NaturalCompare treats as equal. The slots therefore come out the same for
    // the same glyph names.
    std::stable_sort(result.begin(), result.end(),
                     [](const QString &a, const QString &b) { return NaturalCompare(a, b) < 0; });
    return result;
}

// Binds suffixes to slots in sorted order. Adding a glyph with a new suffix can shift the later
// ones by a slot, so a slot number does not identify a suffix over time.
void TSuffixRootCategory::DoRecalculate(TFontContainer &aFont)
{
    const QStringList suffixes = CollectSuffixes(aFont);
    for (int i = 0; i < kDynamicSlots; ++i)
        static_cast<TSuffixCategory &>(*SubCategories()[std::size_t(i)]).Suffix =
            i < suffixes.size() ? suffixes[i] : QString();
}

TAnchorTypeCategory::TAnchorTypeCategory(TAbstractCategory *aParent, TCategoryManager *aManager, TAnchorTypes aTypes)
    : TExecutableCategory(aParent, aManager),
      AnchorTypes(aTypes)
{
    fProperties.Include(cfDoNotLocalize);
}

// The side-specific labels come from the anchor class, which is asked with true for the mark side
// and false for the base side. An unbound category has no name.
QString TAnchorTypeCategory::GetName() const
{
    if (!Anchor)
        return {};
    switch (AnchorTypes) {
    case TAnchorTypes::atBase:
        return Anchor->TypeName(false);
    case TAnchorTypes::atMark:
        return Anchor->TypeName(true);
    case TAnchorTypes::atBoth:
        break;
    }
    return QStringLiteral("Both");
}

// Shared by counting and listing, so the number shown and the rows produced follow the same rules.
// A null result set means count only. fCount is rewritten in both cases.
void TAnchorTypeCategory::collect(TResultSet *aResultSet, TFontContainer &aFont, bool aBase, bool aMark)
{
    fCount = 0;
    if (!Anchor)
        return;
    const TGlyphAnchors &anchors = aFont.GetFeatureSet().Anchors();
    for (int i = 0; i < anchors.Count(); ++i) {
        const TAnchorContainer &entry = *anchors[i];
        const TVarAnchorSetList &sets = entry.VarAnchorSetList();
        bool matches = false;
        // The loop ends at the first matching set, so a glyph that carries the class both as base
        // and as mark still adds one row and one to the count.
        for (int s = 0; s < sets.Count() && !matches; ++s) {
            const TVarAnchorSet &set = *sets[s];
            // A set without anchor layers is ignored even when its class fits, since it holds no
            // anchors.
            if (set.AnchorClass() == Anchor && !set.AnchorsLayers().IsNull())
                matches = set.Mark() ? aMark : aBase;
        }
        // Anchor entries refer to glyphs by index, so an index outside the current font is skipped
        // before it is used to fetch the glyph.
        if (!matches || entry.Glyph() < 0 || entry.Glyph() >= aFont.Count())
            continue;
        if (aResultSet)
            new TRow(*aResultSet, aFont[entry.Glyph()]);
        ++fCount;
    }
}

void TAnchorTypeCategory::DoExecute(TResultSet &aResultSet, TFontContainer &aFont)
{
    // Each side is included unless the category is limited to the other one: atBase gives true and
    // false, atMark gives false and true, and atBoth gives true for both.
    collect(&aResultSet, aFont, AnchorTypes != TAnchorTypes::atMark, AnchorTypes != TAnchorTypes::atBase);
}

void TAnchorTypeCategory::DoRecalculate(TFontContainer &aFont)
{
    collect(nullptr, aFont, AnchorTypes != TAnchorTypes::atMark, AnchorTypes != TAnchorTypes::atBase);
}

TAnchorCategory::TAnchorCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TAnchorTypeCategory(aParent, aManager, TAnchorTypes::atBoth)
{
    AnchorTypeCategory2 = AddSubCategory<TAnchorTypeCategory>(TAnchorTypes::atBase);
    AnchorTypeCategory3 = AddSubCategory<TAnchorTypeCategory>(TAnchorTypes::atMark);
}

// The parent and its base and mark children must refer to the same class. Binding slots through
// this method keeps them together; setting Anchor directly would leave the children on the old
// class.
void TAnchorCategory::SetAnchor(TAnchorClass *aAnchor)
{
    Anchor = aAnchor;
    AnchorTypeCategory2->Anchor = aAnchor;
    AnchorTypeCategory3->Anchor = aAnchor;
}

QString TAnchorCategory::GetName() const
{
    return Anchor ? Anchor->Name() : QString();
}

TAnchorRootCategory::TAnchorRootCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TSectionCategory(aParent, aManager, QStringLiteral("Anchors"))
{
    for (int i = 0; i < kDynamicSlots; ++i)
        AddSubCategory<TAnchorCategory>();
}

void TAnchorRootCategory::DoRecalculate(TFontContainer &aFont)
{
    // Taken from the font's feature set without copying, so the slots end up with pointers to
    // classes they do not own.
    TAnchorClassList &classes = aFont.GetFeatureSet().AnchorClasses();
    QList<TAnchorClass *> ordered;
    for (int i = 0; i < classes.Count(); ++i)
        ordered << classes[i];
    std::stable_sort(ordered.begin(), ordered.end(), [](const TAnchorClass *a, const TAnchorClass *b) {
        return NaturalCompare(a->Name(), b->Name()) < 0;
    });
    // Inserted after sorting so that this class takes slot 0 whatever its name is. That leaves
    // kDynamicSlots - 1 slots for the sorted classes.
    ordered.prepend(classes.EntryExitClass());
    for (int i = 0; i < kDynamicSlots; ++i)
        static_cast<TAnchorCategory &>(*SubCategories()[std::size_t(i)])
            .SetAnchor(i < ordered.size() ? ordered[i] : nullptr);
}

bool TCharacterRuleCategory::AcceptCharacter(TCharacterContainer *aCharacter, bool &)
{
    return fRule(*aCharacter);
}

// Code points below 32 are the C0 control characters and are left out, as are negative values,
// because the comparison is signed.
TAllCharacterCategory::TAllCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterRuleCategory(
        aParent, aManager, QStringLiteral("Characters"),
        [](TCharacterContainer &aCharacter) { return aCharacter.Codepoint() >= 32; }, ciiCharacter)
{
    fProperties.Include(cfUnicodeMode);
}

// Accepts a character by its Unicode general category. With aWithoutEntry the category also
// becomes the home for characters that have no Unicode data, so of the sibling categories just one
// should set it. If the name table is not available, all characters from 32 upwards end up there.
TCharacterSubCategory::TCharacterSubCategory(TAbstractCategory *aParent, TCategoryManager *aManager,
                                             const QString &aCaption, QList<TGeneralCategory> aCategories,
                                             bool aWithoutEntry)
    : TCharacterRuleCategory(aParent, aManager, aCaption,
                             [aCategories, aWithoutEntry](TCharacterContainer &aCharacter) {
                                 const qint64 codePoint = aCharacter.Codepoint();
                                 // Checked before the lookup, so the C0 controls stay out even
                                 // though gcControl is in that category's list. Code point 9 is
                                 // rejected here, while 127, also a control, goes on to the
                                 // lookup.
                                 if (aWithoutEntry && codePoint < 32)
                                     return false;
                                 const TUnicodeMapping *entry = unicodeEntry(codePoint);
                                 if (!entry)
                                     return aWithoutEntry;
                                 return aCategories.contains(entry->GeneralCategory);
                             })
{
}

// Undefined characters are not tracked separately for these categories, so that part of the
// progress is reported as zero.
void TCharacterSubCategory::GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const
{
    aProgress = Count();
    aUndefined = 0;
    aMaximum = GetProgressMax();
}

TUpperCaseCharacterCategory::TUpperCaseCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Uppercase Letters"), {gcUppercaseLetter})
{
}

TLowerCaseCharacterCategory::TLowerCaseCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Lowercase Letters"), {gcLowercaseLetter})
{
}

TOtherLettersCharacterCategory::TOtherLettersCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Other Letters"),
                            {gcTitlecaseLetter, gcModifierLetter, gcOtherLetter})
{
}

TNumberCharacterCategory::TNumberCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Numbers"),
                            {gcDecimalNumber, gcLetterNumber, gcOtherNumber})
{
}

TCurrencyCharacterCategory::TCurrencyCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Currency Signs"), {gcCurrencySymbol})
{
}

TPunctuationCharacterCategory::TPunctuationCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Punctuation"),
                            {gcConnectorPunctuation, gcDashPunctuation, gcOpenPunctuation, gcClosePunctuation,
                             gcInitialPunctuation, gcFinalPunctuation, gcOtherPunctuation})
{
}

TMarksCharacterCategory::TMarksCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Marks"),
                            {gcNonspacingMark, gcSpacingMark, gcEnclosingMark})
{
}

TSymbolsCharacterCategory::TSymbolsCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Symbols"),
                            {gcMathSymbol, gcModifierSymbol, gcOtherSymbol})
{
}

TSeparatorCharacterCategory::TSeparatorCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Separators"),
                            {gcSpaceSeparator, gcLineSeparator, gcParagraphSeparator})
{
}

// Together with the preceding categories this covers the general categories without overlap, so a
// character that has a Unicode entry is accepted by no more than one of them. A new list must not
// repeat a value used in another.
TOtherCharacterCategory::TOtherCharacterCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterSubCategory(aParent, aManager, QStringLiteral("Other"),
                            {gcControl, gcFormat, gcSurrogate, gcPrivateUse, gcUnassigned}, true)
{
}

TScriptCategory::TScriptCategory(TAbstractCategory *aParent, TCategoryManager *aManager, quint32 aScript)
    : TGlyphRuleCategory(aParent, aManager, ScriptTagToDescription(aScript),
                         [aScript](TGlyphContainer &aGlyph) { return aGlyph.GetScript() == aScript; }),
      fValid(IsKnownScriptTag(aScript))
{
}

// The children come from the global script table at construction time and are not rebuilt later,
// so the table must be set before the tree is created; otherwise the section stays empty.
TScriptsCategory::TScriptsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TSectionCategory(aParent, aManager, QStringLiteral("Scripts"))
{
    if (GlobalUnicodeScripts)
        for (const TUnicodeScriptItem &item : GlobalUnicodeScripts->Scripts())
            AddSubCategory<TScriptCategory>(item.Script);
}

void TScriptsCategory::DoRecalculate(TFontContainer &aFont)
{
    fVisible = !aFont.IsSymbol();
    // Every glyph's script is brought up to date once, before the script
    // categories of the same pass count.
    for (int i = 0; i < aFont.Count(); ++i)
        aFont[i]->GetScript();
}

// Accepts characters below 32 as well, unlike the Characters category.
TSymbolCategory::TSymbolCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TCharacterRuleCategory(
        aParent, aManager, QStringLiteral("All Symbols"), [](TCharacterContainer &) { return true; }, ciiSymbol)
{
    fProperties.Include(cfSymbolMode);
}

TInvalidCharactersCategory::TInvalidCharactersCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TDynamicChildCategory(aParent, aManager)
{
    fProperties.Include(cfDoNotLocalize);
}

bool TInvalidCharactersCategory::AcceptCharacter(TCharacterContainer *aCharacter, bool &)
{
    return aCharacter->Codepoint() >= 32 && aCharacter->IsUndefined();
}

// The block is kept as a bare pointer and used without a null check by the other methods, so it
// must be valid and outlive the category.
TUnicodeBlockCategory::TUnicodeBlockCategory(TAbstractCategory *aParent, TCategoryManager *aManager,
                                             const TUnicodeBlock *aBlock, int aBlockId)
    : TDynamicChildCategory(aParent, aManager),
      UnicodeBlock(aBlock),
      UnicodeBlockId(aBlockId)
{
    fProperties += {cfShowProgress, cfDoNotLocalize};
}

QString TUnicodeBlockCategory::GetName() const
{
    return UnicodeBlock->BlockName;
}

void TUnicodeBlockCategory::GetProgress(int &aProgress, int &aUndefined, int &aMaximum) const
{
    aProgress = fBlockAvailable;
    aUndefined = fBlockUndefined;
    aMaximum = UnicodeBlock->CharCount;
}

// Collects the font's characters from aFirst up to and including the block's EndCode. Only
// characters the font's list contains are returned, so gaps in the block leave no placeholders,
// and undefined characters are included.
QList<TCharacterContainer *> TUnicodeBlockCategory::CharactersInRange(TFontContainer &aFont, qint64 aFirst) const
{
    QList<TCharacterContainer *> result;
    TCharacterList &characters = aFont.Characters();
    int index = 0;
    // Only the position is used, not whether aFirst was found: the walk starts there even if the
    // block's first code point is missing from the font. Stopping at the first larger code point
    // relies on the list being sorted by code point.
    characters.Find(aFirst, index);
    for (; index < characters.Count(); ++index) {
        TCharacterContainer *character = characters.GetItem(index);
        if (character->Codepoint() > UnicodeBlock->EndCode)
            break;
        result << character;
    }
    return result;
}

// Splits the block's characters into available and undefined ones for GetProgress. With 90 defined
// and 5 undefined characters in a block of 128, the progress reads 90, 5 and 128. A symbol font
// leaves both counters at zero.
void TUnicodeBlockCategory::DoRecalculate(TFontContainer &aFont)
{
    fBlockAvailable = fBlockUndefined = 0;
    if (aFont.IsSymbol())
        return;
    for (TCharacterContainer *character : CharactersInRange(aFont, std::max<qint64>(UnicodeBlock->StartCode, 32))) {
        if (character->IsUndefined())
            ++fBlockUndefined;
        else
            ++fBlockAvailable;
    }
}

void TUnicodeBlockCategory::DoExecute(TResultSet &aResultSet, TFontContainer &aFont)
{
    // Uses the counter from the last recalculation, so a block that has not been recalculated, or
    // that holds only undefined characters, lists nothing.
    if (fBlockAvailable == 0)
        return;
    for (TCharacterContainer *character : CharactersInRange(aFont, UnicodeBlock->StartCode))
        new TRow(aResultSet, character);
}

bool TUnicodeBlockCategory::IsComplete() const
{
    return fBlockAvailable == UnicodeBlock->CharCount;
}

// Blocks become children in table order, and each one's table index doubles as its id, which later
// serves as the group id in the results. The table must be set before construction.
TUnicodeCategory::TUnicodeCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TDynamicParentCategory(aParent, aManager)
{
    AddSubCategory<TInvalidCharactersCategory>();
    if (GlobalUnicodeBlocks)
        for (int i = 0; i < GlobalUnicodeBlocks->Count(); ++i)
            AddSubCategory<TUnicodeBlockCategory>(GlobalUnicodeBlocks->Item(i), i);
}

void TUnicodeCategory::DoRecalculate(TFontContainer &aFont)
{
    fVisible = !aFont.IsSymbol();
    fCount = 0;
    for (const auto &child : SubCategories()) {
        // The children are recalculated here because the total is their sum, and reading Count
        // first would add up stale numbers. Children counting 3, 90 and 12 give 105.
        child->Recalculate(aFont);
        fCount += child->Count();
    }
}

void TUnicodeCategory::DoExecute(TResultSet &aResultSet, TFontContainer &aFont)
{
    aResultSet.Groups().SetName(QStringLiteral("Unicode Blocks"));
    for (const auto &child : SubCategories()) {
        // The cast filters out the invalid characters child, which has no block to group by.
        // Blocks with no count are skipped too, so no empty groups appear.
        const auto *block = dynamic_cast<const TUnicodeBlockCategory *>(child.get());
        if (!block || block->Count() <= 0)
            continue;
        // The group is registered before its rows so that the id given to SetGroupId already has a
        // name.
        aResultSet.Groups().Add(block->UnicodeBlockId, block->UnicodeBlock->BlockName);
        for (TCharacterContainer *character : block->CharactersInRange(aFont, block->UnicodeBlock->StartCode))
            (new TRow(aResultSet, character))->SetGroupId(block->UnicodeBlockId);
    }
}

// Either rule may be null when the check concerns only glyphs or only characters. The accept
// methods then defer to the base class, because calling an empty std::function would throw
// std::bad_function_call.
TTroubleShootingCategory::TTroubleShootingCategory(TAbstractCategory *aParent, TCategoryManager *aManager,
                                                   const QString &aCaption,
                                                   std::function<bool(TGlyphContainer &)> aGlyphRule,
                                                   std::function<bool(TCharacterContainer &)> aCharacterRule)
    : TDynamicChildCategory(aParent, aManager),
      fCaption(aCaption),
      fGlyphRule(std::move(aGlyphRule)),
      fCharacterRule(std::move(aCharacterRule))
{
    fProperties.Include(cfImplicitCalculateOutline);
}

bool TTroubleShootingCategory::AcceptGlyph(TGlyphContainer *aGlyph, bool &aStop)
{
    if (!fGlyphRule)
        return TDynamicChildCategory::AcceptGlyph(aGlyph, aStop);
    return fGlyphRule(*aGlyph);
}

bool TTroubleShootingCategory::AcceptCharacter(TCharacterContainer *aCharacter, bool &aStop)
{
    if (!fCharacterRule)
        return TDynamicChildCategory::AcceptCharacter(aCharacter, aStop);
    return fCharacterRule(*aCharacter);
}

TIncompleteCharsCategory::TIncompleteCharsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTroubleShootingCategory(aParent, aManager, QStringLiteral("Incomplete Characters"), nullptr,
                               [](TCharacterContainer &c) { return c.IsIncomplete(); })
{
}

TInvalidCharsCategory::TInvalidCharsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTroubleShootingCategory(aParent, aManager, QStringLiteral("Invalid Characters"), nullptr,
                               [](TCharacterContainer &c) { return c.IsInvalid(); })
{
}

TGlyphConflictsCategory::TGlyphConflictsCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTroubleShootingCategory(aParent, aManager, QStringLiteral("Glyph Conflicts"), nullptr, nullptr)
{
}

// The rule is negated: glyphs whose layers are compatible pass the check and are therefore left
// out of this list.
TCompatibilityIssueCategory::TCompatibilityIssueCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTroubleShootingCategory(
        aParent, aManager, QStringLiteral("Compatibility Issues"),
        [](TGlyphContainer &g) { return !g.Layers().CompatibleLayers(); }, nullptr)
{
}

// Reads a flag stored on the glyph and runs no validation itself, so the list is only as current
// as that flag.
TValidationIssueCategory::TValidationIssueCategory(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TTroubleShootingCategory(
        aParent, aManager, QStringLiteral("Validation Issues"),
        [](TGlyphContainer &g) { return g.fHasValidationIssues; }, nullptr)
{
}

TTroubleShootingSection::TTroubleShootingSection(TAbstractCategory *aParent, TCategoryManager *aManager)
    : TSectionCategory(aParent, aManager, QStringLiteral("Troubleshooting"), ciiWarning)
{
    fProperties.Include(cfImplicitCalculateOutline);
    AddSubCategory<TIncompleteCharsCategory>();
    AddSubCategory<TInvalidCharsCategory>();
    AddSubCategory<TGlyphConflictsCategory>();
    AddSubCategory<TCompatibilityIssueCategory>();
    AddSubCategory<TValidationIssueCategory>();
}

} // namespace vt
