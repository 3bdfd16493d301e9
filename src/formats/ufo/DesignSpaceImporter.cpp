/*
 * Reads a designspace document and the UFO masters it names into one font container. Import parses
 * the XML, empties the container and runs one reader per section in a fixed order, since later
 * sections look up axes, glyphs and the rules' feature tag that earlier ones set. Each master is
 * read into a container of its own and then merged at its location. Locations are held in design
 * units, while axis limits and rule conditions are held in user units, so the readers convert
 * between the two. The thread class runs the import in the background and passes progress out and
 * abort requests in.
 */
#include "formats/ufo/DesignSpaceImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "formats/ufo/DesignSpaceExporter.h"
#include "formats/ufo/UFOExporter.h"
#include "formats/ufo/UFOImporter.h"
#include "layout/FeatureVariations.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariableFonts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/TagSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr quint32 kDFLT = TagSignature('D', 'F', 'L', 'T');

// Direct children of that name, in document order. Callers also pass a null element for an absent
// optional child, such as a source's location, and count on an empty list in return.
QList<TXmlElement> children(const TXmlElement &aParent, const QString &aName)
{
    QList<TXmlElement> result;
    for (TXmlElement e = aParent.firstChildElement(aName); !e.isNull(); e = e.nextSiblingElement())
        if (e.tagName() == aName)
            result.append(e);
    return result;
}

// The width class of a width in user units (percent of normal).
int widthClass(double aWidth)
{
    // The limits lie halfway between the percentages of neighbouring width classes: 93.75 is
    // midway between 87.5 (class 4) and 100 (class 5). The first limit exceeded decides: 100
    // passes 93.75 at i = 4 and gives 9 - 4 = 5, while 75 passes 68.75 at i = 6 and gives 3. A
    // width exactly on a limit falls into the narrower class, and 56.25 or less gives 1.
    const double limits[] = {175, 137.5, 118.75, 106.25, 93.75, 81.25, 68.75, 56.25};
    for (int i = 0; i < 8; ++i)
        if (aWidth > limits[i])
            return 9 - i;
    return 1;
}

} // namespace

// The container is held by reference and has to outlive the importer. Rules go to the feature rvrn
// unless readLib or readRules chooses another tag.
TDesignSpaceImporter::TDesignSpaceImporter(TFontContainer &aFontContainer, const QString &aResource)
    : fFontContainer(aFontContainer), fResource(aResource), fRulesFeature(DesignSpaceLib::kRvrn)
{
}

// Rule conditions are written in design units. On an axis whose map takes user 400 to design 90, a
// bound of 90 comes back as 400.
double TDesignSpaceImporter::ConditionToUser(const TVariationAxis &aAxis, double aDesignValue)
{
    return aAxis.DesignSpaceToUser(aDesignValue);
}

// Raises when the attribute is absent. An attribute that is present but empty passes and returns
// an empty string.
QString TDesignSpaceImporter::requiredAttribute(const TXmlElement &aElement, const QString &aName) const
{
    if (!aElement.hasAttribute(aName))
        RaiseNotFound(aName);
    return aElement.attribute(aName);
}

double TDesignSpaceImporter::requiredReal(const TXmlElement &aElement, const QString &aName) const
{
    return ParseReal(requiredAttribute(aElement, aName));
}

// The document is opened, parsed and checked for its root element before ClearAll, so a failure up
// to there leaves the container as it was. An error or an abort in a later step leaves it partly
// filled.
void TDesignSpaceImporter::Import()
{
    QFile file(fResource);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Failed to import UFO %s: %s"), {fResource, file.errorString()});
    QString error;
    const TXmlElement root = ReadXmlDocument(file, &error);
    if (root.isNull())
        RaiseError(QStringLiteral("Failed to import UFO %s: %s"), {fResource, error});
    if (root.tagName() != QLatin1String("designspace"))
        RaiseNotFound(QStringLiteral("designspace"));
    // A new document comes with a default master of its own; the sources
    // bring the masters here, the one at the default location first.
    fFontContainer.ClearAll();
    // The order of this table counts, not the order in the document. Axes come first because
    // labels, locations and conditions find them by name; sources precede lib and rules, which
    // look up glyphs by name; lib precedes rules because it can set the feature tag they use.
    const std::pair<const char *, std::function<void(const TXmlElement &)>> steps[] = {
        {"axes", [this](const TXmlElement &e) { readAxes(e); }},
        {"labels", [this](const TXmlElement &e) { readDocumentLabels(e); }},
        {"instances", [this](const TXmlElement &e) { readInstances(e); }},
        {"sources", [this](const TXmlElement &e) { readSources(e); }},
        {"lib", [this](const TXmlElement &e) { readLib(e); }},
        {"rules", [this](const TXmlElement &e) { readRules(e); }},
        {"variable-fonts", [this](const TXmlElement &e) { readVariableFonts(e); }},
    };
    for (const auto &[name, step] : steps) {
        const TXmlElement element = root.firstChildElement(QString::fromLatin1(name));
        if (element.isNull())
            continue;
        step(element);
        // An abort also skips the closing steps below, so the container is then not a finished
        // font.
        if (aborted())
            return;
    }
    fFontContainer.InitPalette();
    fFontContainer.ProcessFontMasters();
    // An instance whose stylename attribute is present but empty gets through readInstances and is
    // dropped here. The loop runs backwards so that a deletion does not shift the indices still to
    // be visited.
    TVarInstances &instances = fFontContainer.VarInstances();
    for (int i = instances.Count() - 1; i >= 0; --i)
        if (instances[i]->StyleName().DefaultName().isEmpty())
            instances.Delete(i);
    fFontContainer.CalcCaretOffsets();
    fFontContainer.CalcCombinedStates();
    fFontContainer.UpdateUsageFlags(false);
}

// Adds the translations to a list whose default name the caller sets. A language tag that maps to
// no positive id is skipped, but a labelname without xml:lang raises.
void TDesignSpaceImporter::readLocalisedNames(const TXmlElement &aParent, TSingleNameList &aNames) const
{
    for (const TXmlElement &name : children(aParent, QStringLiteral("labelname"))) {
        const int language = LocaleTagToLanguageId(requiredAttribute(name, QStringLiteral("xml:lang")));
        if (language > 0)
            aNames.AddName(language, name.text());
    }
}

void TDesignSpaceImporter::readAxes(const TXmlElement &aAxes)
{
    if (aAxes.hasAttribute(QStringLiteral("elidedfallbackname")))
        fFontContainer.StyleAttributes().ElidedFallbackNames.SetDefaultName(
            aAxes.attribute(QStringLiteral("elidedfallbackname")));
    for (const TXmlElement &element : children(aAxes, QStringLiteral("axis"))) {
        TVariationAxis *axis = fFontContainer.AddVariationAxis(-1, false);
        axis->axisUsed = true;
        // The name serves twice: as the internal name by which dimension elements find the axis,
        // and as the default display name that the labelname elements then translate.
        const QString name = requiredAttribute(element, QStringLiteral("name"));
        axis->SetInternalName(name);
        axis->Names.SetDefaultName(name);
        axis->AxisTag = StringToTag(requiredAttribute(element, QStringLiteral("tag")).left(4));
        // A discrete axis lists its values instead of a range. They may stand in any order, so
        // they are sorted and only the ends are kept: "1 0" gives minimum 0 and maximum 1. A list
        // without a number raises, since first() and last() need an entry.
        if (element.hasAttribute(QStringLiteral("values"))) {
            QList<double> values;
            for (const QString &text : element.attribute(QStringLiteral("values")).split(u' ', Qt::SkipEmptyParts))
                values.append(ParseReal(text));
            if (values.isEmpty())
                RaiseNotFound(QStringLiteral("values"));
            std::sort(values.begin(), values.end());
            axis->axisDiscrete = true;
            axis->minValue = values.first();
            axis->maxValue = values.last();
        } else {
            axis->minValue = requiredReal(element, QStringLiteral("minimum"));
            axis->maxValue = requiredReal(element, QStringLiteral("maximum"));
        }
        axis->defaultValue = requiredReal(element, QStringLiteral("default"));
        // An axis runs from its minimum through its default to its maximum;
        // the other way round it has no normalised range, and the variation
        // tables built from it would mean nothing.
        if (!(axis->minValue <= axis->defaultValue && axis->defaultValue <= axis->maxValue))
            RaiseError(QStringLiteral("Invalid values of axis \"%s\", must be minimum, default, maximum: %s, %s, %s"),
                       {name, TUFOExporter::Real(axis->minValue), TUFOExporter::Real(axis->defaultValue),
                        TUFOExporter::Real(axis->maxValue)});
        axis->axisHidden = element.attribute(QStringLiteral("hidden")) == QLatin1String("1");
        readLocalisedNames(element, axis->Names);
        // A map's input is in user units and its output in design units. The conversions in the
        // later sections depend on these pairs, so they have to be in place before any location is
        // read.
        for (const TXmlElement &map : children(element, QStringLiteral("map")))
            axis->AddMap(requiredReal(map, QStringLiteral("input")), requiredReal(map, QStringLiteral("output")));
        for (const TXmlElement &labels : children(element, QStringLiteral("labels")))
            readAxisLabels(labels, *axis);
    }
    // Done once, after the last axis has been added and before other sections refer to the axes.
    fFontContainer.VariationAxes().RebuildIds();
}

// Creates the part shared by axis labels and document labels. The value already belongs to the
// font's list when it is returned; the caller adds the axis values and translations and may still
// change the format.
TStatAxisValue &TDesignSpaceImporter::addStatValue(const TXmlElement &aLabel, int aFormat)
{
    TStatAxisValue &value = *fFontContainer.StyleAttributes().StatAxisValues.AddStatAxisValue();
    value.format = quint16(aFormat);
    value.ValueNames.SetDefaultName(requiredAttribute(aLabel, QStringLiteral("name")));
    value.SetElidable(aLabel.attribute(QStringLiteral("elidable")) == QLatin1String("true"));
    value.SetOlderSiblingFont(aLabel.attribute(QStringLiteral("oldersibling")) == QLatin1String("true"));
    return value;
}

// The attributes of a label decide its format: 1 for a single value, 2 with a range, 3 with a link
// to another value. The coordinates stay in user units, as the document gives them.
void TDesignSpaceImporter::readAxisLabels(const TXmlElement &aLabels, TVariationAxis &aAxis)
{
    bool isNumber = false;
    // An absent or non-numeric ordering fails the conversion and leaves the ordering the axis
    // already has.
    const int ordering = aLabels.attribute(QStringLiteral("ordering")).toInt(&isNumber);
    if (isNumber)
        aAxis.axisOrdering = quint16(ordering);
    for (const TXmlElement &label : children(aLabels, QStringLiteral("label"))) {
        TStatAxisValue &value = addStatValue(label, 1);
        value.AddAxisValue(&aAxis, requiredReal(label, QStringLiteral("uservalue")));
        // userminimum marks a range, and usermaximum is then required: a label with only the lower
        // bound raises.
        if (label.hasAttribute(QStringLiteral("userminimum"))) {
            value.format = 2;
            value.rangeMinValue = DoubleToFixedRec(requiredReal(label, QStringLiteral("userminimum")));
            value.rangeMaxValue = DoubleToFixedRec(requiredReal(label, QStringLiteral("usermaximum")));
        }
        // Tested after the range, so a label that carries both a range and a link ends as format
        // 3.
        if (label.hasAttribute(QStringLiteral("linkeduservalue"))) {
            value.format = 3;
            value.linkedValue = requiredReal(label, QStringLiteral("linkeduservalue"));
        }
        readLocalisedNames(label, value.ValueNames);
    }
}

// These labels name a point on several axes at once, which is format 4. The location is required
// here, unlike in readLocation; a dimension that names an unknown axis is passed over and the
// remaining ones still count.
void TDesignSpaceImporter::readDocumentLabels(const TXmlElement &aLabels)
{
    TVariationAxes &axes = fFontContainer.VariationAxes();
    for (const TXmlElement &label : children(aLabels, QStringLiteral("label"))) {
        TStatAxisValue &value = addStatValue(label, 4);
        const TXmlElement location = RequiredChild(label, QStringLiteral("location"));
        for (const TXmlElement &dimension : children(location, QStringLiteral("dimension"))) {
            const int index = axes.IndexByInternalName(requiredAttribute(dimension, QStringLiteral("name")));
            if (index < 0)
                continue;
            TVariationAxis *axis = axes[index];
            const double coordinate = dimension.hasAttribute(QStringLiteral("uservalue"))
                                          ? axis->UserToDesignSpace(requiredReal(dimension, QStringLiteral("uservalue")))
                                          : requiredReal(dimension, QStringLiteral("xvalue"));
            value.AddAxisValue(axis, coordinate);
        }
        readLocalisedNames(label, value.ValueNames);
    }
}

// Fills the coordinates with the axis defaults first, so an axis the location does not mention, or
// a missing location, means the default. The result is in design units: uservalue is converted
// through the axis map, xvalue is taken as it stands.
void TDesignSpaceImporter::readLocation(const TXmlElement &aParent, TVarCoordinates &aCoordinates) const
{
    const TVariationAxes &axes = fFontContainer.VariationAxes();
    axes.DefaultCoordinates(aCoordinates);
    const TXmlElement location = aParent.firstChildElement(QStringLiteral("location"));
    for (const TXmlElement &dimension : children(location, QStringLiteral("dimension"))) {
        const int index = axes.IndexByInternalName(requiredAttribute(dimension, QStringLiteral("name")));
        // Only used axes with a slot in the coordinates can take a value; the index check keeps
        // the write below inside the list.
        if (index < 0 || !axes[index]->axisUsed || !aCoordinates.ValidIndex(axes[index]->LocationIndex()))
            continue;
        const TVariationAxis &axis = *axes[index];
        aCoordinates[axis.LocationIndex()] =
            float(dimension.hasAttribute(QStringLiteral("uservalue"))
                      ? axis.UserToDesignSpace(requiredReal(dimension, QStringLiteral("uservalue")))
                      : requiredReal(dimension, QStringLiteral("xvalue")));
    }
}

void TDesignSpaceImporter::readInstances(const TXmlElement &aInstances)
{
    TVariationAxes &axes = fFontContainer.VariationAxes();
    // Both stay null when the font has no used axis of that tag, and the instances then keep the
    // class they already have.
    TVariationAxis *weight = nullptr;
    TVariationAxis *width = nullptr;
    axes.FindUsedByTag(QStringLiteral("wght"), weight);
    axes.FindUsedByTag(QStringLiteral("wdth"), width);
    for (const TXmlElement &element : children(aInstances, QStringLiteral("instance"))) {
        // An instance without a style name or without a location is left out rather than refused.
        if (!element.hasAttribute(QStringLiteral("stylename"))
            || element.firstChildElement(QStringLiteral("location")).isNull())
            continue;
        TVarCoordinates coordinates;
        readLocation(element, coordinates);
        TVarInstance *instance = fFontContainer.VarInstances().ForceInstance(coordinates);
        instance->SetInclude(true);
        instance->StyleName().SetDefaultName(element.attribute(QStringLiteral("stylename")));
        // Classes are defined on the user scale, so the design coordinate is converted back first.
        // With user 400 mapped to design 90, an instance at 90 gets weight class 400.
        if (weight)
            instance->SetWeightClass(
                int(std::lround(weight->DesignSpaceToUser(coordinates[weight->LocationIndex()]))));
        if (width)
            instance->SetWidthClass(widthClass(width->DesignSpaceToUser(coordinates[width->LocationIndex()])));
    }
}

// Imports in two passes: the first looks for a source at the default location, the second takes
// the others in document order. If no source lies at the default location, the second pass imports
// them all.
void TDesignSpaceImporter::readSources(const TXmlElement &aSources)
{
    // The count and the number processed have to be set before the first importSource call, whose
    // progress report is scaled by them.
    fSourceCount = 0;
    for (TXmlElement e = aSources.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++fSourceCount;
    fSourcesProcessed = 0;
    const QList<TXmlElement> sources = children(aSources, QStringLiteral("source"));
    // The first of these attributes that is present stands for the source. The second pass uses it
    // to recognise the master already imported, which relies on the sources having distinct
    // identifiers.
    auto identifier = [](const TXmlElement &aSource) {
        for (const char *name : {"name", "stylename", "filename"})
            if (aSource.hasAttribute(QString::fromLatin1(name)))
                return aSource.attribute(QString::fromLatin1(name));
        return QString();
    };
    TVarCoordinates defaults;
    fFontContainer.VariationAxes().DefaultCoordinates(defaults);
    bool found = false;
    QString first;
    for (const TXmlElement &source : sources) {
        // Ends the search once the container has a master, so that this pass does not go on to a
        // second source at the same location.
        if (fFontContainer.FontMasters().Count() > 0)
            break;
        TVarCoordinates coordinates;
        readLocation(source, coordinates);
        if (!coordinates.Equals(defaults))
            continue;
        importSource(source);
        if (aborted())
            return;
        found = true;
        first = identifier(source);
    }
    for (const TXmlElement &source : sources) {
        if (found && identifier(source) == first)
            continue;
        if (aborted())
            return;
        importSource(source);
    }
    // Has to wait for the last master, because it compares the layers that all of them bring to a
    // glyph.
    takeGlyphColours();
}

// Reads one UFO into a temporary container and merges it at the source's location. Nothing reaches
// the font before ImportMaster, so a master that fails or is aborted while being read adds nothing
// to it.
void TDesignSpaceImporter::importSource(const TXmlElement &aSource)
{
    // A relative filename is resolved against the folder of the document, not the working
    // directory; an absolute one is used as it is.
    const QString fileName = requiredAttribute(aSource, QStringLiteral("filename"));
    const QString folder = QFileInfo(QFileInfo(fResource).absoluteDir(), QDir::fromNativeSeparators(fileName))
                               .absoluteFilePath();
    // Declared before the reader, which refers to it, so it is destroyed after the reader. It gets
    // the font's axes before anything is read into it.
    TFontContainer source;
    source.VariationAxes().Assign(fFontContainer.VariationAxes());
    // Turns the percentage of one master into that of the whole import. With four sources, one of
    // them done and the second at 50, it reports (50 + 100) / 4 = 37. The test for zero prevents a
    // division by zero.
    source.SetOnProgress([this](TFontContainer *, const QString &aActivity, int aPercentage, bool) {
        fFontContainer.DoProgress(aActivity, fSourceCount == 0
                                                  ? aPercentage
                                                  : (aPercentage + 100 * fSourcesProcessed) / fSourceCount);
    });
    // The document names its masters; a reader's own message would not say
    // which of them failed.
    if (!QFileInfo(folder).isDir())
        RaiseError(QStringLiteral("The master \"%s\" of %s is missing: %s"), {fileName, fResource, folder});
    TUFOImporter reader(source, folder);
    reader.SetOnCheckAbort([this] { return aborted(); });
    // From the second master on, the reader is given the curve preference the reader before it
    // reported; the first one has none to follow.
    if (fFontContainer.FontMasters().Count() > 0)
        reader.SetPreferredBezierCurve(fPreferredBezierCurve);
    // Only the UFO reader's own exception is reworded to name the master; others pass through
    // unchanged.
    try {
        reader.Import(false, true);
    } catch (const EUFOException &error) {
        RaiseError(QStringLiteral("The master \"%s\" of %s cannot be read: %s"), {fileName, fResource, error.Message()});
    }
    // An aborted read may leave the temporary container incomplete, so it must not be merged.
    if (aborted())
        return;
    fPreferredBezierCurve = reader.PreferredBezierCurve();
    // The style name comes first and the source's name stands in when it is missing or empty.
    const QString style = aSource.attribute(QStringLiteral("stylename"));
    if (TFontMaster *master = source.FontMasters().DefaultMaster())
        master->SetName(style.isEmpty() ? aSource.attribute(QStringLiteral("name")) : style);
    TVarCoordinates coordinates;
    readLocation(aSource, coordinates);
    fFontContainer.ImportMaster(source, coordinates);
    ++fSourcesProcessed;
}

// Moves a colour from the layers to the glyph when every layer carries the same one. Layers that
// are red, red and red become a red glyph with no layer tags; red, red and untagged stay as they
// are.
void TDesignSpaceImporter::takeGlyphColours()
{
    fFontContainer.BeginUpdate();
    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphContainer *glyph = fFontContainer[g];
        TGlyphLayers &layers = glyph->Layers();
        if (layers.Count() == 0)
            continue;
        // Zero stands for no colour here, so an untagged first layer settles the matter and the
        // loop below does not run.
        const TAlphaColor color = layers[0]->HasTag() ? layers[0]->TagObject().TagColor() : 0;
        bool same = color != 0;
        for (int l = 1; same && l < layers.Count(); ++l)
            same = layers[l]->HasTag() && layers[l]->TagObject().TagColor() == color;
        if (!same)
            continue;
        // The layer tags are cleared before the glyph takes the colour, so that it is held in one
        // place only.
        for (int l = 0; l < layers.Count(); ++l)
            layers[l]->ClearTag();
        glyph->TagObject().SetTagIndex(fFontContainer.Tags().ForceColor(color));
    }
    fFontContainer.EndUpdate();
}

// Handles the few keys known here and passes over the others. It runs after the sources, since the
// glyphs to be left out of the export are found by name.
void TDesignSpaceImporter::readLib(const TXmlElement &aLib)
{
    const TXmlElement dict = RequiredChild(aLib, QStringLiteral("dict"));
    WalkDict(dict, [this](const QString &aKey, const TXmlElement &aValue) {
        if (aKey == DesignSpaceLib::kFeatureWriters) {
            if (aValue.tagName() != QLatin1String("array"))
                RaiseError(QStringLiteral("Expecting an array: %s"), {aKey});
            for (TXmlElement writer = aValue.firstChildElement(); !writer.isNull(); writer = writer.nextSiblingElement())
                if (writer.tagName() == QLatin1String("dict"))
                    WalkDict(writer, [](const QString &, const TXmlElement &) {});
        } else if (aKey == DesignSpaceLib::kAdditionalLocations) {
            if (aValue.tagName() != QLatin1String("dict"))
                return;
            // Only Italic with the number 0 or 1, give or take 0.0001, is taken up; other names,
            // types and values are ignored.
            WalkDict(aValue, [this](const QString &aLocation, const TXmlElement &aNumber) {
                if (aLocation != QLatin1String("Italic")
                    || (aNumber.tagName() != QLatin1String("integer") && aNumber.tagName() != QLatin1String("real")))
                    return;
                const double italic = ReadValue(aNumber);
                const bool roman = std::abs(italic) <= 1e-4;
                if (!roman && std::abs(italic - 1) > 1e-4)
                    return;
                // The italic axis exists only to carry the style name: it is marked unused, so the
                // masters do not vary along it and readLocation passes it over. RebuildIds runs
                // again because the set of axes has changed.
                TVariationAxis *axis = fFontContainer.AddVariationAxis(-1, true);
                axis->axisUsed = false;
                axis->AxisTag = StringToTag(QStringLiteral("ital"));
                axis->SetInternalName(QStringLiteral("Italic"));
                axis->Names.SetDefaultName(QStringLiteral("Italic"));
                fFontContainer.VariationAxes().RebuildIds();
                TStatAxisValue &value = *fFontContainer.StyleAttributes().StatAxisValues.AddStatAxisValue();
                // Zero gives "Roman", elidable and linked to 1, which needs format 3. One gives
                // "Italic" as a plain value of format 1.
                value.format = roman ? 3 : 1;
                value.ValueNames.SetDefaultName(roman ? QStringLiteral("Roman") : QStringLiteral("Italic"));
                if (roman) {
                    value.SetElidable(true);
                    value.linkedValue = 1;
                }
                value.AddAxisValue(axis, roman ? 0 : 1);
            });
        } else if (aKey == DesignSpaceLib::kSkipExportGlyphs) {
            for (TXmlElement name = aValue.firstChildElement(); !name.isNull(); name = name.nextSiblingElement()) {
                TGlyphContainer *glyph = nullptr;
                // A name with no glyph in the font is skipped.
                if (fFontContainer.GlyphByName(name.text(), glyph))
                    glyph->fExportOptions = TGlyphExportOptions{eoNone};
            }
        } else if (aKey == DesignSpaceLib::kFeatureVarsTag) {
            TTag tag;
            // A value that is not a string or not a valid tag leaves the feature chosen so far in
            // place.
            if (aValue.tagName() == QLatin1String("string") && TryTextToTag(aValue.text(), tag)) {
                const QByteArray bytes = NormalizeTag(tag).Bytes();
                fRulesFeature = TagSignature(bytes[0], bytes[1], bytes[2], bytes[3]);
            }
        }
    });
}

// Each rule becomes a single-substitution lookup and two features with the same tag. The base
// feature gets no lookup here and is listed under the scripts; the substitute holds the lookup and
// is not listed. A variation record puts the substitute in place of the base where its conditions
// hold, so the glyphs change only there.
void TDesignSpaceImporter::readRules(const TXmlElement &aRules)
{
    if (aRules.attribute(QStringLiteral("processing")) == QLatin1String("last"))
        fRulesFeature = DesignSpaceLib::kRclt;
    TOpenTypeFeatureSet &set = fFontContainer.GetFeatureSet();
    TVariationAxes &axes = fFontContainer.VariationAxes();
    // The two casts below depend on this kind: CreateLookup has to return a TGSUBSingleLookup for
    // it.
    constexpr int kSingleSubstitutionKind = 11;
    for (const TXmlElement &rule : children(aRules, QStringLiteral("rule"))) {
        std::unique_ptr<TAbstractFeatureSetLookup> created = set.CreateLookup(kSingleSubstitutionKind);
        auto *lookup = static_cast<TGSUBSingleLookup *>(created.get());
        auto *subtable = static_cast<TGSUBSingleLookupSub *>(lookup->AddSubTable(QStringLiteral("Subtable 1")));
        set.Lookups().ForceUniqueName(lookup, true);
        // The set takes ownership here. The raw pointer stays valid, because moving a unique_ptr
        // does not move the object it points to.
        set.Lookups().Add(std::move(created));
        TOpenTypeFeature *base = set.AddFeature(fRulesFeature);
        set.Features().ForceUniqueName(base);
        TOpenTypeFeature *substitute = set.AddFeature(fRulesFeature);
        set.Features().ForceUniqueName(substitute);
        substitute->Lookups().Add(lookup);
        // A feature takes effect only through the scripts and languages that list it, so the base
        // is added to each of those present. A font without scripts gets DFLT with language 0 to
        // hold it.
        if (set.Scripts().Count() > 0) {
            for (int s = 0; s < set.Scripts().Count(); ++s)
                for (TOpenTypeFeatureLanguage *language : set.Scripts()[s]->AllLanguages())
                    if (!language->Features().Contains(base))
                        language->Features().Add(base);
        } else {
            TOpenTypeFeatureScript *script = set.Scripts().FindByTag(kDFLT);
            if (!script)
                script = set.AddScript(kDFLT);
            script->ForceLanguage(0)->Features().Add(base);
        }
        for (const TXmlElement &sub : children(rule, QStringLiteral("sub"))) {
            const int from = fFontContainer.GlyphIndexByName(sub.attribute(QStringLiteral("name")));
            const int to = fFontContainer.GlyphIndexByName(sub.attribute(QStringLiteral("with")));
            // Pairs with a glyph the font lacks are left out. The attribute tests rule out an
            // absent name or replacement, whatever a lookup of an empty name returns.
            if (from >= 0 && to >= 0 && sub.hasAttribute(QStringLiteral("name")) && sub.hasAttribute(QStringLiteral("with")))
                subtable->AddPair(from, to);
        }
        if (subtable->Items().Count() == 0)
            continue;
        // The conditions of one set have to hold together, while the sets are alternatives. Each
        // set therefore gets a variation record of its own, all of them with the same pair of
        // features.
        for (const TXmlElement &conditions : children(rule, QStringLiteral("conditionset"))) {
            TOpenTypeFeatureVariation *variation = set.Variations().AddVariation();
            variation->Substitutions().AddSubstitution(base, substitute);
            for (const TXmlElement &condition : children(conditions, QStringLiteral("condition"))) {
                const int index = axes.IndexByName(condition.attribute(QStringLiteral("name")));
                if (index < 0)
                    continue;
                TVariationAxis *axis = axes[index];
                // The document's bounds are design units; the model keeps user units.
                const double minimum = condition.hasAttribute(QStringLiteral("minimum"))
                                           ? ConditionToUser(*axis, requiredReal(condition, QStringLiteral("minimum")))
                                           : axis->minValue;
                const double maximum = condition.hasAttribute(QStringLiteral("maximum"))
                                           ? ConditionToUser(*axis, requiredReal(condition, QStringLiteral("maximum")))
                                           : axis->maxValue;
                // The maximum is passed before the minimum. A bound the document leaves out has
                // become the limit of the axis, so the condition is open on that side.
                variation->Conditions().AddConditionUser(axis, maximum, minimum);
            }
        }
    }
}

// Each subset either pins an axis to one value or keeps a range of it. A variable font without
// axis-subsets is still added, with no subsets.
void TDesignSpaceImporter::readVariableFonts(const TXmlElement &aFonts)
{
    for (const TXmlElement &element : children(aFonts, QStringLiteral("variable-font"))) {
        TVFVariableFont *font = fFontContainer.VariableFonts().Add(std::make_unique<TVFVariableFont>());
        font->SetName(requiredAttribute(element, QStringLiteral("name")));
        font->SetFileName(element.attribute(QStringLiteral("filename")));
        const TXmlElement subsets = element.firstChildElement(QStringLiteral("axis-subsets"));
        for (const TXmlElement &s : children(subsets, QStringLiteral("axis-subset"))) {
            TVFSubset *subset = font->AddSubset();
            subset->SetName(requiredAttribute(s, QStringLiteral("name")));
            // A pinned axis has no range, so the range attributes are not looked at once uservalue
            // is present.
            if (s.hasAttribute(QStringLiteral("uservalue"))) {
                subset->SetUserValue(requiredReal(s, QStringLiteral("uservalue")));
                continue;
            }
            // Each bound is set only when the document gives it, so an absent one keeps the
            // subset's initial state and is not mistaken for zero.
            if (s.hasAttribute(QStringLiteral("userminimum")))
                subset->SetUserMinimum(requiredReal(s, QStringLiteral("userminimum")));
            if (s.hasAttribute(QStringLiteral("usermaximum")))
                subset->SetUserMaximum(requiredReal(s, QStringLiteral("usermaximum")));
            if (s.hasAttribute(QStringLiteral("userdefault")))
                subset->SetUserDefault(requiredReal(s, QStringLiteral("userdefault")));
        }
    }
}

// Links both directions: progress reported to the container, including that of importSource, goes
// to the thread, and the importer asks the thread whether to stop. Both callbacks hold this
// object's address.
TDesignSpaceImporterThread::TDesignSpaceImporterThread(TFontContainer &aFontContainer, const QString &aFileName)
    : TSourceImportThread(QStringLiteral("TDesignSpaceImporterThread")), fFontContainer(aFontContainer),
      fImporter(std::make_unique<TDesignSpaceImporter>(aFontContainer, aFileName))
{
    fFontContainer.SetOnProgress([this](TFontContainer *, const QString &aActivity, int aPercentage, bool aForce) {
        ReportProgress(aActivity, aPercentage, aForce);
    });
    fImporter->SetOnCheckAbort([this] { return CheckAbort(); });
}

TDesignSpaceImporterThread::~TDesignSpaceImporterThread()
{
    // The importer goes first, while the container it refers to still has its callback. The
    // container lives on after the thread object, so the callback that captured this object has to
    // be removed.
    fImporter.reset();
    fFontContainer.SetOnProgress(nullptr);
}

// Errors raised by Import are not caught here; they pass on to the caller.
void TDesignSpaceImporterThread::DoWork() { fImporter->Import(); }

} // namespace vt
