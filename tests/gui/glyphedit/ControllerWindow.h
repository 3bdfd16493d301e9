// A glyph edit window for the controller tests: a document with a system
// font, an offscreen view and a fake overview, the controller showing one
// glyph. The pointer helpers take font units and hand the tools canvas
// points; the key helpers send a key-down, its character and a key-up.
#pragma once

#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/GlyphEditKeys.h"
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/OutlineArtwork.h"
#include "document/controller/ControllerProject.h"
#include "gui/overview/ControllerFontActions.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeature.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace vt {

class TFakeOverview : public IControllerFontActions {
public:
    void UpdateAllGlyphForms() override { ++fUpdates; }
    void GetScriptLanguageInfo(TScriptLanguageInfo &aInfo) override { aInfo.Init(); }
    int AlternateIndex() override { return 0; }
    void ToggleShowMask() override {}
    int fUpdates = 0;
};

// Records what it was asked to trace.
class TRecordingTracer : public TBitmapTracer {
public:
    bool Trace(const QImage &aImage, const TRasterTraceOptions &aOptions, TDocumentUI *, TOutlineContours &) override
    {
        ++fCalls;
        fSize = aImage.size();
        fMultiplier = aOptions.Multiplier;
        return false;
    }
    int fCalls = 0;
    QSize fSize;
    double fMultiplier = 0;
};

struct TWindow {
    shell::TAppSettings settings;
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TFakeOverview overview;
    std::unique_ptr<TOffscreenGlyphView> view;
    TGlyphContainer *glyph = nullptr;

    explicit TWindow(const char *aFont = "truetype/dejavu/DejaVuSans.ttf", QSize aSize = QSize(400, 300),
                     qint32 aCodePoint = 'A')
    {
        shell::SetAppSettings(&settings);
        manager->SetUI(&ui);
        EXPECT_TRUE(manager->LoadFontFromFileEx(test::systemFont(QString::fromLatin1(aFont))).Succeeded());
        view = std::make_unique<TOffscreenGlyphView>(*manager, &overview, aSize, 96);
        view->SetZoom(0.1);
        glyph = Font().Items(Font().GlyphIndexByCodepoint(aCodePoint));
        Controller().SelectGlyph(glyph);
    }
    ~TWindow()
    {
        view.reset();
        shell::SetAppSettings(nullptr);
    }
    TFontContainer &Font() const { return manager->FontContainer(); }
    TControllerGlyph &Controller() const { return view->Controller(); }
    TBaseGlyphLayer &Layer() const { return *Controller().ActiveLayer(); }
    TOutlineBase &Outline() const { return *Layer().Outline(); }
    int Steps() const { return manager->UndoRedoRepeat().UndoCount(); }
    int SelectedPoints() const { return Controller().ActiveLayer()->Selection().PointSelection().Count(); }
    void SelectAllPoints() const { Controller().ActiveLayer()->Selection().SelectAllPoints(); }

    // Zoom 1 with the units origin at canvas (100, 500) unless told otherwise.
    void PlainView(double aZoom = 1, TCoordinatePoint aScroll = {-100, -500})
    {
        view->SetZoom(aZoom);
        view->SetScroll(aScroll);
    }
    QPoint At(double aX, double aY) const
    {
        return {int(std::lrint(view->UnitsToCanvasX(aX))), int(std::lrint(view->UnitsToCanvasY(aY)))};
    }
    void Press(QPoint aAt, TShiftState aShift = {}, Qt::MouseButton aButton = Qt::LeftButton)
    {
        Controller().ToolMouseDown(aButton, aShift, aAt.x(), aAt.y());
    }
    void Move(QPoint aAt, TShiftState aShift = {}) { Controller().ToolMouseMove(aShift, aAt.x(), aAt.y()); }
    void Release(QPoint aAt, TShiftState aShift = {}, Qt::MouseButton aButton = Qt::LeftButton)
    {
        Controller().ToolMouseUp(aButton, aShift, aAt.x(), aAt.y());
    }
    // A press, a move in between, one at the end and the release.
    void Drag(QPoint aFrom, QPoint aTo, TShiftState aShift = {})
    {
        Press(aFrom, aShift);
        Move((aFrom + aTo) / 2, aShift);
        Move(aTo, aShift);
        Release(aTo, aShift);
    }
    // Answers whether the controller consumed the key-down.
    bool KeyDown(quint16 aKey, TShiftState aShift = {})
    {
        quint16 key = aKey;
        Controller().FormKeyDown(key, aShift);
        return key == 0;
    }
    void KeyUp(quint16 aKey, TShiftState aShift = {})
    {
        quint16 key = aKey;
        Controller().FormKeyUp(key, aShift);
    }
    void Type(QChar aChar)
    {
        QChar c = aChar;
        Controller().FormKeyPress(c);
    }
    // Down, the character it types (if any) and up.
    void Key(quint16 aKey, TShiftState aShift = {}, QChar aChar = QChar())
    {
        KeyDown(aKey, aShift);
        if (!aChar.isNull())
            Type(aChar);
        KeyUp(aKey, aShift);
    }
};

} // namespace vt
