// A font read from a source as JSON for "source-dump": the project dump's
// font with, per glyph, its export options, OpenType type and per layer the
// contour kinds, anchors and component matrices, and at the top the
// lookups, the pair lookups' pairs and the named glyph classes.
#pragma once

#include <QJsonObject>

namespace vt {
class TFontContainer;
}

namespace vt::tool {

QJsonObject SourceDumpJson(TFontContainer &aFont);

} // namespace vt::tool
