/*
 * Holds the one shared editor function, empty until the program assigns it.
 */
#include "gui/glyphedit/SVGTextEditor.h"

namespace vt {

TSVGTextEditor &SVGTextEditor()
{
    static TSVGTextEditor editor;
    return editor;
}

} // namespace vt
