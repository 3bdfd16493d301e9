// The main window's "Samples" panel: a glyph list of a separate font whose
// glyphs are dragged onto overviews and glyph windows, or handed to the
// active glyph window by a double click.
#pragma once

namespace vt {

namespace shell {
class TMainFormVeltrane;
}

class TSampleGlyphListView;

// Puts the sample glyph list into the window's "dpSamples" dock and loads the
// font the settings name, or the built-in sample font when there is none or
// it does not load; nil when the window has no such dock.
TSampleGlyphListView *InstallSamplesPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
