// What a layer holds: background, advance, vertical metrics, colour, metric
// keys, anchors, and the outline of paths and components (version 2 node
// texts and matrix texts, version 3 node arrays and placements).
#include "formats/glyphs/GlyphsParser.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/SourcePointOrder.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"

#include <cmath>
#include <numbers>

namespace vt {

namespace {

// A node is held here until its whole path has been read, because the curve kind and the order in
// which points are added depend on all the nodes together.
struct TNodePoint {
    double x;
    double y;
    bool onCurve;
};

// The numbers of a "{a, b, ...}" text; false when it is not exactly aCount numbers in braces.
bool readCurledNumbers(TGlyphsItem &aItem, int aCount, std::vector<double> &aNumbers)
{
    const QString inner = aItem.ValueUncurled();
    // The empty text is refused before the split, which would otherwise give one empty part
    // instead of none.
    if (inner.isEmpty())
        return false;
    const QStringList parts = inner.split(u',');
    if (parts.size() != aCount)
        return false;
    // The list is cleared only once the count fits and then filled number by number, so after a
    // false return it may hold old or partial content and must not be used.
    aNumbers.clear();
    for (const QString &part : parts) {
        // The number goes through an item without a parent so that it is read by the same
        // TryValueAsFloat as other values; trimming lets "{10, 20}" give 10 and 20.
        TGlyphsItem number(nullptr);
        number.SetValue(part.trimmed());
        double value = 0;
        if (!number.TryValueAsFloat(value))
            return false;
        aNumbers.push_back(value);
    }
    return true;
}

// The arguments run row by row, the x row first, each row ending in its offset. Note the crossing:
// a01, the share of y in x, goes to scale10, and a10 goes to scale01. Swapping the two would turn
// rotations the other way.
void setMatrix(TCompositeMember &aMember, double a00, double a01, double a02, double a10, double a11, double a12)
{
    aMember.xScale = a00;
    aMember.scale10 = a01;
    aMember.offsetX = a02;
    aMember.scale01 = a10;
    aMember.yScale = a11;
    aMember.offsetY = a12;
}

// Lists may be shorter than expected: for a list holding only 5, index 1 gives aDefault. Callers
// pass 0 for positions and 1 for scales, so that a missing number changes nothing.
double pairValue(TGlyphsItem &aPair, int aIndex, double aDefault)
{
    return aIndex < aPair.Children().Count() ? aPair.Children()[aIndex].ValueAsFloat() : aDefault;
}

} // namespace

// Fills the glyph's layer for aMaster. Keys that are absent leave their part of the layer alone.
// Components are resolved by name while reading, so the glyph records must have been made before
// the first layer is read.
void TGlyphsParser::readLayer(TGlyphsItem &aLayer, TGlyphContainer &aGlyph, TFontMaster &aMaster)
{
    TFontContainer &font = *fFontContainer;
    TGlyphLayerMaster &layer = *aGlyph.Layers().ForceMaster(&aMaster, false);
    const TGlyphsItems &items = aLayer.Children();
    if (TGlyphsItem *background = items.Find(QStringLiteral("background")))
        if (TGlyphsItem *shapes = background->Children().Find(QStringLiteral("shapes")))
            readShapes(*shapes, layer.Mask().Outline()->Elements(), false);
    // A negative advance is raised to 0, so -20 is stored as 0.
    if (TGlyphsItem *width = items.Find(QStringLiteral("width")))
        layer.Metrics().InitAW(std::max(0.0, width->ValueAsFloat()));
    TGlyphsItem *vertOrigin = items.Find(QStringLiteral("vertOrigin"));
    TGlyphsItem *vertWidth = items.Find(QStringLiteral("vertWidth"));
    // Vertical metrics need both keys, and one alone is ignored. A single layer with both is
    // enough to turn vertical metrics on for the whole font.
    if (vertOrigin && vertWidth) {
        font.SetIncludesVertical(true);
        layer.Metrics().InitVerticalMetricsOrigin(vertOrigin->ValueAsFloat(), vertWidth->ValueAsFloat());
    }
    if (TGlyphsItem *color = items.Find(QStringLiteral("color")))
        setTag(*color, layer.TagObject());
    TOutlineElements &elements = layer.Outline()->Elements();
    // Anchors are kept in the font's feature set and not in the layer, which is why the glyph
    // index and the master are handed on.
    if (TGlyphsItem *anchors = items.Find(QStringLiteral("anchors")))
        readAnchors(*anchors, aGlyph.GetGlyphIndex(), aMaster);
    if (isVersion2()) {
        // Version 2 has separate lists, so components are added before paths whatever their order
        // in the source; version 3 has one list of shapes, which is followed as it stands.
        if (TGlyphsItem *components = items.Find(QStringLiteral("components")))
            readComponentsV2(*components, elements);
        if (TGlyphsItem *paths = items.Find(QStringLiteral("paths")))
            readPathsV2(*paths, elements);
    } else if (TGlyphsItem *shapes = items.Find(QStringLiteral("shapes"))) {
        readShapes(*shapes, elements, true);
    }
    readMetricKeys(aLayer, layer);
}

// The key names depend on the format version, and only version 3 has keys for the vertical
// metrics. The expression is read with fCurrentGlyph, which must therefore already name the glyph
// that owns aLayer.
void TGlyphsParser::readMetricKeys(TGlyphsItem &aLayer, TGlyphLayerMaster &aTarget)
{
    static const std::pair<const char *, TExpressionDestination> kKeysV2[] = {
        {"leftMetricsKey", edLSB}, {"rightMetricsKey", edRSB}, {"widthMetricsKey", edAW}};
    static const std::pair<const char *, TExpressionDestination> kKeysV3[] = {
        {"metricLeft", edLSB},  {"metricRight", edRSB}, {"metricWidth", edAW},
        {"metricBottom", edBSB}, {"metricTop", edTSB},   {"metricVertWidth", edAH}};
    // The lambda is generic because the two tables differ in length and so in type.
    auto apply = [&](const auto &aKeys) {
        for (const auto &[key, metric] : aKeys) {
            TGlyphsItem *item = aLayer.Children().Find(QLatin1String(key));
            if (!item)
                continue;
            aTarget.Metrics().SetExpression(metric, item->ValueAsMetric(fCurrentGlyph, int(metric)));
            aTarget.Metrics().SetTarget(metric, etLayer);
        }
    };
    if (isVersion2())
        apply(kKeysV2);
    else
        apply(kKeysV3);
}

// The anchor's name decides three things: its class, whether it is the mark side, and the ligature
// component. So "top" is the base side of class top, "_top" its mark side, and "top_2" the base
// side for component index 1.
void TGlyphsParser::readAnchors(TGlyphsItem &aAnchors, int aGlyphIndex, TFontMaster &aMaster)
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    for (const auto &anchor : aAnchors.Children()) {
        QString name = anchor->Children().ValueAsText(QStringLiteral("name"));
        TAnchorClass *anchorClass = nullptr;
        bool mark = false;
        int component = 0;
        const bool cursive = name == QLatin1String("entry") || name == QLatin1String("exit")
                             || (!isVersion2() && (name == QLatin1String("#entry") || name == QLatin1String("#exit")));
        // Entry and exit share one class and are told apart by the mark flag, true for entry.
        // Testing the end of the name also covers "#entry".
        if (cursive) {
            anchorClass = set.AnchorClasses().EntryExitClass();
            mark = name.endsWith(QLatin1String("entry"));
        } else {
            // The mark prefix goes first, so that the search for a component suffix does not find
            // that same underscore.
            if (name.startsWith(u'_')) {
                mark = true;
                name.remove(0, 1);
            }
            const qsizetype underscore = name.lastIndexOf(u'_');
            // The underscore must leave at least one character for the class name. A suffix counts
            // only as a number from 1 up, stored from 0: "top_2" gives component 1, while "top_0"
            // and "top_alt" stay whole as class names.
            if (underscore >= 1) {
                bool ok = false;
                const int n = name.mid(underscore + 1).toInt(&ok);
                if (ok && n >= 1) {
                    component = n - 1;
                    name.truncate(underscore);
                }
            }
            anchorClass = set.AnchorClasses().ForceClass(name);
        }
        TOTGPOSAnchor *target = set.Anchors().ForceAnchor(aGlyphIndex, anchorClass, mark, component, &aMaster);
        // A version 3 anchor without a pos is still marked as present, and its coordinates are not
        // touched.
        target->SetIsNULL(false);
        if (isVersion2()) {
            std::vector<double> xy;
            if (!readCurledNumbers(anchor->Children().Needed(QStringLiteral("position")), 2, xy))
                raiseLayerError(QStringLiteral("The anchor \"%1\" has no valid position").arg(name));
            // Coordinates are whole units; under the default rounding mode halves go to the even
            // neighbour, so 120.5 becomes 120 and 121.5 becomes 122.
            target->SetXCoord(AnchorCoordinate(std::nearbyint(xy[0])));
            target->SetYCoord(AnchorCoordinate(std::nearbyint(xy[1])));
        } else if (TGlyphsItem *pos = anchor->Children().Find(QStringLiteral("pos"))) {
            target->SetXCoord(AnchorCoordinate(std::nearbyint(pairValue(*pos, 0, 0))));
            target->SetYCoord(AnchorCoordinate(std::nearbyint(pairValue(*pos, 1, 0))));
        }
    }
}

void TGlyphsParser::readComponentsV2(TGlyphsItem &aComponents, TOutlineElements &aElements)
{
    for (const auto &item : aComponents.Children()) {
        // The glyph is looked up before anything is added, so an unknown name leaves no component
        // without a glyph behind.
        TGlyphContainer *glyph = glyphByName(item->Children().ValueAsText(QStringLiteral("name")));
        if (!glyph)
            continue;
        TCompositeMember &member = aElements.AddComponent()->Component();
        member.SetGlyph(glyph);
        TGlyphsItem *transform = item->Children().Find(QStringLiteral("transform"));
        if (!transform)
            continue;
        std::vector<double> m;
        if (!readCurledNumbers(*transform, 6, m))
            raiseLayerError(QStringLiteral("A component's transform is not six numbers in braces"));
        // The text lists the matrix column by column, the offsets last, while setMatrix wants
        // rows. "{1, 0, 0.5, 1, 30, 0}" becomes the rows 1, 0.5, 30 and 0, 1, 0: a slant moved 30
        // to the right.
        setMatrix(member, m[0], m[2], m[4], m[1], m[3], m[5]);
    }
}

void TGlyphsParser::readPathsV2(TGlyphsItem &aPaths, TOutlineElements &aElements)
{
    for (const auto &path : aPaths.Children()) {
        TContour &contour = aElements.AddPath(bcCubicCFF)->Contour();
        TGlyphsItem *closed = path->Children().Find(QStringLiteral("closed"));
        // A version 2 path without the key counts as closed.
        contour.SetClosed(!closed || closed->ValueAsBoolean());
        TGlyphsItem *nodes = path->Children().Find(QStringLiteral("nodes"));
        if (!nodes)
            continue;
        for (const auto &node : nodes->Children()) {
            // A node is one text such as "250 40 CURVE SMOOTH". Words after the third are ignored,
            // and every type but OFFCURVE makes an on-curve point. Points are added in source
            // order, without the reordering that readShapes does.
            const QStringList parts = node->Value().split(u' ', Qt::SkipEmptyParts);
            if (parts.size() < 3)
                raiseLayerError(QStringLiteral("The node \"%1\" is not x, y and a type").arg(node->Value()));
            TGlyphsItem x(nullptr), y(nullptr);
            x.SetValue(parts[0]);
            y.SetValue(parts[1]);
            contour.AddNewPointDouble(x.ValueAsFloat(), y.ValueAsFloat(), parts[2] != QLatin1String("OFFCURVE"));
        }
    }
}

// Reads both kinds of version 3 shape: one with nodes becomes a path, one with a ref a component.
// With aComponents false only the paths are taken.
void TGlyphsParser::readShapes(TGlyphsItem &aShapes, TOutlineElements &aElements, bool aComponents)
{
    for (const auto &shape : aShapes.Children()) {
        const TGlyphsItems &items = shape->Children();
        if (TGlyphsItem *nodes = items.Find(QStringLiteral("nodes"))) {
            bool cubic = false, quadratic = false;
            std::vector<TNodePoint> points;
            for (const auto &node : nodes->Children()) {
                const TGlyphsItems &values = node->Children();
                if (values.Count() < 3)
                    raiseLayerError(QStringLiteral("A node has fewer than three values"));
                // The first letter tells the curve kind, so "c" and "cs" both mean cubic. Only the
                // exact type "o" is off the curve; "l" is on it and says nothing about the kind.
                const QString &type = values[2].Value();
                if (type.startsWith(u'c'))
                    cubic = true;
                else if (type.startsWith(u'q'))
                    quadratic = true;
                points.push_back({values[0].ValueAsFloat(), values[1].ValueAsFloat(), type != QLatin1String("o")});
            }
            if (cubic && quadratic)
                RaiseGlyphsError(QStringLiteral("Can not mix cubic with quadratic bezier curves"));
            if (!points.empty()) {
                // A path with neither c nor q nodes, such as a plain polygon, takes the fallback
                // kind, which must be settled before layers are read.
                const TBezierCurve curve = cubic ? bcCubicCFF : quadratic ? bcQuadraticTTF : fFallbackBezierCurve;
                TContour &contour = aElements.AddPath(curve)->Contour();
                // This has to come before the points are ordered, since the order depends on
                // whether the contour is closed.
                if (TGlyphsItem *closed = items.Find(QStringLiteral("closed")))
                    contour.SetClosed(closed->ValueAsBoolean());
                std::vector<bool> onCurve;
                for (const TNodePoint &point : points)
                    onCurve.push_back(point.onCurve);
                // A quadratic path in a Glyphs file runs the way cubic ones do.
                for (const int index : SourcePointOrder(curve, onCurve, contour.Closed(), TContourStart::LastPoint)) {
                    const TNodePoint &point = points[std::size_t(index)];
                    contour.AddNewPointDouble(point.x, point.y, point.onCurve);
                }
            }
        }
        TGlyphsItem *ref = items.Find(QStringLiteral("ref"));
        // A mask outline holds no components.
        TGlyphContainer *glyph = ref && aComponents ? glyphByName(ref->Value()) : nullptr;
        if (!glyph)
            continue;
        // Starts as the identity, so each missing key leaves its part of the placement neutral.
        double a00 = 1, a01 = 0, a10 = 0, a11 = 1, px = 0, py = 0;
        if (TGlyphsItem *pos = items.Find(QStringLiteral("pos"))) {
            px = pairValue(*pos, 0, 0);
            py = pairValue(*pos, 1, 0);
        }
        if (TGlyphsItem *scale = items.Find(QStringLiteral("scale"))) {
            const double sx = pairValue(*scale, 0, 1), sy = pairValue(*scale, 1, 1);
            a00 *= sx;
            a11 *= sy;
        }
        if (TGlyphsItem *angle = items.Find(QStringLiteral("angle"))) {
            const double radians = angle->ValueAsFloat() * std::numbers::pi / 180;
            const double c = std::cos(radians), s = std::sin(radians);
            // All four products are made before any is stored, because each old scale is used
            // twice. The angle is in degrees: 90 without scaling gives the rows 0, -1 and 1, 0, a
            // quarter turn counterclockwise.
            const double r00 = a00 * c, r01 = -a00 * s, r10 = a11 * s, r11 = a11 * c;
            a00 = r00;
            a01 = r01;
            a10 = r10;
            a11 = r11;
        }
        TCompositeMember &member = aElements.AddComponent()->Component();
        member.SetGlyph(glyph);
        setMatrix(member, a00, a01, px, a10, a11, py);
        // A negative determinant means mirroring. Scale (-1, 1) gives -1 and sets the flag; (-1,
        // -1) gives 1, a half turn, and does not.
        member.OppositeDirection = a00 * a11 - a01 * a10 < 0;
    }
}

} // namespace vt
