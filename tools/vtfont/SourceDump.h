// A font read from a source as JSON for "source-dump": the project dump's
// font with, per master, whether it is primary and its design coordinates;
// per glyph its export options, OpenType type, automatic attachment, metric
// expressions and per layer the contour kinds, anchors and component
// matrices; and at the top the lookups, the pair lookups' pairs, the named
// glyph classes and the feature variations.
#pragma once

#include <QJsonObject>

namespace vt {
class TFontContainer;
}

namespace vt::tool {

QJsonObject SourceDumpJson(TFontContainer &aFont);

} // namespace vt::tool
