// Which lookup page of the designer edits a lookup kind, what the mark page
// calls its two sides, and which help topic a kind opens. One table, so the
// page switch, the captions and the help button never disagree.
#pragma once

#include <QString>

namespace vt::otdesigner {

// The pages of the editor's page stack, in their stack order; the index also
// names the editing state that works behind the page.
enum TEditorPage : int {
    epNone = 0,
    epSingle = 1,
    epPair = 2,
    epMarkToBase = 3,
    epChainedContext = 4,
    epSimple = 5,
    epRevChainContext = 6,
};
inline constexpr int kEditorPageCount = 7;

// The property of a page's list/visual splitter that holds the list's width
// as restored or as the user last dragged it; unset: nothing to store.
inline constexpr char kListWidthProperty[] = "listWidth";

// Any kind without a page of its own (unknown, plain context kinds 8 and 16,
// extension) gets epNone.
TEditorPage EditorPageOfKind(int aKind);
// The single, pair, mark and simple pages draw into the shared visual area.
bool PageHasVisualArea(TEditorPage aPage);

// The captions of the mark page's two sides: groups and values take the
// group texts, the glyph boxes the glyph texts.
struct TMarkCaptions {
    QString fGroupFirst;
    QString fGroupSecond;
    QString fGlyphFirst;
    QString fGlyphSecond;
    bool fComponentIndex = false;
};
// Mark to base, mark to mark, mark to ligature and cursive; other kinds get
// the mark-to-base captions.
TMarkCaptions MarkCaptionsOfKind(int aKind);

// "0 subtables", "1 subtable", "3 subtables".
QString SubtableCountText(int aCount);

// The help topic of the designer's help button for the selected lookup's
// kind (aKind < 0: no lookup), or for a feature parameter page.
inline constexpr int kDesignerHelpTopic = 335;
int DesignerHelpTopic(int aKind, bool aFeatureParameterPage);

} // namespace vt::otdesigner
