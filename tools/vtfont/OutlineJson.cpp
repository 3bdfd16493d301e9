/*
 * Converts outline objects into Qt JSON values. OutlineElementsJson sorts elements by kind: a path
 * goes through ContourJson into one array, a component gives its glyph index and offset to
 * another, so the order between paths and components isn't kept. OutlineContoursJson uses
 * ContourJson too, which keeps the point format the same in both results.
 */
#include "OutlineJson.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"

#include <QJsonArray>

namespace vt::tool {

QJsonObject OutlineElementsJson(const TOutlineElements &aElements)
{
    QJsonArray contours, components;
    for (int i = 0; i < aElements.Count(); ++i) {
        const TOutlineElement *element = aElements[i];
        if (const TOutlinePath *path = element->AsPath()) {
            contours.append(ContourJson(path->Contour()));
        } else if (const TOutlineComponent *component = element->AsComponent()) {
            const TCompositeMember &member = component->Component();
            components.append(QJsonObject{{"index", int(member.GlyphIndexOrg)},
                                          {"dx", member.offsetX},
                                          {"dy", member.offsetY}});
        }
    }
    return QJsonObject{{"contours", contours}, {"components", components}};
}

QJsonArray ContourJson(const TContour &aContour)
{
    QJsonArray points;
    // Points keep their contour order, so an on-curve point at (100, 0) followed by an off-curve
    // one at (150, 50) gives [[100,0,1],[150,50,0]].
    for (const TTrueTypePoint *point : aContour)
        points.append(QJsonArray{point->Coordinate.X, point->Coordinate.Y, point->OnCurve ? 1 : 0});
    return points;
}

QJsonArray OutlineContoursJson(const TOutlineContours &aContours)
{
    QJsonArray contours;
    for (int i = 0; i < aContours.Count(); ++i)
        contours.append(ContourJson(*aContours.Items(i)));
    return contours;
}

} // namespace vt::tool
