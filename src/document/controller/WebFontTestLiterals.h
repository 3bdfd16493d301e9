// The script object literals the web-font test page is given: the axes of a
// font with their ranges, and its named instances with their user-space
// coordinates. Every name and tag is written as a JSON string
// (TWebFontDemo::JsonString), so a name can neither end the literal nor the
// page's script element; numbers have up to ten decimals and a full stop.
#pragma once

#include <QString>

namespace vt {

class TFontContainer;

// "{}" without used axes.
QString WebFontAxesLiteral(const TFontContainer &aFont);
// Sorts the font's instances by their tags first; "{}" without used axes.
QString WebFontInstancesLiteral(TFontContainer &aFont);

} // namespace vt
