/*
 * Turns a loaded font into one JSON object that holds what a source describes. The project dump
 * supplies the font part, which is then extended with master design data and glyphs; lookups,
 * kerning pairs, classes, feature variations and raw design coordinates stand beside it. Masters
 * are referred to by their index in the font's master list, in layers as well as in pair values,
 * so that list ties the parts together. The font is only read, though many helpers take it
 * non-const.
 */
#include "SourceDump.h"

#include "OutlineJson.h"
#include "ProjectDump.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/FeatureVariations.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSingle.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QJsonArray>

namespace vt::tool {

namespace {

// The enum value is used directly as the index, so the names must stand in the order of the
// enumerators, starting at 0, and a new enumerator needs its entry here.
QString typeName(TGlyphOpenTypeType aType)
{
    static const char *const kNames[] = {"gotUnassigned", "gotBase", "gotLigature", "gotMark", "gotComponent",
                                         "gotAuto"};
    return QString::fromLatin1(kNames[aType]);
}

// Masters are matched by address, not by name or location. The cast brings both sides to the same
// base type before they are compared. A layer that is no master of this font gives -1, which
// callers write out as it is.
int masterIndex(const TFontContainer &aFont, const TBaseLayer *aLayer)
{
    const TFontMasters &masters = aFont.FontMasters();
    for (int m = 0; m < masters.Count(); ++m)
        if (static_cast<const TBaseLayer *>(masters.Items(m)) == aLayer)
            return m;
    return -1;
}

// Goes from the glyph to its anchor sets, and in each set takes only the anchors placed for the
// given master. A glyph without anchor sets gives an empty array, so the key is present in each
// layer.
QJsonArray anchorsJson(TFontContainer &aFont, int aGlyph, const TBaseLayer *aLayer)
{
    QJsonArray anchors;
    TVarAnchorSetList *sets = nullptr;
    if (!aFont.GetFeatureSet().Anchors().FindByGlyph(aGlyph, sets))
        return anchors;
    for (int s = 0; s < sets->Count(); ++s) {
        const TVarAnchorSet *set = sets->Items(s);
        const TVarAnchorLayers &layers = set->AnchorsLayers();
        for (int l = 0; l < layers.Count(); ++l) {
            const TVarAnchorLayerPrimary *layer = layers.Items(l);
            if (&layer->BaseLayer() != aLayer)
                continue;
            const TOTGPOSAnchorList &list = layer->Anchors();
            for (int c = 0; c < list.Count(); ++c) {
                const TOTGPOSAnchor *anchor = list.Items(c);
                // Invalid anchors are skipped without renumbering: if the middle one of three is
                // invalid, the components written are 0 and 2, so a ligature's anchors keep their
                // places.
                if (!IsValidAnchor(anchor))
                    continue;
                anchors.append(QJsonObject{{"class", set->AnchorClass()->Name()},
                                           {"mark", set->Mark()},
                                           {"cursive", set->AnchorClass()->IsCursive()},
                                           {"component", c},
                                           {"x", anchor->XCoord()},
                                           {"y", anchor->YCoord()}});
            }
        }
    }
    return anchors;
}

QJsonObject layerJson(TFontContainer &aFont, int aGlyph, const TGlyphLayerMaster &aLayer)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    QJsonObject json = OutlineElementsJson(elements);
    // These arrays do not run parallel to the elements: "closed" and "cubic" get one entry per
    // path, "components" one per component. Path, component, path gives two, two and one.
    QJsonArray closed, cubic, components;
    for (int i = 0; i < elements.Count(); ++i) {
        if (const TOutlinePath *path = elements[i]->AsPath()) {
            closed.append(path->Contour().Closed());
            cubic.append(path->Contour().BezierCurve() == bcCubicCFF);
        } else if (const TOutlineComponent *component = elements[i]->AsComponent()) {
            const TCompositeMember &m = component->Component();
            // The matrix is six numbers in a fixed order: x scale, the two cross terms 01 and 10,
            // y scale, then the x and y offsets.
            components.append(QJsonObject{
                {"glyph", m.GlyphName()},
                {"matrix", QJsonArray{m.xScale, m.scale01, m.scale10, m.yScale, m.offsetX, m.offsetY}}});
        }
    }
    // This index, not the position in the glyph's layer array, tells which master the layer
    // belongs to.
    json.insert(QStringLiteral("masterIndex"), masterIndex(aFont, aLayer.Master()));
    json.insert(QStringLiteral("advanceWidth"), aLayer.Metrics().AdvanceWidth());
    json.insert(QStringLiteral("closed"), closed);
    json.insert(QStringLiteral("cubic"), cubic);
    json.insert(QStringLiteral("components"), components);
    json.insert(QStringLiteral("anchors"), anchorsJson(aFont, aGlyph, aLayer.Master()));
    return json;
}

// The glyph's own metric expressions, the ones every layer that follows
// the glyph takes (a layer's own slots stay empty then).
QJsonObject expressionsJson(TGlyphContainer &aGlyph)
{
    return QJsonObject{{"lsb", aGlyph.GlyphExpression(edLSB)},
                       {"rsb", aGlyph.GlyphExpression(edRSB)},
                       {"aw", aGlyph.GlyphExpression(edAW)}};
}

// The loop index is the glyph id under which anchors are looked up, so a glyph's position in the
// array is its id.
QJsonArray glyphsJson(TFontContainer &aFont)
{
    QJsonArray glyphs;
    for (int g = 0; g < aFont.Count(); ++g) {
        TGlyphContainer *glyph = aFont[g];
        QList<qint32> codepoints = glyph->CodePoints();
        // A local list is sorted, so the output does not depend on the order in which code points
        // were assigned, and the glyph keeps its own order.
        std::sort(codepoints.begin(), codepoints.end());
        QJsonArray points;
        for (const qint32 codepoint : codepoints)
            points.append(codepoint);
        QJsonArray layers;
        for (int l = 0; l < glyph->Layers().Count(); ++l)
            layers.append(layerJson(aFont, g, *glyph->Layers()[l]));
        glyphs.append(QJsonObject{{"name", glyph->Name()},
                                  {"codepoints", points},
                                  {"export", !glyph->fExportOptions.Contains(eoNone)},
                                  {"type", typeName(glyph->OTTypeUsed())},
                                  {"autoAttach", glyph->AutoAttach()},
                                  {"expressions", expressionsJson(*glyph)},
                                  {"layers", layers}});
    }
    return glyphs;
}

// Design coordinates as the source gave them, beside the dump's user locations.
QJsonArray coordinatesJson(const TVarCoordinates &aCoordinates)
{
    QJsonArray values;
    // Widening a float shows its stored value, so 0.1 comes out as about 0.10000000149;
    // comparisons need a tolerance.
    for (const float value : aCoordinates)
        values.append(double(value));
    return values;
}

// Both arrays follow the font's own order of masters and instances and carry no names, so a reader
// matches them by position.
QJsonObject designJson(const TFontContainer &aFont)
{
    QJsonArray masters, instances;
    for (int m = 0; m < aFont.FontMasters().Count(); ++m)
        masters.append(coordinatesJson(aFont.FontMasters().Items(m)->Coordinates()));
    for (int i = 0; i < aFont.VarInstances().Count(); ++i)
        instances.append(coordinatesJson(aFont.VarInstances().Items(i)->Coordinates()));
    return QJsonObject{{"masters", masters}, {"instances", instances}};
}

QJsonArray classGlyphs(TFontContainer &aFont, const TGlyphClass &aClass)
{
    QJsonArray names;
    // An id outside the font is written as its number instead of being dropped, so the class keeps
    // its length and the stray member stays visible.
    for (const int glyph : aClass.Glyphs())
        names.append(glyph >= 0 && glyph < aFont.Count() ? aFont[glyph]->Name() : QString::number(glyph));
    return names;
}

// Per master beside the project dump's: primary or not, and the design
// coordinate of every used axis.
void addMasterDesign(TFontContainer &aFont, QJsonObject &aFontJson)
{
    // A copy: JSON arrays and objects have value semantics, so each changed master is put back
    // into the array and the array into the font object at the end. Masters are paired by
    // position, up to the shorter of the two lists.
    QJsonArray masters = aFontJson.value(QStringLiteral("masters")).toArray();
    const TVariationAxes &axes = aFont.VariationAxes();
    for (int m = 0; m < masters.size() && m < aFont.FontMasters().Count(); ++m) {
        const TFontMaster *master = aFont.FontMasters().Items(m);
        QJsonObject design;
        // Coordinates are addressed through the axis's location index, which need not equal its
        // position in the axis list. An unused axis, or one whose index the master has no
        // coordinate for, gets no entry.
        for (int a = 0; a < axes.Count(); ++a)
            if (axes[a]->axisUsed && master->Coordinates().ValidIndex(axes[a]->LocationIndex()))
                design.insert(TagToString(axes[a]->AxisTag), master->Coordinates()[axes[a]->LocationIndex()]);
        QJsonObject json = masters[m].toObject();
        json.insert(QStringLiteral("primary"), master->IsPrimary());
        json.insert(QStringLiteral("design"), design);
        masters[m] = json;
    }
    aFontJson.insert(QStringLiteral("masters"), masters);
}

// Feature variations: conditions in user units, the substituted feature's
// tag and the glyph pairs of its replacement's single substitutions.
QJsonArray variationsJson(TFontContainer &aFont, TOpenTypeFeatureSet &aSet)
{
    const auto glyphName = [&aFont](int aGlyph) {
        return aGlyph >= 0 && aGlyph < aFont.Count() ? aFont[aGlyph]->Name() : QString::number(aGlyph);
    };
    QJsonArray variations;
    for (const auto &variation : aSet.Variations()) {
        QJsonArray conditions, subs;
        // A condition is written as tag, minimum, maximum. One without an axis keeps its place
        // with an empty tag.
        for (const auto &condition : variation->Conditions())
            conditions.append(QJsonArray{condition->Axis() ? TagToString(condition->Axis()->AxisTag) : QString(),
                                         condition->MinValue(), condition->MaxValue()});
        QString feature;
        for (const auto &substitution : variation->Substitutions()) {
            // The first substitution that has a source feature names the variation. Later ones do
            // not change the name, yet their glyph pairs still go into the same list.
            if (feature.isEmpty() && substitution->FeatureFrom())
                feature = TagSignatureToString(substitution->FeatureFrom()->Tag());
            if (!substitution->FeatureTo())
                continue;
            // Only single substitution subtables contribute; other kinds in the replacement are
            // passed over. The flat list resolves each subtable into left and right glyphs, so
            // every pair here is one glyph replaced by one other.
            for (const auto &lookup : substitution->FeatureTo()->Lookups())
                for (const auto &sub : lookup->SubTables())
                    if (const auto *single = dynamic_cast<const TGSUBSingleLookupSub *>(sub.get())) {
                        TFlatItemList flat;
                        single->GetFlatList(flat);
                        for (int i = 0; i < flat.Count(); ++i)
                            subs.append(QJsonArray{glyphName(flat[i]->Left), glyphName(flat[i]->Right)});
                    }
        }
        variations.append(QJsonObject{{"conditions", conditions}, {"feature", feature}, {"subs", subs}});
    }
    return variations;
}

} // namespace

// The font part has to exist before the master design is added, because that step edits the
// masters array already in it. Inserting "glyphs" would replace an entry of that name.
QJsonObject SourceDumpJson(TFontContainer &aFont)
{
    TOpenTypeFeatureSet &set = aFont.GetFeatureSet();
    QJsonObject font = FontJson(aFont, false);
    addMasterDesign(aFont, font);
    font.insert(QStringLiteral("glyphs"), glyphsJson(aFont));
    QJsonArray lookups, pairs;
    for (const auto &lookup : set.Lookups()) {
        QJsonArray features;
        // The link is stored on the feature's side, so each lookup searches all features for
        // itself. A tag appears once per feature object that uses the lookup and may therefore
        // repeat; a lookup no feature uses has an empty array.
        for (const auto &feature : set.Features())
            if (feature->Lookups().IndexOf(lookup.get()) >= 0)
                features.append(TagSignatureToString(feature->Tag()));
        lookups.append(QJsonObject{{"name", lookup->Name()},
                                   {"kind", lookup->LookupKind()},
                                   {"flags", lookup->Flags()},
                                   {"features", features}});
        const auto *pairLookup = dynamic_cast<const TGPOSPairLookup *>(lookup.get());
        // Each lookup has been listed by this point; only pair positioning goes on to the pairs.
        if (!pairLookup)
            continue;
        for (const auto &sub : pairLookup->SubTables()) {
            // The cast is unchecked and relies on a pair lookup holding nothing but pair
            // subtables.
            const auto *subTable = static_cast<const TGPOSPairLookupSub *>(sub.get());
            for (int p = 0; p < subTable->Items().Count(); ++p) {
                TGPOSPair *pair = subTable->Items().Items(p);
                QJsonObject values;
                // One entry per master, keyed by its index as text: {"0":[0,0,-40,0]} is a
                // horizontal advance change of -40 on the first master. Only the values for the
                // first glyph of the pair are read.
                for (int l = 0; l < pair->LayersFirst().Count(); ++l) {
                    const TGPOSValueLayerMasterPrimary *layer = pair->LayersFirst().Items(l);
                    const TOTGPOSValue &v = layer->Value();
                    values.insert(QString::number(masterIndex(aFont, layer->Master())),
                                  QJsonArray{v.XPlacement(), v.YPlacement(), v.XAdvance(), v.YAdvance()});
                }
                pairs.append(QJsonObject{{"lookup", lookup->Name()},
                                         {"subtable", sub->Name()},
                                         {"first", classGlyphs(aFont, *pair->ClassFirst())},
                                         {"second", classGlyphs(aFont, *pair->ClassSecond())},
                                         {"values", values}});
            }
        }
    }
    QJsonObject classes;
    for (const auto &glyphClass : set.GlyphClasses())
        if (!glyphClass->IsSingleClass())
            classes.insert(glyphClass->Name(), classGlyphs(aFont, *glyphClass));
    return QJsonObject{{"font", font},
                       {"lookups", lookups},
                       {"pairs", pairs},
                       {"classes", classes},
                       {"variations", variationsJson(aFont, set)},
                       {"design", designJson(aFont)}};
}

} // namespace vt::tool
