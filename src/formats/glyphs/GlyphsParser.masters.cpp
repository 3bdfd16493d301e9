// Masters with their coordinates, names and vertical metrics; instances;
// and the variable-font set-up once the layers are read.
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <cmath>

namespace vt {

namespace {

// Version-2 coordinate keys by location index, with their defaults.
struct TCoordinateKey {
    // Masters and instances name the same coordinate differently, so each row carries both keys.
    const char *Master;
    const char *Instance;
    float Default;
};

// The row number is the axis index, so the rows must stay in this order: the first axis reads the
// weight keys and the second the width keys, whatever their tags are.
constexpr TCoordinateKey kCoordinateKeys[] = {
    {"weightValue", "interpolationWeight", 100},     {"widthValue", "interpolationWidth", 100},
    {"customValue", "interpolationCustom", 0},       {"customValue1", "interpolationCustom1", 0},
    {"customValue2", "interpolationCustom2", 0},     {"customValue3", "interpolationCustom3", 0}};

float coordinateV2(const TGlyphsItems &aItems, int aIndex, bool aMaster)
{
    // Axes past the end of the table have no key, so their coordinate is 0.
    if (aIndex >= int(std::size(kCoordinateKeys)))
        return 0;
    const TCoordinateKey &key = kCoordinateKeys[aIndex];
    TGlyphsItem *item = aItems.Find(QLatin1String(aMaster ? key.Master : key.Instance));
    return item ? float(item->ValueAsFloat()) : key.Default;
}

// Appends exactly one coordinate for each axis, in axis order, so that the result always lines up
// with the axes.
void readCoordinatesV2(const TGlyphsItems &aItems, const TVariationAxes &aAxes, bool aMaster,
                       TVarCoordinates &aCoordinates)
{
    aCoordinates.clear();
    for (int i = 0; i < aAxes.Count(); ++i) {
        // A master's place on the italic axis comes from its angle. The axis still uses up its
        // index: with ital at index 2, customValue is not read and the next axis reads
        // customValue1. Instances take the table's key here as for other axes.
        if (aMaster && aAxes.Items(i)->AxisTag == TTag("ital")) {
            TGlyphsItem *angle = aItems.Find(QStringLiteral("italicAngle"));
            aCoordinates.append(angle ? float(angle->ValueAsFloat()) : 0.0f);
            continue;
        }
        aCoordinates.append(coordinateV2(aItems, i, aMaster));
    }
}

// Gives a master the font-wide values before its own are read. The hhea values live in the
// extended metrics and the rest in the variation metrics. Values that no later step sets, such as
// the subscript sizes, stay as copied here.
void copyDefaults(const TGlyphsMetricDefaults &d, TFontMaster &aMaster)
{
    TMetricsExtended &ex = aMaster.MetricsEx();
    ex.SetAscender(d.fHheaAscender);
    ex.SetDescender(d.fHheaDescender);
    ex.SetLineGap(d.fHheaLineGap);
    TVariationMetrics &m = aMaster.Metrics();
    m.SetTypoAscender(d.fTypoAscender);
    m.SetTypoDescender(d.fTypoDescender);
    m.SetTypoLineGap(d.fTypoLineGap);
    m.SetWinAscent(d.fWinAscent);
    m.SetWinDescent(d.fWinDescent);
    m.SetCapHeight(d.fCapHeight);
    m.SetxHeight(d.fxHeight);
    m.SetSubscriptXSize(d.fSubscriptXSize);
    m.SetSubscriptYSize(d.fSubscriptYSize);
    m.SetSubscriptXOffset(d.fSubscriptXOffset);
    m.SetSubscriptYOffset(d.fSubscriptYOffset);
    m.SetSuperscriptXSize(d.fSuperscriptXSize);
    m.SetSuperscriptYSize(d.fSuperscriptYSize);
    m.SetSuperscriptXOffset(d.fSuperscriptXOffset);
    m.SetSuperscriptYOffset(d.fSuperscriptYOffset);
    m.SetStrikeoutSize(d.fStrikeoutSize);
    m.SetStrikeoutPosition(d.fStrikeoutPosition);
    m.SetUnderlineThickness(d.fUnderlineThickness);
    m.SetUnderlinePosition(d.fUnderlinePosition);
}

// The source has one ascender for three values: typo, win and hhea. Custom parameters read later
// can set them apart again.
void setAscender(TFontMaster &aMaster, qint32 aValue)
{
    aMaster.Metrics().SetTypoAscender(aValue);
    aMaster.Metrics().SetWinAscent(aValue);
    aMaster.MetricsEx().SetAscender(aValue);
}

// The win descent keeps the sign of the descender, so -200 is stored as -200, which matches the
// negative value the winDescent parameter is turned into.
void setDescender(TFontMaster &aMaster, qint32 aValue)
{
    aMaster.Metrics().SetTypoDescender(aValue);
    aMaster.Metrics().SetWinDescent(aValue);
    aMaster.MetricsEx().SetDescender(aValue);
}

// The kinds of metric are listed once at the root and the numbers in each master, paired by
// position only: with the types ascender and x-height, the second value is the x-height.
void readMetricValues(const TGlyphsItems &aRoot, const TGlyphsItems &aMaster, TFontMaster &aTarget)
{
    TGlyphsItem *metrics = aRoot.Find(QStringLiteral("metrics"));
    TGlyphsItem *values = aMaster.Find(QStringLiteral("metricValues"));
    // With unequal counts the pairing by position can't be relied on, so the master keeps the
    // values it has.
    if (!metrics || !values || metrics->Children().Count() != values->Children().Count())
        return;
    for (int i = 0; i < values->Children().Count(); ++i) {
        TGlyphsItem *pos = values->Children()[i].Children().Find(QStringLiteral("pos"));
        TGlyphsItem *type = metrics->Children()[i].Children().Find(QStringLiteral("type"));
        // An entry without a pos or a type is passed over alone; the index still moves on in both
        // lists, so later pairs stay matched.
        if (!pos || !type)
            continue;
        const QString &kind = type->Value();
        // Types other than the five named here change nothing. The italic angle is stored with its
        // sign turned, 12 as -12.
        if (kind == QLatin1String("ascender"))
            setAscender(aTarget, pos->ValueAsInteger());
        else if (kind == QLatin1String("cap height"))
            aTarget.Metrics().SetCapHeight(pos->ValueAsInteger());
        else if (kind == QLatin1String("x-height"))
            aTarget.Metrics().SetxHeight(pos->ValueAsInteger());
        else if (kind == QLatin1String("descender"))
            setDescender(aTarget, pos->ValueAsInteger());
        else if (kind == QLatin1String("italic angle"))
            aTarget.MetricsEx().SetItalicAngle(-pos->ValueAsFloat());
    }
}

// Runs last in readMaster, so that a parameter beats the general value: an ascender of 800 sets
// typo, win and hhea alike, and a winAscent of 950 then changes only the win value.
void readMasterParameters(TGlyphsItem *aParameters, TFontMaster &aMaster)
{
    TVariationMetrics &m = aMaster.Metrics();
    TMetricsExtended &ex = aMaster.MetricsEx();
    // Each parameter has one setter for one value, so the order of the table doesn't matter.
    // winDescent may be written with either sign: 250 and -250 are both stored as -250.
    const std::pair<const char *, std::function<void(qint32)>> setters[] = {
        {"underlineThickness", [&](qint32 v) { m.SetUnderlineThickness(v); }},
        {"underlinePosition", [&](qint32 v) { m.SetUnderlinePosition(v); }},
        {"openTypeOS2StrikeoutPosition", [&](qint32 v) { m.SetStrikeoutPosition(v); }},
        {"openTypeOS2StrikeoutSize", [&](qint32 v) { m.SetStrikeoutSize(v); }},
        {"typoAscender", [&](qint32 v) { m.SetTypoAscender(v); }},
        {"typoDescender", [&](qint32 v) { m.SetTypoDescender(v); }},
        {"typoLineGap", [&](qint32 v) { m.SetTypoLineGap(v); }},
        {"winAscent", [&](qint32 v) { m.SetWinAscent(v); }},
        {"winDescent", [&](qint32 v) { m.SetWinDescent(-std::abs(v)); }},
        {"hheaAscender", [&](qint32 v) { ex.SetAscender(v); }},
        {"hheaDescender", [&](qint32 v) { ex.SetDescender(v); }},
        {"hheaLineGap", [&](qint32 v) { ex.SetLineGap(v); }}};
    for (const auto &[name, set] : setters)
        if (TGlyphsItem *value = FindCustomParameter(aParameters, QLatin1String(name)))
            set(value->ValueAsInteger());
}

// An integer, or else the class the table gives for the text.
int classValue(TGlyphsItem &aItem, const std::function<int(const QString &)> &aFromName)
{
    qint32 value = 0;
    return aItem.TryValueAsInteger(value) ? value : aFromName(aItem.Value());
}

} // namespace

// Needs the axes, the metric defaults, the note and the origin's id to be read already, since the
// masters are built from them.
void TGlyphsParser::readMasters()
{
    TFontMasters &masters = fFontContainer->FontMasters();
    for (const auto &item : fRoot->Children().Needed(QStringLiteral("fontMaster")).Children())
        readMaster(*item);
    // Everything below works on a default master, and Items(0) needs at least one.
    if (masters.Count() == 0)
        return;
    // This comes after all masters have been given their ids and before one is searched for by id.
    masters.RebuildIds();
    TFontMaster *origin = masters.Items(0);
    // The search has its own variable, so that an unknown id leaves the first master as the
    // origin.
    TFontMaster *found = nullptr;
    if (!fVariableFontOrigin.isEmpty() && masters.FindByID(fVariableFontOrigin, found))
        origin = found;
    masters.SetDefaultMaster(origin);
    origin->SetSelected(true);
    origin->SetNote(fNote);
    fFontContainer->LayerInstance().SetLayer(origin);
    for (int i = 0; i < fFontContainer->VariationAxes().Count(); ++i)
        fFontContainer->VariationAxes().Items(i)->AxisValueMaps.FixOrder();
}

// The steps run from general to specific, each overwriting the one before: font-wide defaults,
// metric values, the master's own keys, then its custom parameters. Changing the order changes
// which value wins.
void TGlyphsParser::readMaster(TGlyphsItem &aItem)
{
    // The master is created at the axes' default location and gets its real coordinates further
    // down.
    TVarTuple origin;
    fFontContainer->VariationAxes().DefaultTuple(origin);
    TFontMaster *master = fFontContainer->FontMasters().AddMaster(origin);
    const TGlyphsItems &items = aItem.Children();
    copyDefaults(fDefaults, *master);
    TVarCoordinates coordinates;
    if (isVersion2())
        readCoordinatesV2(items, fFontContainer->VariationAxes(), true, coordinates);
    else
        items.ValueAsCoordinates(QStringLiteral("axesValues"), fFontContainer->VariationAxes(), coordinates);
    master->SetCoordinates(coordinates);
    readMetricValues(fRoot->Children(), items, *master);
    master->SetID(items.ValueAsText(QStringLiteral("id")));
    QString name;
    if (TGlyphsItem *named = items.Find(QStringLiteral("name"))) {
        name = named->Value();
    } else {
        // Without a name key the name is put together from the parts that exist. Each part brings
        // a leading space, so "Bold" and "Condensed" give " Bold Condensed", and the trimming
        // below removes the first space.
        for (const char *key : {"weight", "width", "custom"})
            if (TGlyphsItem *part = items.Find(QLatin1String(key)))
                name += u' ' + part->Value();
    }
    name = name.trimmed();
    // With no name and no parts, the master keeps the name it was created with.
    if (!name.isEmpty())
        master->SetName(name);
    if (TGlyphsItem *ascender = items.Find(QStringLiteral("ascender")))
        setAscender(*master, ascender->ValueAsInteger());
    if (TGlyphsItem *descender = items.Find(QStringLiteral("descender")))
        setDescender(*master, descender->ValueAsInteger());
    if (TGlyphsItem *capHeight = items.Find(QStringLiteral("capHeight")))
        master->Metrics().SetCapHeight(capHeight->ValueAsInteger());
    if (TGlyphsItem *xHeight = items.Find(QStringLiteral("xHeight")))
        master->Metrics().SetxHeight(xHeight->ValueAsInteger());
    readMasterParameters(items.Find(QStringLiteral("customParameters")), *master);
}

void TGlyphsParser::readInstances()
{
    TGlyphsItem *instances = fRoot->Children().Find(QStringLiteral("instances"));
    if (!instances)
        return;
    // An entry without a type is read as an ordinary instance; only those marked as variable are
    // left out.
    for (const auto &item : instances->Children())
        if (item->Children().ValueAsTextDef(QStringLiteral("type"), QString()) != QLatin1String("variable"))
            readInstance(*item);
}

// Values set early are starting points that later ones replace: the font's panose by the
// instance's own, the familyName parameter by the familyNames property, and the weightClass
// parameter by the weightClass key.
void TGlyphsParser::readInstance(TGlyphsItem &aItem)
{
    TVarInstance *instance = fFontContainer->VarInstances().AddInstance();
    const TGlyphsItems &items = aItem.Children();
    instance->SetPanose(TPanose{fPanose[0], fPanose[1], fPanose[2], fPanose[3], fPanose[4], fPanose[5], fPanose[6],
                                fPanose[7], fPanose[8], fPanose[9]});
    TGlyphsItem *exports = items.Find(QStringLiteral("exports"));
    // An instance is included unless its exports key says otherwise.
    instance->SetInclude(!exports || exports->ValueAsBoolean());
    if (isVersion2())
        readCoordinatesV2(items, fFontContainer->VariationAxes(), false, instance->Coordinates());
    else
        items.ValueAsCoordinates(QStringLiteral("axesValues"), fFontContainer->VariationAxes(),
                                 instance->Coordinates());
    // The style name has to be set before the properties are read, as a family name there may put
    // words in front of it.
    instance->StyleName().ForceName(items.ValueAsText(QStringLiteral("name")));
    TGlyphsItem *parameters = items.Find(QStringLiteral("customParameters"));
    if (TGlyphsItem *weight = FindCustomParameter(parameters, QStringLiteral("weightClass"))) {
        qint32 value = 0;
        // Only an integer is taken here, and other text leaves the class alone; the weightClass
        // key read near the end also accepts a name.
        if (weight->TryValueAsInteger(value))
            instance->SetWeightClass(value);
    }
    if (TGlyphsItem *panose = FindCustomParameter(parameters, QStringLiteral("panose"))) {
        const auto p = panose->AsPanose();
        instance->SetPanose(TPanose{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]});
    }
    if (TGlyphsItem *family = FindCustomParameter(parameters, QStringLiteral("familyName")))
        instance->NameTypographicFamily().ForceName(family->Value());
    if (TGlyphsItem *properties = items.Find(QStringLiteral("properties"))) {
        const std::pair<const char *, TSingleNameList *> singles[] = {
            {"postscriptFullName", &instance->NamePostScript()},
            {"postscriptFontName", &instance->NamePostScriptCIDFindfontName()},
            {"WWSFamilyName", &instance->NameWWSFamily()},
            {"WWSSubfamilyName", &instance->NameWWSSubfamily()},
            {"versionString", &instance->NameVersion()}};
        for (const auto &property : properties->Children()) {
            const QString key = property->Children().ValueAsText(QStringLiteral("key"));
            if (key == QLatin1String("familyNames")) {
                TSingleNameList &family = instance->NameTypographicFamily();
                readLocalized(*property, family);
                const QString fontFamily = fFontContainer->fGlobalMetrics.FontName().DefaultName();
                // The split is tried only when the property gives no localized names, since it
                // looks at the default name alone.
                const QString text = family.DefaultName();
                // "Family Bold" beside the font's "Family" makes Bold part of the style.
                if (family.NonDefaultCount() == 0 && !fontFamily.isEmpty() && text.startsWith(fontFamily)) {
                    const QString rest = text.mid(fontFamily.size()).trimmed();
                    // When the family equals the font's own nothing is left over, and both names
                    // stay as they are.
                    if (!rest.isEmpty()) {
                        // The words go before the style: with the font family "Family", the
                        // instance family "Family Condensed" and the style "Bold", the style
                        // becomes "Condensed Bold". The instance's own family name is then
                        // cleared, or the same words would stand in both.
                        instance->StyleName().ForceName(rest + u' ' + instance->StyleName().DefaultName());
                        family.Clear();
                    }
                }
                continue;
            }
            // Property keys that are not in the table are ignored.
            for (const auto &[name, list] : singles)
                if (key == QLatin1String(name))
                    readLocalized(*property, *list);
        }
    }
    if (TGlyphsItem *weight = items.Find(QStringLiteral("weightClass")))
        instance->SetWeightClass(classValue(*weight, [](const QString &aName) { return WeightNameToClass(aName); }));
    // A width name becomes a class by way of its percentage, while an integer is taken as the
    // class itself.
    if (TGlyphsItem *width = items.Find(QStringLiteral("widthClass")))
        instance->SetWidthClass(classValue(
            *width, [](const QString &aName) { return WidthPercentToWidthClass(WidthNameToPercent(aName)); }));
}

// Runs after the masters, instances and layers have been read, because the steps at its end work
// on the font as a whole.
void TGlyphsParser::finishVariations()
{
    TFontContainer &font = *fFontContainer;
    TSingleNameList &elided = font.StyleAttributes().ElidedFallbackNames;
    // A fallback name that is already set is kept.
    if (!elided.ContainsDefault()) {
        TVariationAxis *italic = nullptr;
        // The axis pointer is read only when the search succeeds, so the order of the two tests
        // matters. The tolerance treats a default that is 0 but for rounding as upright: 0 gives
        // "Regular" and 1 gives "Italic".
        const bool slanted = font.VariationAxes().FindUsedByTag(QStringLiteral("ital"), italic)
                             && std::abs(italic->defaultValue) > 1e-7;
        elided.ForceName(slanted ? QStringLiteral("Italic") : QStringLiteral("Regular"));
    }
    // The axis values are drawn from the instances, so readInstances must have run by now.
    font.GenerateAxisValuesFromInstances();
    font.ProcessFontMasters();
    font.UpdateAxesValues();
}

} // namespace vt
