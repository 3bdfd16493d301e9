// The overview's glyph windows: opening them for the selection or a cell,
// their wiring to the frame and the main window, and the neighbour search
// behind their previous and next glyph.
#include "gui/overview/FrameFont.h"

#include "document/FontContainer.h"
#include "document/SelectedGlyphList.h"
#include "document/TrueTypeFontManager.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFrm.h"
#include "model/variations/BaseLayerInstance.h"

#include <QApplication>
#include <QKeyEvent>

namespace vt {

// Sees the list's key presses before the list does. A key that listKeyPress takes ends here; other
// keys and events go on to the base class.
bool TFrameFont::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == fGlyphListView && aEvent->type() == QEvent::KeyPress &&
        listKeyPress(*static_cast<QKeyEvent *>(aEvent)))
        return true;
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

// Surplus windows beyond ten are not opened, without a word.
void TFrameFont::OpenSelectedGlyphWindows()
{
    constexpr int kMostGlyphWindows = 10;
    if (!fAvailable || fSelection->Count() == 0)
        return;
    fSelection->SyncNeeded();
    const TSelectedGlyphList &selected = fFontManager->SelectedGlyphList();
    // The indexes are copied before a window opens, so the walk does not depend on the selected
    // list staying the same meanwhile.
    QList<int> indexes;
    for (int i = 0; i < selected.Count(); ++i)
        indexes.append(selected.Items(i));
    // The room left under the limit: 12 selected glyphs with 3 windows open give min(12, 10 - 3) =
    // 7. With more than ten open n is negative and the loop does not run. OpenGlyphWindow has no
    // limit of its own, so EditGlyph can go past ten.
    const int n = std::min(int(indexes.size()), kMostGlyphWindows - fGlyphWindows.Count());
    TFontContainer &font = fFontManager->FontContainer();
    for (int i = 0; i < n; ++i)
        if (font.ValidGlyphId(indexes.at(i)))
            OpenGlyphWindow(*font.Items(indexes.at(i)), parentWidget(), i);
}

// Creates the dock panel, wires its frame and controller to this frame, then loads the glyph and
// shows the panel. The handlers are in place before the glyph is set, so calls made during loading
// already arrive here. The forwarding ones test their target when called, so it may be set or
// cleared later.
TFrameGlyph &TFrameFont::OpenGlyphWindow(TGlyphContainer &aGlyph, QWidget *aParentTab, int aIndex)
{
    auto *panel = new TDockPanelGlyph(this, this, *fFontManager, &fMainWindow);
    TFrameGlyph &frame = panel->FrameGlyph();
    fGlyphWindows.Add(&frame);
    // Takes the frame off the list as it goes; a pointer left there would dangle and still count
    // towards the limit of ten.
    frame.OnFrameGlyphDestroy = [this](TFrameGlyph &aFrame) { fGlyphWindows.Remove(&aFrame); };
    frame.UpdateStatusBar = [this](TFrameGlyph &aFrame, const QString &a1, const QString &a2, const QString &a3) {
        if (OnUpdateStatusBar)
            OnUpdateStatusBar(aFrame, a1, a2, a3);
    };
    frame.UpdateZoomFacor = [this](TFrameGlyph &aFrame, double aFactor) {
        if (OnGlyphZoomFactorChange)
            OnGlyphZoomFactorChange(aFrame, aFactor);
    };
    frame.OnTextToolChange = [this](TFrameGlyph &aFrame) {
        if (OnTextToolChange)
            OnTextToolChange(aFrame);
    };
    frame.OnResetToolBar = [this](TFrameGlyph &aFrame) {
        if (OnResetToolBar)
            OnResetToolBar(aFrame);
    };
    frame.UpdateAllGlyphs = [this](TFrameGlyph &) { InvalidateGlyphWindows(); };
    frame.PrepareFind = [this](const shell::TFindRequest &aRequest) { return prepareFind(aRequest); };
    // The other glyph gets a window of its own, wired in the same way, with the sender's dock
    // panel as its parent tab.
    frame.EditGlyph = [this](TFrameGlyph &aSender, TGlyphContainer &aOther) {
        OpenGlyphWindow(aOther, aSender.DockPanel(), 0);
    };
    frame.DragFontFiles = [this](TFrameGlyph &, const QStringList &aFiles) {
        if (DragFontFiles)
            DragFontFiles(aFiles);
    };
    TControllerGlyph &controller = frame.ControllerGlyph();
    controller.OnSetPreviewText = [this](const QString &aText, bool aAppend) {
        if (OnSetPreviewText)
            OnSetPreviewText(aText, aAppend);
    };
    controller.GlyphChanged = [this] {
        if (OnGlyphChanged)
            OnGlyphChanged();
    };
    controller.GetPrevGlyph = [this](int aIndex, int &aNewIndex) { GetPrevGlyph(aIndex, aNewIndex); };
    controller.GetNextGlyph = [this](int aIndex, int &aNewIndex) { GetNextGlyph(aIndex, aNewIndex); };
    frame.UpdateLayer(fFontManager->FontContainer().LayerInstance().Layer());
    frame.SetGlyphContainer(&aGlyph);
    frame.Initialize(aParentTab, aIndex);
    panel->show();
    frame.Canvas().setFocus();
    return frame;
}

// A glyph with several characters shows in several cells, side by side
// when the cells are sorted by glyph: the walk goes past its own cells.
void TFrameFont::neighbourGlyph(bool aNext, int aIndex, int &aNewIndex)
{
    const std::vector<TGlyphListItem *> &items = fGlyphListView->Items();
    const int count = int(items.size());
    const int step = aNext ? 1 : -1;
    // The result for a glyph that no cell shows: the next or previous index by number, 13 after
    // 12.
    aNewIndex = aIndex + step;
    // With cells of the glyphs 5, 7, 7, 9 and glyph 7 given, the forward walk passes the second 7
    // and returns 9; the backward walk starts at the end, passes the first 7 and returns 5.
    for (int i = aNext ? 0 : count - 1; i >= 0 && i < count; i += step) {
        if (items[size_t(i)]->Data()->GlyphIndex() != aIndex)
            continue;
        const int neighbour = i + step;
        // There is no cell beyond the first or last one: a beep, and the glyph's own index as the
        // result.
        if (neighbour < 0 || neighbour >= count) {
            QApplication::beep();
            aNewIndex = aIndex;
            return;
        }
        if (const int glyph = items[size_t(neighbour)]->Data()->GlyphIndex(); glyph != aIndex) {
            aNewIndex = glyph;
            return;
        }
    }
}

bool TFrameFont::ShowsGlyphAtEnd(int aGlyphIndex, bool aLast) const
{
    const std::vector<TGlyphListItem *> &items = fGlyphListView->Items();
    // Empty is tested first, because front and back of an empty vector are undefined.
    return !items.empty() && (aLast ? items.back() : items.front())->Data()->GlyphIndex() == aGlyphIndex;
}

} // namespace vt
