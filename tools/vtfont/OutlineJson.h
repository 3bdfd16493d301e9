// An outline's elements as JSON: "contours" (per contour its points as
// [x, y, on-curve 1/0]) and "components" (glyph index and offset), for the
// subcommands that print outlines.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace vt {
class TContour;
class TOutlineContours;
class TOutlineElements;
}

namespace vt::tool {

QJsonObject OutlineElementsJson(const TOutlineElements &aElements);
// A contour's points as [x, y, on-curve 1/0]; a list of contours as a list
// of those.
QJsonArray ContourJson(const TContour &aContour);
QJsonArray OutlineContoursJson(const TOutlineContours &aContours);

} // namespace vt::tool
