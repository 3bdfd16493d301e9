#include "OutlineJson.h"

#include "model/outlines/CompositeMember.h"
#include "model/outlines/Contour.h"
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
            QJsonArray points;
            const TContour &contour = path->Contour();
            for (int p = 0; p < contour.Count(); ++p) {
                const TTrueTypePoint *point = contour[p];
                points.append(QJsonArray{point->Coordinate.X, point->Coordinate.Y, point->OnCurve ? 1 : 0});
            }
            contours.append(points);
        } else if (const TOutlineComponent *component = element->AsComponent()) {
            const TCompositeMember &member = component->Component();
            components.append(QJsonObject{{"index", int(member.GlyphIndexOrg)},
                                          {"dx", member.offsetX},
                                          {"dy", member.offsetY}});
        }
    }
    return QJsonObject{{"contours", contours}, {"components", components}};
}

} // namespace vt::tool
