// A project as JSON for "project dump": the container's blocks, the load
// warnings, the metadata, export and editor settings, and the font as the
// project holds it. A font file dumps as the project it opens into, with an
// empty container, so a saved project's "font" can be compared with its
// font's.
#pragma once

#include <QJsonObject>

namespace vt {
class TFontContainer;
class TVeltraneProject;
class TVeltraneProjectFile;
} // namespace vt

namespace vt::tool {

// Per block tag: CRC, flags, size, offset and chunk count (0 for a plain block).
QJsonObject ContainerJson(const TVeltraneProjectFile &aFile);
QJsonObject SettingsJson(TVeltraneProject &aProject);
// aGlyphs adds "glyphs": name, code points and layers of every glyph in order.
QJsonObject FontJson(TFontContainer &aFont, bool aGlyphs);

} // namespace vt::tool
