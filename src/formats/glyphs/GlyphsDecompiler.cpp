/*
 * Turns a font container into the text of a Glyphs source and saves it. ExportToFile copies the
 * font, tidies the copy and fills a tree of dictionaries and lists from it: font-wide data first,
 * then masters, instances, glyphs with their layers, and feature code last. Each Decompose fills
 * its own dictionary and adds child dictionaries for the parts below it. Masters are tied to
 * layers by IDs made from the master's item index, and metric values to metric types by position
 * alone, so those places must change together. The text is made and saved only once the tree is
 * complete. The export thread runs this in the background and turns an abort request into a raised
 * abort.
 */
#include "formats/glyphs/GlyphsDecompiler.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/controller/SourceFormatThreads.h"
#include "featurecode/fea/fea.decompiler.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/SourcePointOrder.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/TagSettings.h"

#include <QDateTime>

#include <cmath>

namespace vt {

namespace {

const QString kName = QStringLiteral("name");
const QString kValue = QStringLiteral("value");

// The six metric expressions under their Glyphs keys, in the order of
// TExpressionDestination's use here.
struct TMetricKey {
    TExpressionDestination Destination;
    const char *Key;
};
// Both glyphs and layers are written through this table, so a key changed here changes in both
// places. The table's order is also the order of the pairs in the output.
constexpr TMetricKey kMetricKeys[] = {
    {edLSB, "metricLeft"}, {edRSB, "metricRight"}, {edAW, "metricWidth"},
    {edBSB, "metricBottom"}, {edTSB, "metricTop"}, {edAH, "metricVertWidth"},
};

QString tagText(const TTag &aTag) { return TagToString(aTag); }

// Counts aCreated as seconds from the start of 1904 in UTC, the epoch of TrueType dates. So 0
// gives "1904-01-01 00:00:00" and 86400 gives "1904-01-02 00:00:00".
QString creationDate(qint64 aCreated)
{
    const QDateTime origin(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    QDateTime created = origin.addSecs(aCreated);
    // The pattern has four digits for the year, so a later or invalid date falls back to the epoch
    // itself rather than spoil the field.
    if (!created.isValid() || created.date().year() > 9999)
        created = origin;
    return created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A missing master counts as index 0, so a layer or parameter without one still gets a usable
// master ID.
int masterIndexOf(const TFontMaster *aMaster) { return aMaster ? aMaster->ItemIndex() : 0; }

// The callback supplies the expression text, which lets glyphs and layers share the loop while
// applying different rules about which expressions are theirs. An empty text leaves the key out.
void addMetricExpressions(TGlyphsDictionaryBase &aDict, const std::function<QString(TExpressionDestination)> &aText)
{
    for (const TMetricKey &metric : kMetricKeys) {
        const QString text = aText(metric.Destination);
        if (!text.isEmpty())
            aDict.AddPair(QString::fromLatin1(metric.Key), text);
    }
}

// Writes the user-visible names of a stylistic set, one label per language. Features whose tag is
// not "ss" and two digits get none.
void addLabels(TGlyphsDictionaryBase &aFeature, TOpenTypeFeatureSet &aSet, quint32 aTag)
{
    const QString tag = TagSignatureToString(aTag);
    bool isNumber = false;
    const int number = tag.mid(2).toInt(&isNumber);
    // The digit tests refuse tags such as "ss-1", which toInt alone would accept as a number. They
    // come last because they index characters 2 and 3 and so rely on a four-character tag.
    if (!tag.startsWith(QLatin1String("ss")) || !isNumber || !tag[2].isDigit() || !tag[3].isDigit())
        return;
    const TNameInfoList &names = aSet.FeatureParams().StylisticSets.Names;
    QList<const TNameInfo *> records;
    // Here NameID holds the number of the set, not an ID in the name table: for "ss05", mid(2) is
    // "05", number is 5, and the records with NameID 5 are taken.
    for (int n = 0; n < names.Count(); ++n)
        if (names.Item(n)->NameID == number)
            records.append(names.Item(n));
    // Leaving before the list is made keeps an empty "labels" key out of the feature.
    if (records.isEmpty())
        return;
    TGlyphsStorageList &labels = aFeature.AddPairList(QStringLiteral("labels"));
    for (const TNameInfo *record : std::as_const(records)) {
        const QString language = GlyphsLanguage(record->LanguageID);
        // A language that has no name in the format cannot be labelled, so its record is dropped
        // and the others still go out.
        if (language.isEmpty())
            continue;
        TGlyphsDictionaryBase &label = labels.AddDict();
        label.AddPair(QStringLiteral("language"), language);
        label.AddPair(kValue, record->NameString);
    }
}

} // namespace

// Fills the root with what belongs to the whole font. The default master may be null here: the
// note is then left out and the variable font origin falls back to master index 0.
void TGlyphsDictionaryRoot::DecomposeFont(TFontContainer &aFont)
{
    const TGlobalMetrics &g = aFont.fGlobalMetrics;
    const TFontMaster *defaultMaster = aFont.FontMasters().DefaultMaster();
    // Readers of the format take the field for the build number of the
    // application that wrote the format version: a text there refuses the file.
    AddPair(QStringLiteral(".appVersion"), QStringLiteral("3260"));
    AddPair(QStringLiteral(".formatVersion"), 3);
    AddPair(QStringLiteral("unitsPerEm"), g.UnitsPerEm());
    AddPair(QStringLiteral("date"), creationDate(g.Created()));
    AddPair(QStringLiteral("familyName"), g.FontName().DefaultName());
    AddPair(QStringLiteral("versionMajor"), int(g.FontRevision().Major));
    // The minor version is held to three digits; a larger decimal part is written as 999.
    AddPair(QStringLiteral("versionMinor"), std::min(999, FixedRecMinorDecimals(g.FontRevision())));
    if (defaultMaster)
        AddPairOptional(QStringLiteral("note"), defaultMaster->Note(), QString());

    TGlyphsStorageList &parameters = AddPairList(QStringLiteral("customParameters"));
    parameters.AddDict().AddNameValueBits(QStringLiteral("fsType"), quint32(g.FontEmbedding()));
    if (g.UseTypoMetrics())
        parameters.AddDict().AddNameValue(QStringLiteral("Use Typo Metrics"), 1);
    const TVariationAxes &axes = aFont.VariationAxes();
    if (axes.HasAxisValueMaps()) {
        TGlyphsDictionaryBase &parameter = parameters.AddDict();
        parameter.AddPair(kName, QStringLiteral("Axis Mappings"));
        TGlyphsDictionaryBase &mappings = parameter.AddPairDict(kValue);
        for (int a = 0; a < axes.Count(); ++a) {
            if (!axes[a]->HasAxisValueMaps())
                continue;
            // The quoted axis tag is the key, and below it each input coordinate is a key with the
            // mapped coordinate as its value.
            TGlyphsDictionaryBase &maps = mappings.AddPairDict(GlyphsQuoted(tagText(axes[a]->AxisTag)));
            // An axis whose default is an end holds that input twice; a
            // dictionary takes each key once.
            QStringList inputs;
            for (const TAxisValueMap &map : axes[a]->AxisValueMaps) {
                const QString input = GlyphsQuoted(GlyphsNumber(map.fromCoordinate));
                // Inputs are compared as written text, so two coordinates that print alike also
                // count as one. The first wins: maps 400 to 80 and then 400 to 90 leave only 400
                // to 80.
                if (inputs.contains(input))
                    continue;
                inputs.append(input);
                maps.AddPair(input, map.toCoordinate);
            }
        }
    }
    // Uses the same index-based ID that the master writes as its "id"; the two must agree for the
    // origin to be found.
    parameters.AddDict().AddNameValue(QStringLiteral("Variable Font Origin"),
                                      TGlyphsDictionaryBase::MasterID(masterIndexOf(defaultMaster)));

    // Locations hold the used axes only; an unused axis listed here would
    // shift every master's and instance's values onto the wrong axis.
    if (axes.Used() > 0) {
        TGlyphsStorageList &list = AddPairList(QStringLiteral("axes"));
        for (int a = 0; a < axes.Count(); ++a) {
            if (!axes[a]->axisUsed)
                continue;
            TGlyphsDictionaryBase &axis = list.AddDict();
            axis.AddPair(kName, axes[a]->Names.DefaultName());
            axis.AddPair(QStringLiteral("tag"), tagText(axes[a]->AxisTag));
            if (axes[a]->axisHidden)
                axis.AddPair(QStringLiteral("hidden"), 1);
        }
    }

    // These six types set the meaning of each master's "metricValues", which carry no type of
    // their own. A type added, removed or moved here needs the same change in
    // TGlyphsDictionaryMaster::Decompose, or the values land under the wrong metric.
    TGlyphsStorageList &metrics = AddPairList(QStringLiteral("metrics"));
    for (const char *type : {"ascender", "cap height", "x-height", "baseline", "descender", "italic angle"})
        metrics.AddDict().AddPair(QStringLiteral("type"), QString::fromLatin1(type));

    // The list is built outside the tree and joined to it only if something was put in, so a font
    // without any of these names gets no empty "properties" key. Ownership passes to the tree in
    // add.
    auto properties = std::make_unique<TGlyphsStorageList>(QStringLiteral("properties"));
    properties->AddDictValues(QStringLiteral("familyNames"), g.FontName());
    properties->AddDictValues(QStringLiteral("copyrights"), g.NameCopyright());
    properties->AddDictValues(QStringLiteral("designers"), g.NameDesigner());
    properties->AddDictValue(QStringLiteral("designerURL"), g.NameDesignerURL().DefaultName());
    properties->AddDictValues(QStringLiteral("manufacturers"), g.NameVendor());
    properties->AddDictValue(QStringLiteral("manufacturerURL"), g.NameVendorURL().DefaultName());
    properties->AddDictValues(QStringLiteral("licenses"), g.NameLicense());
    properties->AddDictValue(QStringLiteral("licenseURL"), g.NameLicenseURL().DefaultName());
    properties->AddDictValues(QStringLiteral("trademarks"), g.NameTrademark());
    properties->AddDictValues(QStringLiteral("descriptions"), g.NameDescription());
    properties->AddDictValues(QStringLiteral("sampleTexts"), g.NameSample());
    // The vendor ID without the NULs or spaces that pad it to four bytes.
    properties->AddDictValue(QStringLiteral("vendorID"),
                             QString::fromLatin1(g.VendID().Bytes()).remove(QChar(0)).trimmed());
    if (properties->Count() > 0)
        add(std::move(properties));
}

// Writes the OpenType layout as feature code. Shared definitions go out ahead of the features,
// since feature code must define a class or lookup before it is used.
void TGlyphsDictionaryRoot::AddFeatureData(TFontContainer &aFont)
{
    TOpenTypeFeatureSet &set = aFont.GetFeatureSet();
    TFEADecompiler writer(&set, QStringLiteral("Dummy"), QStringLiteral("Dummy"));
    // Runs before anything is asked of the writer; the global lookups and the feature list read
    // below come from this same writer.
    writer.GlyphsPrepare();
    TGlyphsStorageList &prefixes = AddPairList(QStringLiteral("featurePrefixes"));
    // One buffer serves all the writer calls below, and each entry takes its text straight after
    // the call. This counts on every call replacing the text rather than adding to it.
    QString code;
    writer.GlyphsDecompileLanguagesystems(code);
    if (!code.isEmpty()) {
        TGlyphsDictionaryBase &prefix = prefixes.AddDict();
        prefix.AddPair(kName, QStringLiteral("Languagesystems"));
        prefix.AddPair(QStringLiteral("code"), code);
        prefix.AddPair(QStringLiteral("automatic"), 1);
    }
    // With global lookups, classes, marks and lookups become three named prefixes in that order,
    // as lookups refer to the classes and marks above them. Without them, the classes go into the
    // format's own "classes" list instead, so they are never written in both places.
    if (!writer.GlobalLookups().isEmpty()) {
        const std::pair<const char *, void (TFEADecompiler::*)(QString &)> sections[] = {
            {"Classes", &TFEADecompiler::GlyphsDecompileGlobalClasses},
            {"Marks", &TFEADecompiler::GlyphsDecompileGlobalMarks},
            {"Lookups", &TFEADecompiler::GlyphsDecompileGlobalLookups},
        };
        for (const auto &[name, decompile] : sections) {
            (writer.*decompile)(code);
            TGlyphsDictionaryBase &prefix = prefixes.AddDict();
            prefix.AddPair(kName, QString::fromLatin1(name));
            prefix.AddPair(QStringLiteral("code"), code);
        }
    } else if (set.GlyphClasses().Count() > 0) {
        TGlyphsStorageList &classes = AddPairList(QStringLiteral("classes"));
        for (int c = 0; c < set.GlyphClasses().Count(); ++c) {
            TGlyphClass *glyphClass = set.GlyphClasses()[c];
            // Single classes get no entry of their own in the list.
            if (glyphClass->IsSingleClass())
                continue;
            QString name;
            writer.GlyphsDecompileClass(*glyphClass, name, code);
            TGlyphsDictionaryBase &entry = classes.AddDict();
            entry.AddPair(kName, name);
            entry.AddPair(QStringLiteral("code"), code);
            entry.AddPair(QStringLiteral("automatic"), 1);
        }
    }
    // Returning here keeps an empty "features" key out of the file.
    if (writer.FeaturesAll().empty())
        return;
    TGlyphsStorageList &features = AddPairList(QStringLiteral("features"));
    for (const auto &usage : writer.FeaturesAll()) {
        writer.GlyphsDecompileFeature(*usage, code);
        TGlyphsDictionaryBase &feature = features.AddDict();
        feature.AddPair(QStringLiteral("tag"), TagSignatureToString(usage->fFeature));
        feature.AddPairBackslash(QStringLiteral("code"), code);
        feature.AddPair(QStringLiteral("automatic"), 1);
        addLabels(feature, set, usage->fFeature);
    }
}

// Writes one master: its place on the axes, its vertical metrics as custom parameters, and its
// metric values in the order the root has set.
void TGlyphsDictionaryMaster::Decompose(TFontContainer &aFont, const TFontMaster &aMaster)
{
    const TVariationMetrics &m = aMaster.Metrics();
    const TMetricsExtended &ex = aMaster.MetricsEx();
    // Layers point at their master through this ID, so both must be made from ItemIndex and not
    // from the position in the written list, which leaves some masters out.
    AddMasterID(QStringLiteral("id"), aMaster.ItemIndex());
    AddPair(kName, aMaster.Name());
    AddPairOptional(QStringLiteral("axesValues"), aMaster.Coordinates());
    TGlyphsStorageList &parameters = AddPairList(QStringLiteral("customParameters"));
    // Values are widened to qint64 before winDescent is negated, so a stored 200 becomes -200 even
    // if the getter's type is unsigned.
    const std::pair<const char *, qint64> values[] = {
        {"typoAscender", m.TypoAscender()},
        {"typoDescender", m.TypoDescender()},
        {"typoLineGap", m.TypoLineGap()},
        {"hheaAscender", ex.Ascender()},
        {"hheaDescender", ex.Descender()},
        {"hheaLineGap", ex.LineGap()},
        {"winAscent", m.WinAscent()},
        {"winDescent", -qint64(m.WinDescent())},
        {"underlineThickness", m.UnderlineThickness()},
        {"underlinePosition", m.UnderlinePosition()},
        {"openTypeOS2StrikeoutPosition", m.StrikeoutPosition()},
        {"openTypeOS2StrikeoutSize", m.StrikeoutSize()},
    };
    for (const auto &[name, value] : values)
        parameters.AddDict().AddNameValue(QString::fromLatin1(name), value);
    // A master without coordinates has no place on any axis, so no location parameter is made for
    // it.
    if (!aMaster.Coordinates().isEmpty())
        parameters.AddAxisLocation(aFont.VariationAxes(), aMaster.Coordinates());
    // Follows the order of the root's "metrics": ascender, cap height, x-height, baseline,
    // descender, italic angle. The dictionary is added even when its "pos" is left out for being
    // 0, because each entry is known by its position: an x-height of 0 must still fill the third
    // place.
    TGlyphsStorageList &metricValues = AddPairList(QStringLiteral("metricValues"));
    for (const qint64 value : {qint64(m.TypoAscender()), qint64(m.CapHeight()), qint64(m.xHeight()), qint64(0),
                               qint64(m.TypoDescender())})
        metricValues.AddDict().AddPairOptional(QStringLiteral("pos"), value, qint64(0));
    // The sign turns round: a font angle of -12, leaning to the right, is written as 12.
    metricValues.AddDict().AddPairOptional(QStringLiteral("pos"), -ex.ItalicAngle(), 0.0);
}

// Writes one named instance. aIndex must be a valid index into the font's instances, as it is used
// without a check.
void TGlyphsDictionaryInstance::Decompose(TFontContainer &aFont, int aIndex)
{
    const TVarInstance &instance = *aFont.VarInstances()[aIndex];
    // Only an excluded instance carries the key; one without it is exported.
    if (!instance.Include())
        AddPair(QStringLiteral("exports"), 0);
    AddPairOptional(QStringLiteral("axesValues"), instance.Coordinates());
    // 400 and 5 are the regular weight and the normal width of OpenType, and are passed as the
    // defaults that need not be written.
    AddPairOptional(QStringLiteral("weightClass"), qint64(instance.WeightClass()), qint64(400));
    AddPairOptional(QStringLiteral("widthClass"), qint64(instance.WidthClass()), qint64(5));
    AddPair(kName, instance.StyleName().DefaultName());
    TGlyphsStorageList &properties = AddPairList(QStringLiteral("properties"));
    properties.AddDictValue(QStringLiteral("postscriptFullName"), instance.NamePostScript().DefaultName());
    properties.AddDictValue(QStringLiteral("postscriptFontName"),
                            instance.NamePostScriptCIDFindfontName().DefaultName());
    properties.AddDictValue(QStringLiteral("WWSFamilyName"), instance.NameWWSFamily().DefaultName());
    properties.AddDictValue(QStringLiteral("WWSSubfamilyName"), instance.NameWWSSubfamily().DefaultName());
    properties.AddDictValue(QStringLiteral("versionString"), instance.NameVersion().DefaultName());
}

// Writes one glyph with all its layers. Expressions that hold for the whole glyph are added here,
// while those set for a single layer are added by that layer.
void TGlyphsDictionaryGlyph::Decompose(TFontContainer &aFont, TGlyphContainer &aGlyph)
{
    if (aGlyph.HasTag()) {
        const TAlphaColor color = aGlyph.TagObject().TagColor();
        int index = 0;
        // A colour of the default palette goes out as its index, any other as four numbers with
        // the top byte moved to the end: 0x80FF4000 becomes 255, 64, 0, 128.
        if (TryDefaultTagIndexOfColor(color, index))
            AddPair(QStringLiteral("color"), index);
        else
            add(std::make_unique<TGlyphsStorageIntegers>(
                QStringLiteral("color"),
                QList<qint64>{(color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF, (color >> 24) & 0xFF}, true));
    }
    // Either option is enough to keep the glyph exported; the key is written only when both are
    // absent.
    if (!aGlyph.fExportOptions.Contains(eoAll) && !aGlyph.fExportOptions.Contains(eoDesktop))
        AddPair(QStringLiteral("export"), 0);
    AddPair(QStringLiteral("glyphname"), aGlyph.Name());
    const TGlyphLayers &layers = aGlyph.Layers();
    if (layers.Count() > 0) {
        TGlyphsStorageList &list = AddPairList(QStringLiteral("layers"));
        for (int l = 0; l < layers.Count(); ++l)
            list.AddDict<TGlyphsDictionaryLayer>().Decompose(aFont, aGlyph, *layers[l]);
    }
    const QList<qint32> codePoints = aGlyph.CodePoints();
    // One code point is written as a plain number and several as a list. A glyph without any gets
    // no "unicode" key.
    if (codePoints.size() == 1)
        AddPair(QStringLiteral("unicode"), qint64(codePoints.first()));
    else if (codePoints.size() > 1)
        AddPair(QStringLiteral("unicode"), QList<qint64>(codePoints.begin(), codePoints.end()), true);
    addMetricExpressions(*this, [&](TExpressionDestination aMetric) { return aGlyph.GlyphExpression(aMetric); });
}

// Writes one layer: width, metric expressions, anchors and shapes. A layer without a master takes
// the ID of index 0 and gets no anchors, since these are looked up by master.
void TGlyphsDictionaryLayer::Decompose(TFontContainer &aFont, TGlyphContainer &aGlyph, TGlyphLayerMaster &aLayer)
{
    const TFontMaster *master = aLayer.Master();
    AddMasterID(QStringLiteral("layerId"), masterIndexOf(master));
    // Always written: the format's readers take a layer without a width as
    // 600 units wide, so a mark or other zero-width glyph would come back wide.
    AddPair(QStringLiteral("width"), std::round(aLayer.Metrics().AdvanceWidth()));
    // Only primary masters are listed under "fontMaster". A layer of any other master is therefore
    // attached to the default master and carries its own coordinates, which say where in the
    // design space it applies.
    if (master && !master->IsPrimary()) {
        AddMasterID(QStringLiteral("associatedMasterId"), masterIndexOf(aFont.FontMasters().DefaultMaster()));
        AddPairOptional(kName, master->Name(), QString());
        AddPairDict(QStringLiteral("attr")).AddPairOptional(QStringLiteral("coordinates"), master->Coordinates());
    }
    const TOutlineMetrics &metrics = aLayer.Metrics();
    // An expression aimed at anything but the layer is returned as empty text, which
    // addMetricExpressions drops, so glyph-wide expressions are not repeated in every layer.
    addMetricExpressions(*this, [&](TExpressionDestination aMetric) {
        return metrics.Target(aMetric) == etLayer ? metrics.Expression(aMetric) : QString();
    });
    if (master)
        addAnchors(aFont, aGlyph, *master);
    addShapes(aLayer);
}

namespace {

// Sources join glyphs cursively by the anchors "entry" and "exit"; other
// anchors are named after their class, a mark's with "_" in front. A further
// cursive class has no such names and keeps its own.
QString anchorName(TOpenTypeFeatureSet &aSet, const TVarAnchorSet &aAnchors)
{
    if (aAnchors.AnchorClass() == aSet.AnchorClasses().EntryExitClass())
        return aAnchors.Mark() ? QStringLiteral("entry") : QStringLiteral("exit");
    // For a class named "top", the base gets the anchor "top" and the mark gets "_top".
    return aAnchors.Mark() ? u'_' + aAnchors.AnchorClass()->Name() : aAnchors.AnchorClass()->Name();
}

} // namespace

// Writes the anchors of one glyph as they stand at one master. A glyph with no anchor sets leaves
// the key out.
void TGlyphsDictionaryLayer::addAnchors(TFontContainer &aFont, TGlyphContainer &aGlyph, const TFontMaster &aMaster)
{
    TVarAnchorSetList *sets = nullptr;
    if (!aFont.GetFeatureSet().Anchors().FindByGlyph(aGlyph.GetGlyphIndex(), sets))
        return;
    TGlyphsStorageList &anchors = AddPairList(QStringLiteral("anchors"));
    for (int s = 0; s < sets->Count(); ++s) {
        const TVarAnchorSet *set = sets->Items(s);
        const QString name = anchorName(aFont.GetFeatureSet(), *set);
        // A master without anchors of its own takes them interpolated.
        const std::unique_ptr<TVarAnchorLayerInstance> layer = set->AnchorsLayers().InstanceNeededEx(aMaster);
        // c counts ligature components from 0, and a component without a valid anchor is skipped
        // without renumbering the rest: if the second of three is missing, "top" and "top_3" are
        // written.
        for (int c = 0; c < set->UsedAnchorCount(); ++c) {
            const TOTGPOSAnchor *anchor = layer->Layer() ? layer->Layer()->Anchors().FindAnchor(c) : nullptr;
            if (!IsValidAnchor(anchor))
                continue;
            // Later ligature components carry their number, so that reading
            // back keeps every component's anchor apart.
            TGlyphsDictionaryBase &entry = anchors.AddDict();
            entry.AddPair(kName, c == 0 ? name : QStringLiteral("%1_%2").arg(name).arg(c + 1));
            entry.AddTuple2(QStringLiteral("pos"), qint64(anchor->XCoord()), qint64(anchor->YCoord()));
        }
    }
}

// Writes contours and components into one list in the order of the outline's elements.
void TGlyphsDictionaryLayer::addShapes(TGlyphLayerMaster &aLayer)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    if (elements.Count() == 0)
        return;
    TGlyphsStorageList &shapes = AddPairList(QStringLiteral("shapes"));
    for (int e = 0; e < elements.Count(); ++e) {
        TGlyphsDictionaryBase &shape = shapes.AddDict();
        if (const TOutlinePath *path = elements[e]->AsPath()) {
            const TContour &contour = path->Contour();
            const bool cubic = contour.BezierCurve() == bcCubicCFF;
            if (contour.Closed())
                shape.AddPair(QStringLiteral("closed"), 1);
            // Glyphs takes quadratic paths in the direction of cubic ones.
            const std::vector<int> order = SourcePointOrder(contour, TContourStart::LastPoint);
            const int count = int(order.size());
            QStringList nodes;
            for (int p = 0; p < count; ++p) {
                const TPointInfo info = contour.GetPointInfo(order[std::size_t(p)]);
                QString type;
                if (!info.OnCurve)
                    type = QStringLiteral("o");
                else {
                    // A node's type tells how the segment that ends there is drawn, so it depends
                    // on the point before it; the modulo takes the first node back to the last.
                    // For on, off, off, on in a cubic contour, the first node follows the last
                    // on-curve point and gets "l", the next two "o", and the last "c".
                    const bool lineBefore = contour[order[std::size_t((p + count - 1) % count)]]->OnCurve;
                    if (lineBefore)
                        type = QStringLiteral("l");
                    else
                        type = cubic ? QStringLiteral("c") : QStringLiteral("q");
                    // A smooth node that ends a curve becomes "cs" or "qs".
                    if (info.IsSmooth && !lineBefore)
                        type += u's';
                }
                nodes.append(QStringLiteral("(%1,%2,%3)")
                                 .arg(GlyphsNumber(info.Coordinate.X), GlyphsNumber(info.Coordinate.Y), type));
            }
            shape.AddNodes(QStringLiteral("nodes"), nodes);
        } else if (const TOutlineComponent *component = elements[e]->AsComponent()) {
            const TCompositeMember &member = component->Component();
            const TMatrixDecomposition parts = DecomposeMatrix(member.Matrix());
            // Turns radians into degrees by 180/π, so a rotation of π/2 is written as 90.
            shape.AddPairOptional(QStringLiteral("angle"), parts.Rotation * 57.295779513082320877, 0.0);
            const qint64 x = qint64(std::round(parts.TranslateX));
            const qint64 y = qint64(std::round(parts.TranslateY));
            // Tests the rounded offsets, so a shift of 0.4 units becomes 0 and writes no "pos".
            if (x != 0 || y != 0)
                shape.AddTuple2(QStringLiteral("pos"), x, y);
            // The tolerance keeps rounding noise from the matrix decomposition, such as
            // 1.00000001, from being written as a scale. If either factor differs, both are
            // written.
            if (std::abs(parts.ScaleX - 1) > 1e-7 || std::abs(parts.ScaleY - 1) > 1e-7)
                shape.AddTuple2(QStringLiteral("scale"), parts.ScaleX, parts.ScaleY);
            // Components refer to glyphs by name, so the reference must match the "glyphname"
            // written for that glyph.
            shape.AddPair(QStringLiteral("ref"), member.GlyphName());
        }
    }
}

// Runs the whole export. An abort is noticed between stages, not inside one, and leaves before
// SaveGlyphsText is called.
void TGlyphsDecompiler::ExportToFile(TFontContainer &aFontContainer, const QString &aFileName)
{
    if (fAbort)
        return;
    // The work is done on a copy because the next steps rename glyphs and remove lookups, which
    // must not happen to the font being edited.
    TFontContainer font;
    font.AssignVX14(aFontContainer);
    // Names are settled before anything is written, as glyph names, component references and
    // feature code all have to use the same ones.
    font.ForceValidNames();
    font.GetFeatureSet().RemoveEmptyLookups();
    ReportActivity(QStringLiteral("Exporting glyphs file"), 26);
    TGlyphsDictionaryRoot root;
    root.DecomposeFont(font);
    if (fAbort)
        return;
    const TFontMasters &masters = font.FontMasters();
    if (masters.Count() > 0) {
        TGlyphsStorageList &list = root.AddPairList(QStringLiteral("fontMaster"));
        for (int m = 0; m < masters.Count(); ++m)
            if (masters[m]->IsPrimary())
                list.AddDict<TGlyphsDictionaryMaster>().Decompose(font, *masters[m]);
    }
    if (fAbort)
        return;
    if (font.VarInstances().Count() > 0) {
        TGlyphsStorageList &list = root.AddPairList(QStringLiteral("instances"));
        for (int i = 0; i < font.VarInstances().Count(); ++i)
            list.AddDict<TGlyphsDictionaryInstance>().Decompose(font, i);
    }
    if (fAbort)
        return;
    if (font.Count() > 0) {
        TGlyphsStorageList &list = root.AddPairList(QStringLiteral("glyphs"));
        for (int g = 0; g < font.Count(); ++g)
            list.AddDict<TGlyphsDictionaryGlyph>().Decompose(font, *font[g]);
    }
    root.AddFeatureData(font);
    // The last point at which an abort stops the export; from here the text is made and saved
    // without further checks.
    if (fAbort)
        return;
    QString text;
    root.Export(text);
    SaveGlyphsText(text, aFileName);
}

TGlyphsExportThread::TGlyphsExportThread(TFontContainer &aFontContainer, const QString &aFile)
    : TProgressThreadEx(QStringLiteral("TGlyphsExportThread")), fExporter(std::make_unique<TGlyphsDecompiler>()),
      fFontContainer(aFontContainer), fFile(aFile)
{
    // The callback holds a bare pointer to this thread object, which owns the exporter that calls
    // it.
    fExporter->SetOnProgress([this](const QString &aText, int aPosition) { ReportProgress(aText, aPosition); });
}

TGlyphsExportThread::~TGlyphsExportThread() = default;

void TGlyphsExportThread::DoWork()
{
    fExporter->ExportToFile(fFontContainer, fFile);
    // The exporter leaves quietly on an abort; the caller must not take the
    // missing file for a written one.
    if (fExporter->AbortRequested())
        RaiseAborted();
}

// Both calls are needed: the checks in ExportToFile read the exporter's own flag, so telling the
// base class alone would let the export run on to the end.
void TGlyphsExportThread::Abort()
{
    TProgressThreadEx::Abort();
    fExporter->Abort();
}

// Installs the factory that makes an export thread for the Glyphs format. The base layer and
// settings it is handed play no part in this export, so they stay unnamed.
void InitializeGlyphsExportUnit()
{
    RegisterSourceExporter(TSourceFormat::sfGlyphs, [](TFontContainer &aFont, const TBaseLayer *,
                                                       const TCustomIniFile &, const QString &aFile) {
        return std::make_unique<TGlyphsExportThread>(aFont, aFile);
    });
}

// Replaces the factory with null under the same format key, the counterpart of
// InitializeGlyphsExportUnit.
void FinalizeGlyphsExportUnit() { RegisterSourceExporter(TSourceFormat::sfGlyphs, nullptr); }

} // namespace vt
