// An outline's elements as JSON: "contours" (per contour its points as
// [x, y, on-curve 1/0]) and "components" (glyph index and offset), for the
// subcommands that print outlines.
#pragma once

#include <QJsonObject>

namespace vt {
class TOutlineElements;
}

namespace vt::tool {

QJsonObject OutlineElementsJson(const TOutlineElements &aElements);

} // namespace vt::tool
