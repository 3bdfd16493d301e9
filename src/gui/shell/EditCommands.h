// The Edit, Insert, Tools and toolbar commands the main window hands to the
// active document panel. The main window decides whether a text field or a
// tree takes the command first and whether it runs inside the command
// bracket; the overview and the glyph window each run what the command means
// for them and ignore the rest.
#pragma once

namespace vt::shell {

enum class TEditCommand {
    // Clipboard and selection.
    Cut,
    Copy,
    Paste,
    PasteSpecial,
    Delete,
    SelectAll,
    ClearSelection,
    InvertSelection,
    SelectComposites,
    // The argument is the tag index, 0 to 4.
    SelectTagged,
    // Outlines and glyphs.
    MakeSimple,
    MakeEmpty,
    CustomFormula,
    ConvertToQuadratic,
    ConvertToCubic,
    ChangeDirection,
    OptimizeContours,
    Union,
    Intersection,
    Exclusion,
    CurveOn,
    CurveOff,
    JoinContours,
    SplitContours,
    InsertPoints,
    AddCompositeGlyphMember,
    InsertGlyphs,
    // The argument is a TCompleteCompositesAction.
    CompleteComposites,
    PreviousGlyph,
    NextGlyph,
    // Point forcing.
    ForceG1,
    ForceAlign,
    Harmonize,
    RoundPoints,
    // Arrange.
    Flip,
    Mirror,
    RotateLeft,
    RotateRight,
    BringToFront,
    SendToBack,
    BringForward,
    SendBackward,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignTop,
    AlignMiddle,
    AlignBottom,
    DistributeHorizontally,
    DistributeVertically,
    // Masks.
    AddToMask,
    SetAsMask,
    ClearMask,
    SwapMask,
    // The argument is the number of steps.
    Undo,
    Redo,
};

} // namespace vt::shell
