// The OpenType glyph types of glyphs without a code point: a code point
// types the others, and without a type an unencoded ligature keeps one
// component's anchors and no mark or cursive feature reaches a glyph.
#include "formats/glyphs/GlyphsParser.h"

#include "document/ComplexGlyphName.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <algorithm>

namespace vt {

namespace {

// The components of a ligature its base anchors count ("top_2" is the
// second component's); 1 for a glyph whose anchors name no later component.
int anchoredComponents(const TFontContainer &aFont, int aGlyph)
{
    TVarAnchorSetList *sets = nullptr;
    if (!aFont.GetFeatureSet().Anchors().FindByGlyph(aGlyph, sets))
        return 1;
    int components = 1;
    for (int s = 0; s < sets->Count(); ++s)
        if (!sets->Items(s)->Mark())
            components = std::max(components, sets->Items(s)->AnchorsLayers().MaxComponents());
    return components;
}

// The parts of a ligature name ("a_a", "lam_alef-ar.fina"); 1 otherwise.
int namedComponents(const TComplexGlyphName &aName)
{
    const QStringList &parts = aName.Ligatures();
    if (parts.size() < 2 || std::any_of(parts.begin(), parts.end(), [](const QString &p) { return p.isEmpty(); }))
        return 1;
    return int(parts.size());
}

} // namespace

// As the glyph data of the format types them: the record's own category
// first, then a ligature by its name or its anchors, then the type of the
// glyph the name builds on ("ain-ar" for "ain-ar.fina"), then that of the
// first component ("A" for "Acedilla").
TGlyphOpenTypeType TGlyphsParser::unencodedType(TGlyphContainer &aGlyph, const TGlyphsItems *aRecord,
                                                int &aComponents) const
{
    const TFontContainer &font = *fFontContainer;
    const TComplexGlyphName name(aGlyph.Name());
    aComponents = std::max(namedComponents(name), anchoredComponents(font, aGlyph.GetGlyphIndex()));
    if (aRecord) {
        if (aRecord->ValueAsTextDef(QStringLiteral("category"), QString()) == QLatin1String("Mark"))
            return gotMark;
        if (aRecord->ValueAsTextDef(QStringLiteral("subCategory"), QString()) == QLatin1String("Ligature"))
            return gotLigature;
    }
    if (aComponents > 1)
        return gotLigature;
    if (const TGlyphContainer *base = glyphByName(name.GlyphNameWithoutSuffix()); base && base != &aGlyph) {
        if (const TGlyphOpenTypeType type = base->OTTypeUsed(); type != gotUnassigned && type != gotAuto)
            return type;
    }
    const TGlyphLayerMaster *layer = aGlyph.Layers().DefaultMaster();
    const TOutlineElements *elements = layer ? &layer->Outline()->Elements() : nullptr;
    for (int e = 0; elements && e < elements->Count(); ++e) {
        const TOutlineComponent *component = (*elements)[e]->AsComponent();
        if (!component)
            continue;
        const TGlyphContainer *base = glyphByName(component->Component().GlyphName());
        return base && base != &aGlyph ? base->OTTypeUsed() : gotUnassigned;
    }
    return gotUnassigned;
}

void TGlyphsParser::classifyUnencodedGlyphs()
{
    TFontContainer &font = *fFontContainer;
    const TGlyphsItems &records = fRoot->Children().Needed(QStringLiteral("glyphs")).Children();
    for (int g = 0; g < font.Count(); ++g) {
        TGlyphContainer &glyph = *font.Items(g);
        if (glyph.fOTType != gotAuto || glyph.GetFirstCodePoint() >= 0)
            continue;
        // Glyphs made while reading layers (colour and bracket glyphs) come
        // after the records and have none.
        const TGlyphsItems *record = g < records.Count() ? &records[g].Children() : nullptr;
        int components = 1;
        const TGlyphOpenTypeType type = unencodedType(glyph, record, components);
        if (type == gotUnassigned || type == gotAuto)
            continue;
        font.SetGlyphOTType(g, type);
        if (type == gotLigature)
            font.SetLigaCompCount(g, components);
    }
}

} // namespace vt
