// The glyph window's side of the main window's Find bar, zoom buttons,
// drawing tools and Transform and Background panels: searching the
// document's glyphs from the shown one, the armed zoom tool, the tools the
// Drawing toolbar starts, and the controller as the panels' target.
#include "gui/glyphedit/FrameGlyph.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/DocumentUI.h"
#include "framework/Format.h"
#include "gui/glyphedit/GlyphCommandState.h"
#include "gui/glyphedit/ControllerBackgroundTarget.h"
#include "gui/glyphedit/ControllerTransformTarget.h"

namespace vt {

namespace {

// Where one search step starts and which way it walks: first, last, after
// and before the shown glyph (from the start or end without one).
enum TFindDirection { fdFirst, fdLast, fdNext, fdPrevious };

} // namespace

shell::TGlyphCommandState TFrameGlyph::CommandState() const { return GlyphCommandState(*fControllerGlyph); }

// Both the mode and the direction must match, so the zoom in and zoom out buttons can never show
// as armed together. Once another tool changes the mode, both report false even though the stored
// direction remains.
bool TFrameGlyph::ZoomArmed(bool aIn) const
{
    return fControllerGlyph->GlyphMode() == GM_ZoomInStart &&
           fControllerGlyph->InitialZoomMode() == (aIn ? IZM_ZoomIn : IZM_ZoomOut);
}

void TFrameGlyph::ArmZoom(bool aIn)
{
    // The direction is stored before the mode changes, so whatever responds to the new mode
    // already finds the right direction.
    fControllerGlyph->SetInitialZoomMode(aIn ? IZM_ZoomIn : IZM_ZoomOut);
    fControllerGlyph->SetGlyphMode(GM_ZoomInStart);
}

// The target is built on first use and then kept, but the layer is tested on each call. The panel
// can therefore get null at one moment and the same target again later.
shell::ITransformTarget *TFrameGlyph::TransformTarget()
{
    if (!fControllerGlyph || !fControllerGlyph->ValidLayer())
        return nullptr;
    if (!fTransformTarget)
        fTransformTarget = std::make_unique<TControllerTransformTarget>(*fControllerGlyph);
    return fTransformTarget.get();
}

shell::IBackgroundTarget *TFrameGlyph::BackgroundTarget()
{
    // A valid glyph is enough here, whereas the transform target also needs a valid layer.
    if (!fControllerGlyph || !fControllerGlyph->ValidGlyph())
        return nullptr;
    if (!fBackgroundTarget)
        fBackgroundTarget = std::make_unique<TControllerBackgroundTarget>(*fControllerGlyph);
    return fBackgroundTarget.get();
}

// The four shape tools start an action of their own in the controller. The others only switch its
// mode, looked up in the table below; Knife, for example, sets GM_KnifeStart. A tool found in
// neither place changes nothing.
void TFrameGlyph::StartTool(shell::TGlyphTool aTool)
{
    using shell::TGlyphTool;
    TControllerGlyph &controller = *fControllerGlyph;
    switch (aTool) {
    case TGlyphTool::NewContour:
        controller.NewUserDefinedContour();
        return;
    case TGlyphTool::FreeDraw:
        controller.NewFreeDraw();
        return;
    case TGlyphTool::Rectangle:
        controller.StartNewRectangle();
        return;
    case TGlyphTool::Ellipse:
        controller.StartNewEllipse();
        return;
    default:
        break;
    }
    static const std::pair<TGlyphTool, TGlyphMode> modes[] = {
        {TGlyphTool::Selection, GM_None},         {TGlyphTool::Hand, GM_HandStart},
        {TGlyphTool::Freehand, GM_FreehandStart}, {TGlyphTool::Measure, GM_MeasureStart},
        {TGlyphTool::Knife, GM_KnifeStart},       {TGlyphTool::PaintBucket, GM_PaintBucket},
        {TGlyphTool::Text, GM_TextToolStarted},
    };
    for (const auto &[tool, mode] : modes)
        if (tool == aTool)
            controller.SetGlyphMode(mode);
}

void TFrameGlyph::Find(const shell::TFindRequest &aRequest)
{
    if (!PrepareFind || !fControllerGlyph)
        return;
    // The matcher is prepared once per request and serves both the first search and a restart.
    const TGlyphMatcher matches = PrepareFind(aRequest);
    TFontContainer &font = fFontManager.FontContainer();
    const int shown = fControllerGlyph->ValidGlyph() ? fControllerGlyph->GlyphIndex() : -1;
    // Tries glyphs one by one from the start index until one matches or the index leaves the font.
    // With 5 glyphs and glyph 4 shown, fdNext starts at 5, so the loop never runs and the step
    // fails. In an empty font fdLast starts at -1 and fails the same way.
    auto step = [&](TFindDirection aDirection) {
        const bool up = aDirection == fdFirst || aDirection == fdNext;
        int index = aDirection == fdFirst ? 0 : aDirection == fdLast ? font.Count() - 1
                    : shown < 0                                     ? (up ? 0 : font.Count() - 1)
                    : up                                            ? shown + 1
                                                                    : shown - 1;
        for (; index >= 0 && index < font.Count(); index += up ? 1 : -1)
            if (matches(*font[index]))
                return fControllerGlyph->JumpToGlyph(index);
        return false;
    };
    // An action other than first, last or previous is treated as a search for the next glyph.
    const TFindDirection direction = aRequest.Action == shell::TFindAction::FindFirst  ? fdFirst
                                     : aRequest.Action == shell::TFindAction::FindLast ? fdLast
                                     : aRequest.Action == shell::TFindAction::FindPrevious ? fdPrevious
                                                                                          : fdNext;
    if (step(direction))
        return;
    TDocumentUI &ui = fFontManager.UI();
    // Only next and previous offer a restart, because first and last have already walked the whole
    // font.
    if (direction == fdNext || direction == fdPrevious) {
        const QString question =
            direction == fdNext
                ? QStringLiteral("Could not find next occurrence of \"%s\". Do you want to restart from the beginning?")
                : QStringLiteral("Could not find previous occurrence of \"%s\". Do you want to restart from the end?");
        // Declining ends the search without the final message.
        if (ui.Ask(Format(question, {aRequest.Query}), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
            return;
        // The restart covers the whole font, including the shown glyph. With 10 glyphs and glyph 7
        // shown, next tries 8 and 9, then the restart runs from 0 and can land on 7 itself.
        if (step(direction == fdNext ? fdFirst : fdLast))
            return;
    }
    ui.ShowMessage(Format(QStringLiteral("Could not find \"%s\"."), {aRequest.Query}));
}

} // namespace vt
