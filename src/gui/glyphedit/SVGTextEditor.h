// The text editor the glyph window's "Edit SVG..." opens on a glyph's colour
// SVG document. The dialog lives above the glyph editor, so the program
// installs it here; without one the command says it is not available.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vt {

// Edits aText in a dialog owned by aOwner; true after OK.
using TSVGTextEditor = std::function<bool(QWidget *aOwner, QString &aText)>;
TSVGTextEditor &SVGTextEditor();

} // namespace vt
