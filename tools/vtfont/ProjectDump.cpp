/*
 * Turns an opened project and its font into JSON trees and leaves writing them to the caller.
 * ContainerJson walks the project's block directory and reads from the underlying stream where a
 * block carries a chunk count. SettingsJson covers the editor settings, and FontJson assembles the
 * font from its own loops and the helpers in the unnamed namespace. Master and instance positions
 * both pass through LocationJson, so they show user values instead of design-space ones. Arrays
 * follow the order of the model, except code points, which are sorted.
 */
#include "ProjectDump.h"

#include "OutlineJson.h"

#include "document/FontContainer.h"
#include "document/project/VeltraneProject.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/StatAxisValues.h"

#include <QJsonArray>
#include <QtEndian>

#include <algorithm>

namespace vt::tool {

namespace {

// Keys are the language numbers as text, since JSON keys are strings. If a language occurs twice
// the later value stays, because inserting an existing key replaces it.
QJsonObject NamesJson(const TSingleNameList &aList)
{
    QJsonObject names;
    for (int i = 0; i < aList.Count(); ++i)
        names.insert(QString::number(aList.Item(i)->Language), aList.Item(i)->Value);
    return names;
}

// Tag -> user value of every used axis at a design-space location.
QJsonObject LocationJson(const TVariationAxes &aAxes, const TVarCoordinates &aDesign)
{
    TVarCoordinates user;
    // Converts the complete location once; the loop below then picks single axes out of the
    // result. The position in the axis list and the slot in the coordinates are different numbers,
    // which is why LocationIndex is used for reading and not the loop counter.
    aAxes.DesignSpaceToUser(aDesign, user);
    QJsonObject location;
    // The index test must come before the read: an axis without a slot in the converted
    // coordinates is left out instead of being read out of range.
    for (int a = 0; a < aAxes.Count(); ++a)
        if (aAxes[a]->axisUsed && user.ValidIndex(aAxes[a]->LocationIndex()))
            location.insert(TagToString(aAxes[a]->AxisTag), user[aAxes[a]->LocationIndex()]);
    return location;
}

// Unused axes are listed here and marked by "used", while LocationJson drops them, so a location
// can have fewer keys than this array has entries.
QJsonArray AxesJson(const TVariationAxes &aAxes)
{
    QJsonArray axes;
    for (int i = 0; i < aAxes.Count(); ++i) {
        const TVariationAxis *axis = aAxes[i];
        axes.append(QJsonObject{{"tag", TagToString(axis->AxisTag)},
                                {"used", axis->axisUsed},
                                {"min", axis->minValue},
                                {"default", axis->defaultValue},
                                {"max", axis->maxValue}});
    }
    return axes;
}

QJsonArray MastersJson(TFontContainer &aFont)
{
    QJsonArray masters;
    const TFontMasters &list = aFont.FontMasters();
    for (int i = 0; i < list.Count(); ++i) {
        const TFontMaster *master = list[i];
        // Stays empty for a master that is not primary. The "metrics" key is still written, so a
        // reader finds an empty object and not a missing one.
        QJsonObject metrics;
        if (master->IsPrimary())
            for (int m = 0; m < kVariationMetricsCount; ++m)
                metrics.insert(QString::fromLatin1(VariationMetricsTags[size_t(m)]), master->Metrics().ValueAt(m));
        // The default master is recognised by identity, as the same object the list returns, so a
        // second master at an equal location is not marked.
        masters.append(QJsonObject{{"name", master->Name()},
                                   {"default", master == list.DefaultMaster()},
                                   {"location", LocationJson(aFont.VariationAxes(), master->Coordinates())},
                                   {"metrics", metrics}});
    }
    return masters;
}

// Locations use the same conversion as in MastersJson, so an instance and a master with equal
// design coordinates show equal numbers and can be compared directly.
QJsonArray InstancesJson(TFontContainer &aFont)
{
    QJsonArray instances;
    const TVarInstances &list = aFont.VarInstances();
    for (int i = 0; i < list.Count(); ++i) {
        const TVarInstance *instance = list[i];
        instances.append(QJsonObject{{"name", instance->StyleName().DefaultName()},
                                     {"include", instance->Include()},
                                     {"weightClass", instance->WeightClass()},
                                     {"widthClass", instance->WidthClass()},
                                     {"location", LocationJson(aFont.VariationAxes(), instance->Coordinates())}});
    }
    return instances;
}

// The same keys are written whatever the format of the value, so "linked", "min" and "max" have to
// be read together with "format". The two range limits are converted from fixed-point records to
// doubles.
QJsonArray StatJson(TFontContainer &aFont)
{
    QJsonArray values;
    const TStatAxisValues &list = aFont.StyleAttributes().StatAxisValues;
    for (int i = 0; i < list.Count(); ++i) {
        const TStatAxisValue *value = list[i];
        QJsonArray axes;
        for (int a = 0; a < value->axisCombinations.Count(); ++a) {
            const TAxisItem *item = value->axisCombinations[a];
            // An item without an axis gets an empty tag, which keeps its number and its place in
            // the combination visible.
            axes.append(QJsonArray{item->axis ? TagToString(item->axis->AxisTag) : QString(), item->value});
        }
        values.append(QJsonObject{{"format", value->format},
                                  {"name", value->ValueNames.DefaultName()},
                                  {"elidable", value->Elidable()},
                                  {"axes", axes},
                                  {"linked", value->linkedValue},
                                  {"min", FixedRecToDouble(value->rangeMinValue)},
                                  {"max", FixedRecToDouble(value->rangeMaxValue)}});
    }
    return values;
}

// Each layer starts as the object OutlineElementsJson returns and then receives the master name
// and the advance width. Those two keys would replace outline keys of the same name.
QJsonArray GlyphsJson(TFontContainer &aFont)
{
    QJsonArray glyphs;
    for (int i = 0; i < aFont.Count(); ++i) {
        TGlyphContainer *glyph = aFont[i];
        // The project keeps characters as (code point, glyph) pairs in code
        // point order, so a glyph's code points are a set: shown sorted.
        QList<qint32> sorted = glyph->CodePoints();
        // Sorts a local list, so the glyph itself is not reordered.
        std::sort(sorted.begin(), sorted.end());
        QJsonArray codepoints;
        for (const qint32 codepoint : sorted)
            codepoints.append(codepoint);
        QJsonArray layers;
        const TGlyphLayers &list = glyph->Layers();
        for (int l = 0; l < list.Count(); ++l) {
            const TGlyphLayerMaster *layer = list[l];
            QJsonObject json = OutlineElementsJson(layer->Outline()->Elements());
            // A layer may have no master; it is then shown with an empty name.
            json.insert(QStringLiteral("master"), layer->Master() ? layer->Master()->Name() : QString());
            json.insert(QStringLiteral("advanceWidth"), layer->Metrics().AdvanceWidth());
            layers.append(json);
        }
        glyphs.append(QJsonObject{{"name", glyph->Name()}, {"codepoints", codepoints}, {"layers", layers}});
    }
    return glyphs;
}

} // namespace

// Moves the position of the project's stream although the file is passed as const, so code that
// goes on reading from that stream must seek first. Blocks are keyed by tag text, and a repeated
// tag would keep the later entry.
QJsonObject ContainerJson(const TVeltraneProjectFile &aFile)
{
    QJsonObject blocks;
    for (const TQZPDirectoryEntry &entry : aFile.Directory()) {
        int chunks = 0;
        if (entry.Flags & bfZlibScrambled) {
            // The chunk count heads the block's bytes.
            QIODevice *stream = aFile.Stream();
            stream->seek(entry.Offset);
            const QByteArray count = stream->read(4);
            // The count is little-endian: the bytes 03 00 00 00 give 3. Fewer than four bytes give
            // -1, which keeps a block that is cut short apart from a plain one, shown as 0.
            chunks = count.size() == 4 ? int(qFromLittleEndian<quint32>(count.constData())) : -1;
        }
        // Widening to qint64 leaves room for numbers above 2147483647, which an int would show as
        // negative.
        blocks.insert(entry.Tag.Text(), QJsonObject{{"crc", qint64(entry.Crc)},
                                                    {"flags", int(entry.Flags)},
                                                    {"size", qint64(entry.Size)},
                                                    {"offset", qint64(entry.Offset)},
                                                    {"chunks", chunks}});
    }
    return blocks;
}

// The guideline lists are collected first because they are nested in the object returned at the
// end. A horizontal or vertical guide is a bare number, while a diagonal one needs its type, two
// points and an angle.
QJsonObject SettingsJson(TVeltraneProject &aProject)
{
    const TGridSettings &grid = aProject.Grid();
    const TMetricsSettings &metrics = aProject.Metrics();
    const TAnchorSettings &anchors = aProject.Anchors();
    TGuideLineSettings &guides = aProject.GuideLines();
    QJsonArray horizontal, vertical, diagonal;
    for (int i = 0; i < guides.Horizontal().GetCount(); ++i)
        horizontal.append(guides.Horizontal().Get(i)->Value());
    for (int i = 0; i < guides.Vertical().GetCount(); ++i)
        vertical.append(guides.Vertical().Get(i)->Value());
    for (int i = 0; i < guides.Diagonal().GetCount(); ++i) {
        const TGuidelineDiagonal *line = guides.Diagonal().Get(i);
        diagonal.append(QJsonObject{{"type", int(line->GuideType())},
                                    {"point1", QJsonArray{line->Point1().X, line->Point1().Y}},
                                    {"point2", QJsonArray{line->Point2().X, line->Point2().Y}},
                                    {"angle", line->GetAngle()}});
    }
    return QJsonObject{
        {"grid", QJsonObject{{"visible", grid.Visible()},
                             {"lineStyle", grid.LineStyle()},
                             {"lineColor", qint64(grid.LineColor())},
                             {"minGridUnits", grid.MinGridUnits()},
                             {"minGridPixel", grid.MinGridPixel()},
                             {"snapToGrid", grid.SnapToGrid()},
                             {"slanted", grid.Slanted()}}},
        {"metrics", QJsonObject{{"visible", metrics.Visible()},
                                {"locked", metrics.Locked()},
                                {"lines", int(metrics.Lines())},
                                {"lineColor", qint64(metrics.LineColor())},
                                {"lineStyle", metrics.LineStyle()}}},
        {"anchors", QJsonObject{{"visible", anchors.Visible()},
                                {"color", qint64(anchors.Color())},
                                {"locked", anchors.Locked()}}},
        {"guidelines", QJsonObject{{"show", guides.ShowGuidelines()},
                                   {"snap", guides.SnapGuideLines()},
                                   {"lock", guides.LockGuideLines()},
                                   {"style", int(guides.GuideLineStyle())},
                                   {"color", qint64(guides.GuideColor())},
                                   {"horizontal", horizontal},
                                   {"vertical", vertical},
                                   {"diagonal", diagonal}}},
    };
}

QJsonObject FontJson(TFontContainer &aFont, bool aGlyphs)
{
    QJsonObject names;
    // Covers the predefined name IDs. The pointer is tested before Count is called, and an ID
    // without a list or with an empty one gets no key.
    for (qint32 nameID = 0; nameID <= 25; ++nameID)
        if (const TSingleNameList *list = aFont.GetSingleNameListByNameID(nameID); list && list->Count() > 0)
            names.insert(QString::number(nameID), NamesJson(*list));
    const TVarInstance &instance = aFont.GetDefaultVarInstance();
    // Taken from the default instance and stored under words, so they cannot collide with the
    // numeric keys above. Unlike those, they are written even when empty.
    names.insert(QStringLiteral("typographicFamily"), NamesJson(instance.NameTypographicFamily()));
    names.insert(QStringLiteral("typographicSubfamily"), NamesJson(instance.NameTypographicSubfamily()));

    QJsonArray gasp, sequences, keptTables;
    for (const TGaspRange &range : aFont.GaspRanges())
        gasp.append(QJsonArray{range.RangeMaxPPEM, range.RangeGaspBehavior});
    // The glyph is given by its index, so the number depends on glyph order; -1 stands for a
    // sequence without a glyph.
    for (const TUniVarSequence &sequence : aFont.UniVarSequences())
        sequences.append(
            QJsonArray{sequence.Base, sequence.Selector, sequence.Glyph ? sequence.Glyph->GetGlyphIndex() : -1});
    // Unknown and hinting tables share one array, unknown ones first. The output does not tell
    // which list a tag came from.
    for (const TKeptTable &table : aFont.UnknownTables())
        keptTables.append(TagToString(table.fTag));
    for (const TKeptTable &table : aFont.HintingTables())
        keptTables.append(TagToString(table.fTag));

    QJsonObject font{
        {"header", QJsonObject{{"symbol", aFont.fIsSymbol}, {"includesVertical", aFont.IncludesVertical()}}},
        {"unitsPerEm", aFont.fGlobalMetrics.UnitsPerEm()},
        {"glyphCount", aFont.Count()},
        {"names", names},
        {"axes", AxesJson(aFont.VariationAxes())},
        {"masters", MastersJson(aFont)},
        {"instances", InstancesJson(aFont)},
        {"stat", StatJson(aFont)},
        {"gasp", gasp},
        {"sequences", sequences},
        {"keptTables", keptTables},
    };
    // Without aGlyphs the key is absent and not an empty array, so a short dump differs from that
    // of a font without glyphs; "glyphCount" is present in both.
    if (aGlyphs)
        font.insert(QStringLiteral("glyphs"), GlyphsJson(aFont));
    return font;
}

} // namespace vt::tool
