/*
 * Fills glyphs with components through a composer, through recipes, or through both, and keeps a
 * record that can swap the old state back. PerformFont writes the glyphs and anchors first, then
 * PerformCompleteCompositesNew does the work and narrows the selection to the glyphs it handled.
 * For a recipe, resolveMembers finds the glyph indexes, needsBuilding compares them with the
 * present layers, and buildLayer rebuilds a layer. These steps share fGlyphIndex and fCodePoint,
 * stored in the recipe itself, so resolving must come first. Later placement steps measure what
 * earlier ones put down, so their order matters.
 */
#include "document/ActionFontCompleteComposites.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/variations/FontMaster.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Null until SetInstance is called; PerformCompleteCompositesNew then skips the recipe stage.
// Nothing here deletes the object, so whoever sets it must keep it alive.
TCommonCompositesInstance *gRecipes = nullptr;
TGlyphComposerManager::TFactory gComposerFactory;

// One mark for each main case of placeMark: U+0302 has combining class 230 (above), U+0323 has
// class 220 (below).
constexpr qint32 kCircumflex = 0x0302;
constexpr qint32 kDotBelow = 0x0323;

// Null when no names table is installed or the code point is negative, so the -1 of an unresolved
// member or an unencoded glyph may be passed in directly.
const TUnicodeMapping *unicodeOf(qint32 aCodePoint)
{
    return GlobalUnicodeNames && aCodePoint >= 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
}

bool isNonspacingMark(qint32 aCodePoint)
{
    const TUnicodeMapping *info = unicodeOf(aCodePoint);
    return info && info->GeneralCategory == gcNonspacingMark;
}

// Edges in font units with y pointing up. The zero defaults matter: an empty outline, or an
// alignment end that names no member, measures as a box at the origin.
struct TBox {
    double left = 0, right = 0, bottom = 0, top = 0;
};

// The rectangle's edges are sorted, so the result has left <= right and bottom <= top whichever
// way round Top and Bottom come.
TBox boxOf(TOutlineBase &aOutline, int aElement)
{
    const TDoubleRect r = aOutline.ElementVisualBoundingBox(aElement);
    return {std::min(r.Left, r.Right), std::max(r.Left, r.Right), std::min(r.Top, r.Bottom),
            std::max(r.Top, r.Bottom)};
}

TBox outlineBox(TOutlineBase &aOutline)
{
    TBox box;
    for (int e = 0; e < aOutline.Elements().Count(); ++e) {
        const TBox b = boxOf(aOutline, e);
        // The first element replaces the zero box instead of being joined to it; otherwise an
        // outline spanning 50 to 400 would measure as 0 to 400.
        box = e == 0 ? b : TBox{std::min(box.left, b.left), std::max(box.right, b.right),
                                std::min(box.bottom, b.bottom), std::max(box.top, b.top)};
    }
    return box;
}

// The element must be a component, as the result of AsComponent is used without a test. The
// reference points into the outline, so moves made through it change the layer.
TCompositeMember &component(TOutlineBase &aOutline, int aElement)
{
    return aOutline.Elements()[aElement]->AsComponent()->Component();
}

// Side-bearings of a layer built from components, measured on its outline.
double lsbOf(TGlyphLayerMaster &aLayer)
{
    return outlineBox(*aLayer.Outline()).left;
}

double rsbOf(TGlyphLayerMaster &aLayer)
{
    return aLayer.Metrics().AdvanceWidth() - outlineBox(*aLayer.Outline()).right;
}

// Shifts components only; other elements stay where they are. The advance width is untouched, so
// the right side-bearing shrinks by aDx.
void moveAll(TGlyphLayerMaster &aLayer, double aDx)
{
    TOutlineBase &outline = *aLayer.Outline();
    for (int e = 0; e < outline.Elements().Count(); ++e)
        if (outline.Elements()[e]->AsComponent())
            component(outline, e).Move(aDx, 0);
    outline.Changed();
}

// Moves the outline by the difference: from a bearing of 50 to 30 is a move of -20. The advance
// stays, so the right side-bearing grows by 20. Set the right one afterwards if both matter.
void setLSB(TGlyphLayerMaster &aLayer, double aValue)
{
    moveAll(aLayer, aValue - lsbOf(aLayer));
}

// Changes the advance width and leaves the outline alone: a right edge at 480 and a bearing of 40
// give an advance of 520.
void setRSB(TGlyphLayerMaster &aLayer, double aValue)
{
    aLayer.Metrics().InitAW(outlineBox(*aLayer.Outline()).right + aValue);
}

// With aKeepRSB the outline moves by the change in width, so the left side takes up the
// difference: going from 500 to 560 moves it by 60. Without it the right side does. The move has
// to precede InitAW because it reads the old width.
void setAW(TGlyphLayerMaster &aLayer, double aValue, bool aKeepRSB)
{
    if (aKeepRSB)
        moveAll(aLayer, aValue - aLayer.Metrics().AdvanceWidth());
    aLayer.Metrics().InitAW(aValue);
}

// The layer of the glyph at the master, else its default-master layer.
TGlyphLayerMaster *layerAt(TGlyphContainer &aGlyph, const TFontMaster *aMaster)
{
    TGlyphLayerMaster *layer = aGlyph.Layers().FindByMaster(aMaster);
    return layer ? layer : aGlyph.Layers().DefaultMaster();
}

// Guards against a glyph that would contain itself, directly or through the member's own
// components. The member must already be resolved, since its index is used for a lookup; callers
// test for a negative index first.
bool memberUses(TFontContainer &aFont, const TCommonCompositeMember &aMember, int aGlyph)
{
    return aMember.fGlyphIndex == aGlyph || aFont.Items(aMember.fGlyphIndex)->Layers().UsesGlyph(aGlyph);
}

} // namespace

TCommonCompositesInstance *TCommonCompositesInstance::Instance()
{
    return gRecipes;
}

void TCommonCompositesInstance::SetInstance(TCommonCompositesInstance *aInstance)
{
    gRecipes = aInstance;
}

// Yields null when no factory is set, which callers must expect.
std::unique_ptr<TGlyphComposerManager> TGlyphComposerManager::Create(TFontContainer &aFont)
{
    return gComposerFactory ? gComposerFactory(aFont) : nullptr;
}

void TGlyphComposerManager::SetFactory(TFactory aFactory)
{
    gComposerFactory = std::move(aFactory);
}

// The result is a class of placement, not the matching accent: U+00B4 becomes U+0302 and U+00B8
// becomes U+0323. The above list is tested first, together with the range U+E000 to U+E0FF.
qint32 CombiningMarkForSpacing(qint32 c)
{
    static const QList<qint32> above{0x0060, 0x00A8, 0x00B4, 0x02BB, 0x02BC, 0x02BE, 0x02C6, 0x02C7, 0x02C9,
                                     0x02D8, 0x02D9, 0x02DA, 0x02DC, 0x02DD, 0x0309, 0x030F, 0x0311, 0x0312,
                                     0x0315, 0x031B, 0x0352, 0x035D, 0x035E, 0x0360, 0x0361, 0x0384, 0x0385,
                                     8125,   8127,   8128,   8129,   8141,   8142,   8143,   8157,   8158,
                                     8159,   8173,   8174,   8175,   8189,   8190};
    static const QList<qint32> below{0x00B8, 0x02CD, 0x02F3, 0x02F7, 0x0323, 0x0324, 0x0325, 0x0326, 0x032D,
                                     0x032E, 0x032F, 0x0330, 0x0331, 0x0332, 0x035F, 0x037A};
    if (above.contains(c) || (c >= 0xE000 && c <= 0xE0FF))
        return kCircumflex;
    if (below.contains(c))
        return kDotBelow;
    return c;
}

QString TActionFontCompleteComposites::GetName() const
{
    // Indexed directly by fAction, so the order must follow the values of the enum; DescribeFields
    // lists its names in the same order.
    static const char *const kWays[] = {" - Auto", " - Anchor Based", " - Anchor Based Reposition",
                                        " - Composite Data"};
    return QStringLiteral("Complete Composites") + QLatin1String(kWays[fAction]);
}

void TActionFontCompleteComposites::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fAction"), fAction,
                     {QStringLiteral("ccAuto"), QStringLiteral("ccAnchorBased"),
                      QStringLiteral("ccAnchorBasedReposition"), QStringLiteral("ccCompositeData")});
}

// Recipes are written for an em of 2048. In a font of 1000 units per em, 512 becomes 250. lround
// takes halves away from zero, so positive and negative offsets round symmetrically.
int TActionFontCompleteComposites::units(double aValue) const
{
    return int(std::lround(aValue * fFontContainer->UnitsPerEm() / 2048.0));
}

// Caches the vertical metrics that placeMark and align read, so it must run before either for a
// layer. A null master leaves the previous values in place.
void TActionFontCompleteComposites::takeMasterMetrics(const TFontMaster *aMaster)
{
    if (!aMaster)
        return;
    const TVariationMetrics &m = aMaster->Metrics();
    fTypoAscender = m.TypoAscender();
    fTypoDescender = m.TypoDescender();
    fWinAscent = m.WinAscent();
    fWinDescent = m.WinDescent();
    fxHeight = m.xHeight();
    fCapHeight = m.CapHeight();
}

// Everything undo needs is written before the first glyph changes. The number of anchor classes
// after the work is not known yet, so a zero holds its place until PatchInteger fills it in.
void TActionFontCompleteComposites::PerformFont(QIODevice &aStream)
{
    TFontContainer &font = *fFontContainer;
    font.UpdateIndexes();
    fdt::WriteInteger(aStream, fSelectedGlyphList->Count());
    for (int g : fSelectedGlyphList->Values()) {
        fdt::WriteInteger(aStream, g);
        font.Items(g)->SaveGlyphToStreamVX14(aStream);
    }
    TOpenTypeFeatureSet &features = font.GetFeatureSet();
    fdt::WriteInteger(aStream, features.AnchorClasses().Count());
    const qint64 after = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    features.RebuildIds();
    features.Anchors().SaveToProjectStream(aStream);
    PerformCompleteCompositesNew();
    PatchInteger(aStream, after, features.AnchorClasses().Count());
    font.FontSettingsChanged();
}

void TActionFontCompleteComposites::PerformCompleteCompositesNew()
{
    // A copy, because the selection is cleared next and refilled with the glyphs that get handled.
    QList<int> work = fSelectedGlyphList->Values();
    fSelectedGlyphList->Clear();
    if (fAction != ccCompositeData) {
        if (std::unique_ptr<TGlyphComposerManager> composer = TGlyphComposerManager::Create(*fFontContainer)) {
            // The flag is true for both ccAuto and ccAnchorBasedReposition. Glyphs the composer
            // reports as processed leave the work list, so in ccAuto the recipes cannot build them
            // a second time.
            composer->ProcessGlyphs(work, fAction != ccAnchorBased);
            for (int g : composer->ProcessedGlyphs()) {
                fSelectedGlyphList->SetSelected(g, true);
                work.removeAll(g);
            }
        }
        // The anchor modes end here even when no composer exists; the selection is then left
        // empty.
        if (fAction != ccAuto)
            return;
    }
    TCommonCompositesInstance *recipes = TCommonCompositesInstance::Instance();
    if (!recipes)
        return;
    for (int g : work) {
        TGlyphContainer &glyph = *fFontContainer->Items(g);
        // Auto fills in empty glyphs and keeps drawn ones: a single element in the default-master
        // layer is enough to skip the glyph.
        if (fAction == ccAuto) {
            TGlyphLayerMaster *main = glyph.Layers().DefaultMaster();
            if (main && main->Outline()->Elements().Count() > 0)
                continue;
        }
        // A recipe for the first code point wins; the glyph name is tried when there is none or
        // the glyph is not encoded.
        TCommonComposite *recipe = glyph.GetFirstCodePoint() >= 0
                                       ? recipes->GetByGlyphCodePoint(glyph.GetFirstCodePoint())
                                       : nullptr;
        if (!recipe)
            recipe = recipes->GetByGlyphName(glyph.Name());
        if (!recipe)
            continue;
        // Must be repeated for each glyph, since the indexes are written into the shared recipe
        // and exclude the glyph being built.
        resolveMembers(glyph, *recipe);
        if (!needsBuilding(glyph, *recipe))
            continue;
        fSelectedGlyphList->SetSelected(g, true);
        // The glyph's anchors belonged to the old outline. Undo gets them back from the anchor
        // store that PerformFont saved beforehand.
        fFontContainer->GetFeatureSet().Anchors().DeleteByGlyph(g);
        for (int i = 0; i < glyph.Layers().Count(); ++i)
            if (!buildLayer(glyph, *glyph.Layers().Items(i), *recipe))
                AddWarning(QStringLiteral("%1: a member is missing or uses the glyph").arg(glyph.Name()));
    }
}

// Takes the first listed code point that the font has in another glyph, then falls back on the
// names. A member found by name keeps fCodePoint at -1, and one found by neither keeps fGlyphIndex
// at -1, which buildLayer refuses.
void TActionFontCompleteComposites::resolveMembers(TGlyphContainer &aGlyph, TCommonComposite &aRecipe)
{
    const int self = aGlyph.GetGlyphIndex();
    for (TCommonCompositeMember &m : aRecipe.fMembers) {
        m.fGlyphIndex = -1;
        m.fCodePoint = -1;
        for (qint32 c : m.fCodePoints) {
            const int g = fFontContainer->GlyphIndexByCodepoint(c);
            if (g >= 0 && g != self) {
                m.fGlyphIndex = g;
                m.fCodePoint = c;
                break;
            }
        }
        // Names are tried in order until one gives an index; the loop does not start if a code
        // point has already matched. The length test leaves at least one letter once "comb" is cut
        // off.
        for (int n = 0; n < m.fGlyphNames.size() && m.fGlyphIndex < 0; ++n) {
            TGlyphContainer *found = nullptr;
            QString name = m.fGlyphNames[n];
            // "acutecomb" may be "acute" in this font.
            if (!fFontContainer->GlyphByName(name, found) && name.size() >= 5 && name.endsWith(u"comb"))
                fFontContainer->GlyphByName(name.chopped(4), found);
            if (found && found != &aGlyph)
                m.fGlyphIndex = found->GetGlyphIndex();
        }
    }
}

// Compares which glyphs the layers place, not their offsets or scales, so a composite with
// hand-moved marks counts as complete. One layer that fails the comparison is enough for the whole
// glyph to be rebuilt.
bool TActionFontCompleteComposites::needsBuilding(TGlyphContainer &aGlyph, TCommonComposite &aRecipe)
{
    const int self = aGlyph.GetGlyphIndex();
    for (int i = 0; i < aGlyph.Layers().Count(); ++i) {
        TOutlineBase &outline = *aGlyph.Layers().Items(i)->Outline();
        bool hasComponents = false;
        for (int e = 0; e < outline.Elements().Count(); ++e)
            hasComponents = hasComponents || outline.Elements()[e]->AsComponent();
        bool allUsable = true;
        for (const TCommonCompositeMember &m : aRecipe.fMembers)
            allUsable = allUsable && m.fGlyphIndex >= 0 && !memberUses(*fFontContainer, m, self);
        // A layer without components, whether empty or drawn with contours, asks for building only
        // if the recipe can be carried out in full.
        if (!hasComponents) {
            if (allUsable)
                return true;
            continue;
        }
        if (!allUsable || aRecipe.fMembers.size() > 500)
            return true;
        // Each member matched to one component, the last unmatched one of its
        // glyph; the first (member count) elements must be matched ones.
        QList<bool> matched(outline.Elements().Count(), false);
        // Searching from the end makes surplus copies show up at the front. With two members of
        // the same glyph and three such components, elements 2 and 1 are matched, element 0 is
        // not, and the check below asks for a rebuild.
        for (const TCommonCompositeMember &m : aRecipe.fMembers) {
            int hit = -1;
            for (int e = outline.Elements().Count() - 1; e >= 0 && hit < 0; --e)
                if (!matched[e] && outline.Elements()[e]->AsComponent()
                    && component(outline, e).GetGlyphContainer()
                    && component(outline, e).GetGlyphContainer()->GlyphIndex() == m.fGlyphIndex)
                    hit = e;
            if (hit < 0)
                return true;
            matched[hit] = true;
        }
        // Extra elements after the members are tolerated, but not among them: a contour at index 0
        // followed by the right components still leads to a rebuild.
        for (int e = 0; e < aRecipe.fMembers.size(); ++e)
            if (e >= matched.size() || !matched[e])
                return true;
    }
    return false;
}

// Needs members resolved for this glyph. After the components are added, element i is recipe
// member i; the loops below, placeMark and align all depend on that numbering.
bool TActionFontCompleteComposites::buildLayer(TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer,
                                              TCommonComposite &aRecipe)
{
    takeMasterMetrics(aLayer.Master());
    // Checked before the outline is touched: a layer that cannot take every
    // member keeps what it had.
    for (const TCommonCompositeMember &m : aRecipe.fMembers)
        if (m.fGlyphIndex < 0 || memberUses(*fFontContainer, m, aGlyph.GetGlyphIndex()))
            return false;
    TOutlineBase &outline = *aLayer.Outline();
    outline.Clear();
    for (const TCommonCompositeMember &m : aRecipe.fMembers) {
        // The new component lands at the end of the outline, which is why the last element is
        // fetched right after the call.
        outline.AddGlyphMember(fFontContainer->Items(m.fGlyphIndex));
        TCompositeMember &c = component(outline, outline.Elements().Count() - 1);
        c.offsetX = units(m.FXPos);
        c.offsetY = units(m.FYPos);
        c.xScale = m.FXScale;
        c.yScale = m.FYScale;
    }
    outline.Changed();
    const int count = int(aRecipe.fMembers.size());
    // "Next" members move before the marks are placed, so a mark finds its base at the final
    // position.
    for (int i = 0; i < count; ++i) {
        const TCommonCompositeMember &m = aRecipe.fMembers[i];
        if (m.FPos.compare(u"Next", Qt::CaseInsensitive) != 0)
            continue;
        // A base outside the recipe falls back on the preceding member. For member 0 this gives 0,
        // its own index, and it stays at its recipe offset.
        const int base = m.FBase >= 0 && m.FBase < count ? m.FBase : std::max(i - 1, 0);
        if (base == i)
            continue;
        TGlyphLayerMaster *baseLayer = layerAt(*fFontContainer->Items(aRecipe.fMembers[base].fGlyphIndex),
                                               aLayer.Master());
        const double width = baseLayer ? baseLayer->Metrics().AdvanceWidth() : 0;
        // The base's advance is scaled by this member's own xScale: 600 at a scale of 0.5 gives a
        // move of 300. If the base has no usable layer, the width is 0.
        component(outline, i).Move(width * component(outline, i).xScale, 0);
        outline.Changed();
    }
    for (int i = 0; i < count; ++i)
        if (aRecipe.fMembers[i].FPos.compare(u"Auto", Qt::CaseInsensitive) == 0)
            placeMark(aLayer, aRecipe, i);
    // Alignments run in recipe order on the current boxes, so a later one sees the moves of an
    // earlier one. Metrics come last because side-bearings are measured on the finished outline.
    for (const TCommonCompositeAlign &a : aRecipe.fAlignments)
        align(aLayer, a);
    applyMetrics(aLayer, aRecipe);
    return true;
}

// Chooses a target point on the base (tx, ty) and a reference point on the mark (rx, ry), then
// moves the mark by their difference. Every early return leaves the mark at the offset it already
// had from the recipe.
void TActionFontCompleteComposites::placeMark(TGlyphLayerMaster &aLayer, TCommonComposite &aRecipe, int aMember)
{
    TOutlineBase &outline = *aLayer.Outline();
    const TCommonCompositeMember &m = aRecipe.fMembers[aMember];
    const int baseIndex = m.FBase >= 0 && m.FBase < aRecipe.fMembers.size() ? m.FBase : 0;
    const TCommonCompositeMember &b = aRecipe.fMembers[baseIndex];
    const TBox base = boxOf(outline, baseIndex);
    const TBox mark = boxOf(outline, aMember);
    const double w = mark.right - mark.left;

    TGlyphContainer &baseGlyph = *fFontContainer->Items(b.fGlyphIndex);
    // The code point that resolved the base is preferred; a base found by name uses its glyph's
    // first code point. Without Unicode data the base counts as not lowercase.
    const TUnicodeMapping *baseInfo = unicodeOf(b.fCodePoint >= 0 ? b.fCodePoint : baseGlyph.GetFirstCodePoint());
    bool lowercase = baseInfo && baseInfo->IsLowerCase();
    if (m.FTreatAsLowercase)
        lowercase = true;
    // Tested second, so uppercase wins if both flags are set.
    if (m.FTreatAsUppercase)
        lowercase = false;
    const bool caseVariant = fFontContainer->Items(m.fGlyphIndex)->Name().contains(QStringLiteral(".case"));

    qint32 c = m.fCombiningMark >= 0 ? m.fCombiningMark : kCircumflex;
    if (!unicodeOf(c))
        return;
    // Spacing accents are exchanged for a mark with a combining class. The test is repeated
    // because unknown characters map to themselves; passing it also guarantees that unicodeOf(c)
    // is not null below.
    if (!isNonspacingMark(c)) {
        c = CombiningMarkForSpacing(c);
        if (!isNonspacingMark(c))
            return;
    }
    double tx = 0, ty = 0, rx = 0, ry = 0;
    bool vertical = true;
    const int combining = unicodeOf(c)->CanonicalCombiningClass;
    // The horn has combining class 216, which the branches below do not cover. Its centre goes on
    // the base's right edge, at x-height or cap height.
    if (c == 0x031B) {
        tx = base.right;
        rx = (mark.left + mark.right) / 2;
        ry = (mark.bottom + mark.top) / 2;
        ty = lowercase ? fxHeight : fCapHeight;
    } else if (combining == 230) {
        tx = (base.left + base.right) / 2;
        // Marks over lowercase, and ".case" variants, are taken to be drawn at the right height
        // and move sideways only.
        if (lowercase || caseVariant) {
            vertical = false;
        } else {
            ry = mark.bottom;
            ty = ry;
            // A mark whose bottom lies nearer the x-height was drawn for lowercase and is raised.
            // With heights 500 and 700, a bottom at 520 is 20 away against 180, so the mark goes
            // up by 200; a bottom at 710 stays.
            if (std::abs(ry - fxHeight) <= std::abs(ry - fCapHeight))
                ty += fCapHeight - fxHeight;
        }
        // Slanted accents are hung from a point off their middle. For a mark starting at 100 and
        // 90 wide, the reference is about 160 for a grave, 130 for an acute and 145 for others, so
        // an acute reaches further to the right of the base's centre.
        double f = 0.5;
        if (c == 0x0300 || c == 0x030F)
            f = 0.66666;
        else if (c == 0x0301 || c == 0x030B || c == 0x0384)
            f = 0.33333;
        // Classes 202 (attached below) and 220 (below) are centred by width and keep their height.
        rx = mark.left + w * f;
    } else if (combining == 202 || combining == 220) {
        vertical = false;
        tx = (base.left + base.right) / 2;
        rx = mark.left + w * 0.5;
    } else {
        return;
    }
    component(outline, aMember).Move(tx - rx, vertical ? ty - ry : 0);
    outline.Changed();
}

// Moves the destination member along one axis until its coordinate equals the source's: a source
// at 300 and a destination at 120 give a move of 180. The source may be a font metric or the
// origin, but the destination must be a component.
void TActionFontCompleteComposites::align(TGlyphLayerMaster &aLayer, const TCommonCompositeAlign &aAlign)
{
    TOutlineBase &outline = *aLayer.Outline();
    const int count = outline.Elements().Count();
    const auto boxFor = [&](const TCommonCompositeAlignEnd &aEnd) {
        const bool member = aEnd.fMemberType == amtCompositeGlyphMember && aEnd.fMember >= 0 && aEnd.fMember < count;
        return member ? boxOf(outline, aEnd.fMember) : TBox{};
    };
    const auto coordinate = [&](const TCommonCompositeAlignEnd &aEnd) {
        const TBox box = boxFor(aEnd);
        double value = 0;
        // The base for percentage offsets. It follows the axis of the alignment, not the position
        // chosen; the metric positions below replace it with the metric itself.
        double extent = aAlign.fVertical ? box.top - box.bottom : box.right - box.left;
        switch (aEnd.fPosition) {
        case apLeft: value = box.left; break;
        case apRight: value = box.right; break;
        case apCenter: value = (box.left + box.right) / 2; break;
        case apTop: value = box.top; break;
        case apBottom: value = box.bottom; break;
        case apMiddle: value = (box.bottom + box.top) / 2; break;
        case apxHeight: value = extent = fxHeight; break;
        case apCapHeight: value = extent = fCapHeight; break;
        case apWinAscent: value = extent = fWinAscent; break;
        case apWinDescent: value = extent = fWinDescent; break;
        case apTypoAscender: value = extent = fTypoAscender; break;
        case apTypoDescender: value = extent = fTypoDescender; break;
        default: break;
        }
        // Percentages are fractions: on a box from 100 to 300, apRight with 0.1 gives 300 + 0.1 *
        // 200 = 320. An aotValue offset is in recipe units, while aotEm is a fraction of the em.
        if (aEnd.fOffsetType == aotValue)
            value += units(aEnd.fOffset);
        else if (aEnd.fOffsetType == aotPercentage)
            value += aEnd.fOffset * extent;
        else if (aEnd.fOffsetType == aotEm)
            value += aEnd.fOffset * fFontContainer->UnitsPerEm();
        return value;
    };
    const TCommonCompositeAlignEnd &d = aAlign.fDestination;
    if (d.fMemberType != amtCompositeGlyphMember || d.fMember < 0 || d.fMember >= count
        || !outline.Elements()[d.fMember]->AsComponent())
        return;
    const double delta = coordinate(aAlign.fSource) - coordinate(d);
    component(outline, d.fMember).Move(aAlign.fVertical ? 0 : delta, aAlign.fVertical ? delta : 0);
    outline.Changed();
}

// Applies settings from weakest to strongest: members, glyphs the recipe inherits from, explicit
// values, then the swap. A later setting overrides an earlier one, and the left bearing goes
// before the right because moving the outline changes the right one.
void TActionFontCompleteComposites::applyMetrics(TGlyphLayerMaster &aLayer, TCommonComposite &aRecipe)
{
    for (const TCommonCompositeMember &m : aRecipe.fMembers) {
        TGlyphLayerMaster *member = layerAt(*fFontContainer->Items(m.fGlyphIndex), aLayer.Master());
        if (!member)
            continue;
        if (m.FInheritLSB || m.FUseMetrics)
            setLSB(aLayer, lsbOf(*member));
        if (m.FInheritRSB || m.FUseMetrics)
            setRSB(aLayer, rsbOf(*member));
    }
    // A code point takes precedence over the name, which is not tried even if the font lacks that
    // code point. A null result means the setting is skipped.
    const auto source = [&](qint32 aCodePoint, const QString &aName) -> TGlyphLayerMaster * {
        TGlyphContainer *glyph = nullptr;
        if (aCodePoint >= 0)
            fFontContainer->GlyphByCodepoint(aCodePoint, glyph);
        else if (!aName.isEmpty())
            fFontContainer->GlyphByName(aName, glyph);
        return glyph ? layerAt(*glyph, aLayer.Master()) : nullptr;
    };
    // Decides which side gives way when the advance width is set: if the recipe fixes the right
    // bearing in some way, that bearing is kept and the outline moves.
    const bool keepRSB = aRecipe.FSetRSB || aRecipe.FSetSB || aRecipe.FInheritRSB >= 0
                         || !aRecipe.FInheritFromGlyphRSB.isEmpty() || aRecipe.FInheritSB >= 0
                         || !aRecipe.FInheritFromGlyphSB.isEmpty();
    if (TGlyphLayerMaster *l = source(aRecipe.FInheritLSB, aRecipe.FInheritFromGlyphLSB))
        setLSB(aLayer, lsbOf(*l));
    if (TGlyphLayerMaster *l = source(aRecipe.FInheritRSB, aRecipe.FInheritFromGlyphRSB))
        setRSB(aLayer, rsbOf(*l));
    if (TGlyphLayerMaster *l = source(aRecipe.FInheritSB, aRecipe.FInheritFromGlyphSB)) {
        setLSB(aLayer, lsbOf(*l));
        setRSB(aLayer, rsbOf(*l));
    }
    if (TGlyphLayerMaster *l = source(aRecipe.FInheritAW, aRecipe.FInheritFromGlyphAW))
        setAW(aLayer, l->Metrics().AdvanceWidth(), keepRSB);
    if (aRecipe.FSetLSB)
        setLSB(aLayer, units(aRecipe.FLSB));
    if (aRecipe.FSetRSB)
        setRSB(aLayer, units(aRecipe.FRSB));
    if (aRecipe.FSetSB) {
        setLSB(aLayer, units(aRecipe.FSB));
        setRSB(aLayer, units(aRecipe.FSB));
    }
    if (aRecipe.FSetAdvanceWidth)
        setAW(aLayer, units(aRecipe.FAdvanceWidth), keepRSB);
    if (aRecipe.FSwapSB) {
        // Both bearings are read before either is set. With 30 and 50, the outline moves by 20 and
        // the advance comes out unchanged.
        const double lsb = lsbOf(aLayer);
        const double rsb = rsbOf(aLayer);
        setLSB(aLayer, rsb);
        setRSB(aLayer, lsb);
    }
}

// Swaps the record with the present state and writes aOut in the same layout, so the one routine
// serves both directions. For each glyph the current stream is saved before the old one is loaded
// over it.
void TActionFontCompleteComposites::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TFontContainer &font = *fFontContainer;
    TOpenTypeFeatureSet &features = font.GetFeatureSet();
    fSelectedGlyphList->Clear();
    const qint32 count = ReadCheckedCount(aIn, 8);
    fdt::WriteInteger(aOut, count);
    for (qint32 i = 0; i < count; ++i) {
        TGlyphContainer &glyph = ReadRecordGlyph(aIn, font);
        fdt::WriteInteger(aOut, glyph.GetGlyphIndex());
        glyph.SaveGlyphToStreamVX14(aOut);
        glyph.LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
        fSelectedGlyphList->SetSelected(glyph.GetGlyphIndex(), true);
    }
    // Class counts at the two ends of the step: a is the count to go back to, b the present one.
    // They are written in reverse order for the opposite direction.
    const qint32 a = fdt::ReadInteger(aIn);
    const qint32 b = fdt::ReadInteger(aIn);
    fdt::WriteInteger(aOut, b);
    fdt::WriteInteger(aOut, a);
    TAnchorClassList &classes = features.AnchorClasses();
    // Here classes have to be re-created from the names stored by the opposite step, before the
    // anchors are loaded.
    if (a > b) {
        const qint32 names = ReadCheckedCount(aIn, 4);
        for (qint32 k = 0; k < names; ++k)
            classes.CreateClass(fdt::ReadString(aIn));
        features.RebuildIds();
    } else if (a < b) {
        // The names of the added classes go into the record while the classes still exist; the
        // opposite step reads them in the branch above.
        fdt::WriteInteger(aOut, b - a);
        for (int k = a; k < b && k < classes.Count(); ++k)
            fdt::WriteString(aOut, classes[k]->Name());
    }
    features.RebuildIds();
    features.Anchors().SaveToProjectStream(aOut);
    // Deletion waits until the present anchors are saved. Added classes sit at the end of the
    // list, so removing from the back keeps the first a classes.
    if (a < b)
        while (classes.Count() > std::max(a, 0))
            features.DeleteAnchorClass(classes[classes.Count() - 1]);
    features.RebuildIds();
    features.Anchors().LoadFromStreamVX14(aIn);
    font.AnchorsChanged();
    font.FontSettingsChanged();
}

} // namespace vt
