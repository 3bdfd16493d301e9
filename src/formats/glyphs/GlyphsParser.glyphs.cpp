// Glyph records (name, code points, export flag, colour, kerning groups)
// and the layers of every glyph: master layers, colour-palette layers,
// bracket layers switched by feature variations and brace layers that make
// intermediate masters.
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/FeatureVariations.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QRegularExpression>

namespace vt {

namespace {

// The lookup kind addBracketLayer asks for. It casts the new subtable to TGSUBSingleLookupSub
// without a check, so the number and the cast belong together.
constexpr int kSingleSubstitutionKind = 11;
// Indexes from 12 up name no predefined colour, and setTag leaves the tag unchanged for them.
constexpr int kPredefinedColors = 12;

// The kind of the first node of a shape that decides it, or none.
bool nodeKind(TGlyphsItem &aNode, bool &aCubic, bool &aQuadratic)
{
    // A node is a list whose third entry is its type. A shorter node has none and leaves both
    // flags as they are.
    if (aNode.Children().Count() < 3)
        return false;
    const QString &type = aNode.Children()[2].Value();
    // Only the first letter counts, so "cs" is cubic just like "c". Other types, such as "l" for a
    // line, set neither flag. Flags are never reset here, so the caller can gather them over all
    // nodes of a shape.
    if (type.startsWith(u'c'))
        aCubic = true;
    else if (type.startsWith(u'q'))
        aQuadratic = true;
    return true;
}

// The same digits mean different characters: "41" is U+0041 when read as hex and U+0029 when read
// as decimal.
void addCodePoint(TFontContainer &aFont, TGlyphsItem &aItem, bool aHex, int aGlyphIndex)
{
    aFont.AddCharacter(aHex ? aItem.ValueAsHex() : aItem.ValueAsInteger(), aGlyphIndex);
}

} // namespace

// A colour with children is a list of components and gets a tag of its own; a plain number is an
// index into the predefined colours.
void TGlyphsParser::setTag(TGlyphsItem &aColor, TTagObject &aTag)
{
    if (!aColor.Children().IsEmpty()) {
        aTag.SetTagIndex(fFontContainer->Tags().ForceColor(aColor.ValueAsColor()));
        return;
    }
    const qint32 index = aColor.ValueAsInteger();
    if (index < kPredefinedColors)
        aTag.SetTagIndex(index);
}

// The list of names and the hash grow together: a name is appended only when its hash entry is
// new. readKerning walks the list, so a repeated name would be handled twice there. A glyph is
// kept once per class.
void TGlyphsParser::addKernClassGlyph(const QString &aClassName, int aGlyphIndex)
{
    auto found = fKernClasses.find(aClassName);
    if (found == fKernClasses.end()) {
        fKernClassNames.append(aClassName);
        found = fKernClasses.insert(aClassName, QList<int>());
    }
    if (!found->contains(aGlyphIndex))
        found->append(aGlyphIndex);
}

// For glyphs the import adds itself. The map entry lets glyphByName find them again, which
// addBracketLayer relies on; unlike in readGlyphRecord, an entry already under that name is
// replaced.
TGlyphContainer *TGlyphsParser::newGlyph(const QString &aName)
{
    TGlyphContainer *glyph = fFontContainer->AddGlyph(aName);
    fGlyphsByName.insert(aName, glyph);
    return glyph;
}

void TGlyphsParser::readGlyphRecords()
{
    for (const auto &item : fRoot->Children().Needed(QStringLiteral("glyphs")).Children())
        readGlyphRecord(*item);
}

// Adds exactly one glyph for each record, even for one that is not exported or repeats a name.
// readGlyphLayers pairs record i with glyph i, so skipping a record would put every later outline
// into the wrong glyph.
void TGlyphsParser::readGlyphRecord(TGlyphsItem &aItem)
{
    TFontContainer &font = *fFontContainer;
    TGlyphContainer *glyph = font.AddGlyph();
    const int index = glyph->GetGlyphIndex();
    const TGlyphsItems &items = aItem.Children();
    if (TGlyphsItem *exported = items.Find(QStringLiteral("export")); exported && !exported->ValueAsBoolean())
        glyph->SetExportOptions({eoNone});
    glyph->SetNameDirect(items.ValueAsText(QStringLiteral("glyphname")));
    // The first glyph of a name is the one names find.
    if (!fGlyphsByName.contains(glyph->Name()))
        fGlyphsByName.insert(glyph->Name(), glyph);
    if (TGlyphsItem *color = items.Find(QStringLiteral("color")))
        setTag(*color, glyph->TagObject());
    // Code points are written in hex before format version 3 and in decimal from then on.
    const bool hex = fFormatVersion < 3;
    if (TGlyphsItem *unicode = items.Find(QStringLiteral("unicode"))) {
        // The value comes in three forms: a list, a comma-separated text in the older formats,
        // such as "0041,0391", or a single number.
        if (!unicode->Children().IsEmpty()) {
            for (const auto &code : unicode->Children())
                addCodePoint(font, *code, hex, index);
        } else if (hex) {
            for (const QString &piece : unicode->Value().split(u',')) {
                // A temporary item lets each piece go through the same conversion as a whole value
                // does.
                TGlyphsItem code(nullptr);
                code.SetValue(piece.trimmed());
                addCodePoint(font, code, true, index);
            }
        } else {
            addCodePoint(font, *unicode, false, index);
        }
    }
    const bool v2 = isVersion2();
    // The names are crossed on purpose. A glyph's left side meets its neighbour when it stands
    // second in a pair, so its left group becomes an MMK_R_ class and its right group an MMK_L_
    // class. A right group "A" gives "MMK_L_A", which a kerning key names as "@MMK_L_A".
    if (TGlyphsItem *left = items.Find(v2 ? QStringLiteral("leftKerningGroup") : QStringLiteral("kernLeft")))
        addKernClassGlyph(QStringLiteral("MMK_R_") + left->Value(), index);
    if (TGlyphsItem *right = items.Find(v2 ? QStringLiteral("rightKerningGroup") : QStringLiteral("kernRight")))
        addKernClassGlyph(QStringLiteral("MMK_L_") + right->Value(), index);
}

// Goes through the glyphs only until one has a curve. The layers are released before the result is
// tested, so the early return does not leave them loaded.
void TGlyphsParser::scanFallbackCurve()
{
    for (const auto &glyph : fRoot->Children().Needed(QStringLiteral("glyphs")).Children()) {
        TGlyphsItem &layers = glyphLayers(*glyph);
        const bool found = scanFallbackCurve(layers);
        releaseLayers(layers);
        if (found)
            return;
    }
}

// The first shape with a curve decides for the whole font. Shapes of straight lines alone are
// passed over; if no curve turns up, the preset kind stays.
bool TGlyphsParser::scanFallbackCurve(TGlyphsItem &aLayers)
{
    for (const auto &layer : aLayers.Children()) {
        TGlyphsItem *shapes = layer->Children().Find(QStringLiteral("shapes"));
        if (!shapes)
            continue;
        for (const auto &shape : shapes->Children()) {
            TGlyphsItem *nodes = shape->Children().Find(QStringLiteral("nodes"));
            if (!nodes)
                continue;
            bool cubic = false, quadratic = false;
            for (const auto &node : nodes->Children())
                nodeKind(*node, cubic, quadratic);
            // All nodes of the shape have been looked at by now, so a mix within it is found
            // wherever it stands. Shapes after the deciding one are not examined here.
            if (cubic && quadratic)
                RaiseGlyphsError(QStringLiteral("Can not mix cubic with quadratic bezier curves"));
            if (cubic || quadratic) {
                fFallbackBezierCurve = cubic ? bcCubicCFF : bcQuadraticTTF;
                return true;
            }
        }
    }
    return false;
}

// Needs the glyph records, masters, axes and palettes to be in the font. Each glyph's layers are
// loaded, read and released in turn, so that only one glyph's layers need to be held at a time.
void TGlyphsParser::readGlyphLayers()
{
    TFontContainer &font = *fFontContainer;
    scanFallbackCurve();
    // An axis rule with an open end reaches to the axis's end: the masters
    // tell where that is before the first rule is read.
    font.UpdateAxesValues();
    const TGlyphsItems &glyphs = fRoot->Children().Needed(QStringLiteral("glyphs")).Children();
    // The count comes from the source and not from the font: colour and bracket glyphs are added
    // during the loop, and they have no record.
    for (int i = 0; i < glyphs.Count(); ++i) {
        TGlyphContainer &glyph = *font.Items(i);
        // These belong to one glyph and start afresh with it. The colour glyphs are thus numbered
        // A.clr0, A.clr1 and then B.clr0, and two glyphs may both have a brace layer at the same
        // master.
        fColorIndex = 0;
        fBraceMasters.clear();
        fCurrentGlyph = glyph.Name();
        TGlyphsItem &layers = glyphLayers(glyphs[i]);
        for (const auto &layer : layers.Children()) {
            TGlyphsItem *id = layer->Children().Find(QStringLiteral("layerId"));
            if (!id)
                continue;
            fCurrentLayer = id->Value();
            TFontMaster *master = nullptr;
            // A layer whose ID is a master's is that master's own design. Otherwise the layer
            // needs an associated master to be considered at all; one with neither is passed over.
            if (font.FontMasters().FindByID(fCurrentLayer, master)) {
                readLayer(*layer, glyph, *master);
                continue;
            }
            TGlyphsItem *associated = layer->Children().Find(QStringLiteral("associatedMasterId"));
            if (associated && font.FontMasters().FindByID(associated->Value(), master))
                readSpecialLayer(*layer, glyph, *master);
        }
        releaseLayers(layers);
        check();
    }
    fDeferredLayers.clear();
    fText.clear();
    // Has to wait for the last glyph: addBracketLayer finds a variation by its conditions, and
    // splitting earlier would change the conditions it searches for.
    font.GetFeatureSet().SplitOverlappingVariations();
    if (!fLeftOutLayers.isEmpty())
        fWarnings.append(QStringLiteral("Layers at a master's own location were left out, the master's layer kept: ")
                         + fLeftOutLayers.join(QStringLiteral(", ")));
}

// The first attribute with one of the three known keys decides what the layer is, and the rest are
// not looked at. A layer without attributes can only be a bracket layer of version 2, recognised
// by its name; otherwise it is left out.
void TGlyphsParser::readSpecialLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster)
{
    TFontContainer &font = *fFontContainer;
    TGlyphsItem *attr = aLayer.Children().Find(QStringLiteral("attr"));
    if (!attr) {
        if (isVersion2())
            readVersion2BracketLayer(aLayer, aGlyph, aMaster);
        return;
    }
    for (const auto &entry : attr->Children()) {
        if (entry->Key() == QLatin1String("colorPalette")) {
            // "*" stands for the text colour, which no palette holds.
            const qint32 paletteIndex =
                entry->Value() == QLatin1String("*") ? kForegroundPaletteEntry : entry->ValueAsInteger();
            // Checked before a glyph is made, so a layer with an unknown palette entry leaves
            // neither an empty glyph nor a gap in the numbering.
            if (!font.Palettes().ValidEntryIndex(paletteIndex))
                return;
            TGlyphContainer *colorGlyph = newGlyph(aGlyph.Name() + QStringLiteral(".clr%1").arg(fColorIndex++));
            // The entries are added in the order of the layers in the source. The shapes go into
            // the separate colour glyph, and the base glyph only refers to it.
            aGlyph.EditColorGlyphs().Add(colorGlyph, paletteIndex);
            readLayer(aLayer, *colorGlyph, aMaster);
            return;
        }
        if (entry->Key() == QLatin1String("axisRules")) {
            readBracketLayer(aLayer, *entry, aGlyph, aMaster);
            return;
        }
        if (entry->Key() == QLatin1String("coordinates")) {
            TVarCoordinates coordinates;
            if (!entry->TryValueAsCoordinates(font.VariationAxes(), coordinates))
                return;
            TFontMaster *master = nullptr;
            // A location without a master gets an intermediate one. The next glyph with a brace
            // layer at the same coordinates finds that master and shares it, so a hundred glyphs
            // with a layer at one location add a single master.
            if (!font.FontMasters().FindByCoordinates(coordinates, master)) {
                master = font.FontMasters().AddMaster();
                master->SetCoordinates(coordinates);
                font.FontMasters().ForceIntermediate(master);
            } else if (master->IsPrimary() || fBraceMasters.contains(master)) {
                // A glyph has one design per master: read into the layer
                // there, the brace layer's shapes and width would join the
                // master's own.
                const QString name = aLayer.Children().ValueAsTextDef(QStringLiteral("name"), fCurrentLayer);
                fLeftOutLayers.append(aGlyph.Name() + u' ' + name);
                return;
            }
            // Remembered so that a second brace layer of this glyph at the same location is left
            // out instead of being read on top of the first.
            fBraceMasters.append(master);
            readLayer(aLayer, aGlyph, *master);
            return;
        }
    }
}

// The feature the rules replace stands in every language system, or the
// rules reach no text: a source without feature code has none yet, and then
// the default script's default language takes it. Scripts made later (the
// anchor features) take it at the end of the import.
void TGlyphsParser::registerRuleFeature(TOpenTypeFeature &aFeature)
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    if (set.Scripts().IsEmpty())
        set.AddScript(TagSignature('D', 'F', 'L', 'T'))->ForceLanguage(0);
    set.AddFeatureToAll(&aFeature);
}

// Run once the scripts are complete, to give the replaced features to those made since
// registerRuleFeature. Several variations can replace the same feature, so it may be registered
// more than once here.
void TGlyphsParser::registerRuleFeatures()
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    for (const auto &variation : set.Variations())
        for (const auto &substitution : variation->Substitutions())
            if (TOpenTypeFeature *from = substitution->FeatureFrom())
                set.AddFeatureToAll(from);
}

// Version 2 names a bracket layer by its rule on the first axis: "[300]"
// from 300 up, "]300]" below 300, after any other text of the name.
void TGlyphsParser::readVersion2BracketLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster)
{
    // Captures the bracket and the number: "Bold [300]" gives "[" and "300", "Bold ]300]" gives
    // "]" and "300". The first match in the name counts.
    static const QRegularExpression kRule(QStringLiteral("([\\[\\]])\\s*(\\d+(?:\\.\\d+)?)\\s*\\]"));
    TGlyphsItem *name = aLayer.Children().Find(QStringLiteral("name"));
    const TVariationAxes &axes = fFontContainer->VariationAxes();
    if (!name || axes.Count() == 0)
        return;
    const QRegularExpressionMatch match = kRule.match(name->Value());
    if (!match.hasMatch())
        return;
    TVariationAxis *axis = axes.Items(0);
    // The name holds a design-space value, while the conditions are kept on the user scale.
    const double value = axis->DesignSpaceToUser(match.captured(2).toDouble());
    TVarConditions conditions(&fFontContainer->GetFeatureSet());
    // The upper limit is passed before the lower one. On an axis from 100 to 900 whose two scales
    // agree, "[300]" gives 900 and 300, and "]300]" gives 300 and 100.
    if (match.captured(1) == QLatin1String("["))
        conditions.AddConditionUser(axis, axis->maxValue, value);
    else
        conditions.AddConditionUser(axis, value, axis->minValue);
    addBracketLayer(aLayer, conditions, aGlyph, aMaster);
}

// Rules are matched to axes by position: rule k belongs to axis k. All conditions go into one set,
// which has to hold as a whole for the bracket glyph to appear.
void TGlyphsParser::readBracketLayer(TGlyphsItem &aLayer, TGlyphsItem &aRules, TGlyphContainer &aGlyph,
                                     TFontMaster &aMaster)
{
    const TVariationAxes &axes = fFontContainer->VariationAxes();
    TVarConditions conditions(&fFontContainer->GetFeatureSet());
    for (int k = 0; k < aRules.Children().Count(); ++k) {
        if (k >= axes.Count())
            raiseLayerError(QStringLiteral("The layer's axis rules name more axes than the font has"));
        TVariationAxis *axis = axes.Items(k);
        const TGlyphsItems &rule = aRules.Children()[k].Children();
        TGlyphsItem *min = rule.Find(QStringLiteral("min"));
        TGlyphsItem *max = rule.Find(QStringLiteral("max"));
        // A rule without limits only keeps its place in the list. With an empty first rule and a
        // minimum in the second, only the second axis gets a condition.
        if (!min && !max)
            continue;
        // An open end takes the axis's own limit, which is already on the user scale and so is not
        // converted. readGlyphLayers updates the limits before any rule is read.
        const double low = min ? axis->DesignSpaceToUser(min->ValueAsFloat()) : axis->minValue;
        const double high = max ? axis->DesignSpaceToUser(max->ValueAsFloat()) : axis->maxValue;
        conditions.AddConditionUser(axis, high, low);
    }
    addBracketLayer(aLayer, conditions, aGlyph, aMaster);
}

// All glyphs with equal conditions share one variation and its substitution list. The first
// bracket layer with given conditions builds the variation, the feature and the lookup; later ones
// only add their pair.
void TGlyphsParser::addBracketLayer(TGlyphsItem &aLayer, const TVarConditions &aConditions, TGlyphContainer &aGlyph,
                                    TFontMaster &aMaster)
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    const TVarConditions &conditions = aConditions;
    TGSUBSingleLookupSub *list = nullptr;
    if (TOpenTypeFeatureVariation *variation = set.Variations().FindByConditions(conditions)) {
        if (variation->Substitutions().Count() > 0) {
            TOpenTypeFeature *substitute = variation->Substitutions().Items(0)->FeatureTo();
            // The list sits in the first subtable of the first lookup, as the branch below builds
            // it. A subtable of another type gives null, and then no pair is added.
            if (substitute && substitute->Lookups().Count() > 0 && substitute->Lookups().Items(0)->SubTables().Count() > 0)
                list = dynamic_cast<TGSUBSingleLookupSub *>(substitute->Lookups().Items(0)->SubTables().Items(0));
        }
    } else {
        variation = set.Variations().AddVariation();
        variation->Conditions().Assign(conditions);
        const QString name = FeatureTagToShortName(fFeatureEnum) + u'1';
        // The replaced feature is looked up by name, so all variations share it, and it is made
        // and registered only once.
        TOpenTypeFeature *feature = set.Features().FindByName(name);
        if (!feature) {
            feature = set.AddFeature(fFeatureEnum);
            feature->SetName(name);
            registerRuleFeature(*feature);
        }
        // The substitute is reached through the variation alone. It is not registered with the
        // scripts, or its substitutions would apply at every location.
        TOpenTypeFeature *substitute = set.AddFeature(fFeatureEnum);
        set.Features().ForceUniqueName(substitute);
        TAbstractFeatureSetLookup *lookup = set.AddLookup(kSingleSubstitutionKind);
        set.Lookups().ForceUniqueName(lookup, true);
        substitute->Lookups().Add(lookup);
        list = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable());
        variation->Substitutions().AddSubstitution(feature, substitute);
    }
    const QString bracketName = aGlyph.Name() + QStringLiteral(".BRACKET");
    // Each glyph has one bracket glyph, found again by name. The first bracket layer of A makes
    // A.BRACKET, and the layers of the other masters are read into the same glyph under their own
    // master.
    TGlyphContainer *bracket = glyphByName(bracketName);
    if (!bracket)
        bracket = newGlyph(bracketName);
    // The bracket layers of the other masters come with the same conditions and find the glyph
    // already listed, so the pair is added once.
    if (list && !list->IncludesGlyph(aGlyph.GetGlyphIndex()))
        list->AddPair(aGlyph.GetGlyphIndex(), bracket->GetGlyphIndex());
    readLayer(aLayer, *bracket, aMaster);
}

} // namespace vt
