// Stand-ins for the document and glyph frames and their panels, so that the
// main window and the active-panel information can be driven without a font.
#pragma once

#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FrameBackground.h"
#include "gui/shell/MainFrm.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <utility>

namespace vt::shell::testing {

// A window test whose settings folder is its own and whose settings are the
// program's for the test's length.
class TOwnSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion leaves only this function, so a derived SetUp has to wrap its call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(fHome.isValid());
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        // Set before a test creates its window or loads settings, so that both find the temporary
        // folder and not the user's own.
        qputenv("XDG_CONFIG_HOME", fHome.path().toUtf8());
        SetAppSettings(&fSettings);
    }
    void TearDown() override
    {
        // The global pointer must not outlive fSettings, which dies with the fixture. A fixture
        // that owns a window destroys the window before calling this, because a closing window
        // still writes its settings.
        SetAppSettings(nullptr);
        qputenv("XDG_CONFIG_HOME", fOldConfig);
    }

    // QTemporaryDir deletes the folder and what the test stored in it when the fixture is
    // destroyed.
    QTemporaryDir fHome;
    QByteArray fOldConfig;
    TAppSettings fSettings;
};

// A command a fake frame was given, with its argument.
using TRanCommand = std::pair<TEditCommand, int>;

// Getters return public fields that a test sets beforehand; commands raise a counter or append
// their arguments to a list, which the test reads afterwards. Setters write the same field their
// getter reads, so a value set through the interface comes back.
class TFakeFrameFont : public IFrameFont {
public:
    TFakeFrameFont();
    ~TFakeFrameFont();
    bool IsAvailable() const override { return Available; }
    void SyncNeeded() override { ++Syncs; }
    QString FontDisplayName() const override { return DisplayName; }
    // The name a test gave, else that of the document the frame holds.
    QString ProjectFileName() const override;
    QString ProjectName() const override { return Project; }
    int FontNumber() const override { return Number; }
    bool MadeFromTemplate() const override { return FromTemplate; }
    int GlyphCount() const override { return Glyphs; }
    int SelectedGlyphCount() const override { return Selected; }
    void UpdateTheOverview() override { ++OverviewUpdates; }
    void InvalidateGlyphWindows() override { ++GlyphWindowRepaints; }
    void RefreshModifiedMark() override { ++ModifiedMarkRefreshes; }
    // An empty document until a test gives the frame its own controller.
    TTrueTypeFontManager &FontManager() const override;
    void SetMadeFromTemplate(bool aValue) override { FromTemplate = aValue; }
    void InvalidateCaption() override { ++CaptionRefreshes; }
    void SelectGlyph(int aGlyphIndex) override { SelectedGlyphs.append(aGlyphIndex); }
    void Transform() override { ++Transforms; }
    void ImportImage() override { ++ImageImports; }
    // With FirstCell 3 and LastCell 9, glyph 3 matches for aLast false and glyph 9 for aLast true.
    // The defaults of -1 match no real glyph index.
    bool ShowsGlyphAtEnd(int aGlyphIndex, bool aLast) const override { return aGlyphIndex == (aLast ? LastCell : FirstCell); }
    void Find(const TFindRequest &aRequest) override { Finds.append(aRequest); }
    TOverviewGrouping Grouping() const override { return Group; }
    void SetGrouping(TOverviewGrouping aValue) override { Group = aValue; }
    TOverviewSorting Sorting() const override { return Sort; }
    void SetSorting(TOverviewSorting aValue) override { Sort = aValue; }
    void ReverseSorting() override { ++Reversals; }
    void ZoomGrid(TOverviewZoom aAction) override { GridZooms.append(aAction); }
    int FontZoomFactor() const override { return FontZoom; }
    void SetFontZoomFactor(int aValue) override { FontZoom = aValue; }
    void EditCommand(TEditCommand aCommand, int aArgument) override
    {
        // Recorded before the callback runs, so OnCommand already finds the command in Commands.
        Commands.append({aCommand, aArgument});
        if (OnCommand)
            OnCommand(aCommand);
    }
    QWidget *SelectionView() const override { return View; }
    bool ImportFromFiles(const QList<int> &aGlyphIndexes, const QStringList &aFileNames) override
    {
        // The request is kept even when ImportResult makes the import report failure.
        Imports.append({aGlyphIndexes, aFileNames});
        return ImportResult;
    }
    TOverviewCommandState CommandState() const override
    {
        // Counted before the throw, so a query that fails is counted too.
        ++CommandStateQueries;
        if (CommandStateError)
            throw std::runtime_error("clipboard busy");
        return CommandStateValue;
    }
    // As the overview does: the document's layer instance and the selection's.
    void UpdateLayer(TBaseLayer *aLayer) override;

    bool Available = true;
    int Syncs = 0;
    QString DisplayName = QStringLiteral("Sample Sans Regular");
    QString FileName;
    QString Project = QStringLiteral("Untitled");
    // Stays -1 for a frame a test builds itself; AddDocumentPanel replaces it with the
    // controller's font index.
    int Number = -1;
    bool FromTemplate = false;
    int Glyphs = 0;
    int Selected = 0;
    // The glyphs of the first and the last cell.
    int FirstCell = -1;
    int LastCell = -1;
    int OverviewUpdates = 0;
    int GlyphWindowRepaints = 0;
    int ModifiedMarkRefreshes = 0;
    int CaptionRefreshes = 0;
    QList<int> SelectedGlyphs;
    int Transforms = 0;
    int ImageImports = 0;
    QList<TFindRequest> Finds;
    TOverviewGrouping Group = TOverviewGrouping::Default;
    TOverviewSorting Sort = TOverviewSorting::GlyphIndex;
    int Reversals = 0;
    QList<TOverviewZoom> GridZooms;
    int FontZoom = 100;
    QList<TRanCommand> Commands;
    // Optional hook that lets a test react in the middle of a command; left empty, commands are
    // only recorded.
    std::function<void(TEditCommand)> OnCommand;
    QWidget *View = nullptr;
    QList<std::pair<QList<int>, QStringList>> Imports;
    bool ImportResult = true;
    TOverviewCommandState CommandStateValue;
    // Mutable because CommandState is const and still has to count its calls.
    mutable int CommandStateQueries = 0;
    bool CommandStateError = false;
    int LayerUpdates = 0;
    // Null until FontManager is first called or AddDocumentPanel moves a controller in. Mutable
    // because the const FontManager fills it; once filled it is kept, so references handed out
    // stay good as long as nobody replaces it.
    mutable std::unique_ptr<TTrueTypeFontManager> Manager;
};

// Works like the font frame's fake, with presets going in through fields and calls coming out of
// lists and counters. The auto-fit flag and the selection mode also feed CommandState, so a
// command changes what the next state query reports.
class TFakeFrameGlyph : public IFrameGlyph {
public:
    explicit TFakeFrameGlyph(IFrameFont *aFont) : Font(aFont) {}
    IFrameFont *FrameFont() const override { return Font; }
    bool IsAvailable() const override { return Available; }
    bool IsValidGlyph() const override { return ValidGlyph; }
    void SyncNeeded() override { ++Syncs; }
    QString GlyphName() const override { return Name; }
    void PrintGlyph() override { ++Prints; }
    TGlyphWindowStatus Status() const override { return WindowStatus; }
    void TagSelection(int aTag) override { Tags.append(aTag); }
    QColor TagColor() const override { return Tag; }
    void Find(const TFindRequest &aRequest) override { Finds.append(aRequest); }
    // A window on a glyph with an editable layer, as the view commands need.
    TGlyphCommandState CommandState() const override
    {
        TGlyphCommandState state = CommandStateValue;
        // AutoFit is the one source for this flag; whatever a test puts into
        // CommandStateValue.AutoCenterAndZoom is overwritten in the copy.
        state.AutoCenterAndZoom = AutoFit;
        return state;
    }
    double ZoomFactor() const override { return Zoom; }
    void SetZoomFactor(double aValue) override { Zoom = aValue; }
    // Armed at 1 answers true for zooming in and false for out, -1 the reverse, and 0 is false for
    // both.
    bool ZoomArmed(bool aIn) const override { return Armed == (aIn ? 1 : -1); }
    // Arming one direction disarms the other, since both share one field; only a test can set it
    // back to 0.
    void ArmZoom(bool aIn) override { Armed = aIn ? 1 : -1; }
    ITransformTarget *TransformTarget() override { return Target; }
    void EditCommand(TEditCommand aCommand, int aArgument) override { Commands.append({aCommand, aArgument}); }
    QWidget *SelectionView() const override { return View; }
    void SelectGlyph(int aGlyphIndex) override { SelectedGlyphs.append(aGlyphIndex); }
    bool AutoCenterAndZoom() const override { return AutoFit; }
    void StopAutoCenterAndZoom() override { AutoFit = false; }
    void CenterAndZoomGlyph() override
    {
        AutoFit = true;
        // Counts each request, also when auto-fit was already on.
        ++Fits;
    }
    void ZoomToSelection(double aMargin) override { SelectionZooms.append(aMargin); }
    void StartTool(TGlyphTool aTool) override { Tools.append(aTool); }
    void SetSelectionMode(TElementSelectionMode aMode) override
    {
        CommandStateValue.SelectionMode = aMode;
        // Derived from the mode each time, so leaving a colour mode for any other clears the flag
        // again.
        CommandStateValue.ColorEdit = aMode == smColorCOLR || aMode == smColorSVG;
    }
    IBackgroundTarget *BackgroundTarget() override { return Background; }
    TBaseLayer *BaseLayer() const override { return Layer; }
    // Replaces the layer BaseLayer returns; unlike the font frame's fake it touches no document
    // and counts nothing.
    void UpdateLayer(TBaseLayer *aLayer) override { Layer = aLayer; }
    bool DropSampleGlyph(QObject *) override { return false; }

    // Not owned, so the font frame has to outlive this one; a fixture holding both declares the
    // font frame first.
    IFrameFont *Font;
    bool Available = true;
    bool ValidGlyph = true;
    int Prints = 0;
    int Syncs = 0;
    QString Name = QStringLiteral("A");
    TGlyphWindowStatus WindowStatus;
    QList<int> Tags;
    QColor Tag;
    QList<TFindRequest> Finds;
    // Only ValidLayer is preset; the other members keep the defaults of their type.
    TGlyphCommandState CommandStateValue{.ValidLayer = true};
    double Zoom = 1;
    // 1 armed for zooming in, -1 out, 0 not.
    int Armed = 0;
    ITransformTarget *Target = nullptr;
    QList<TRanCommand> Commands;
    QWidget *View = nullptr;
    QList<int> SelectedGlyphs;
    bool AutoFit = true;
    int Fits = 0;
    QList<double> SelectionZooms;
    QList<TGlyphTool> Tools;
    IBackgroundTarget *Background = nullptr;
    TBaseLayer *Layer = nullptr;
};

// A glyph window's background image that records what the panel sets.
class TFakeBackgroundTarget : public IBackgroundTarget {
public:
    int BackgroundXPos() const override { return X; }
    // The assignment inside arg stores the value and passes it on as text: 5 sets X to 5 and adds
    // "X 5". The other numeric setters work the same way, and setting an equal value still adds an
    // entry.
    void SetBackgroundXPos(int aValue) override { Sets << QStringLiteral("X %1").arg(X = aValue); }
    int BackgroundYPos() const override { return Y; }
    void SetBackgroundYPos(int aValue) override { Sets << QStringLiteral("Y %1").arg(Y = aValue); }
    double BackgroundScale() const override { return Scale; }
    void SetBackgroundScale(double aValue) override { Sets << QStringLiteral("Scale %1").arg(Scale = aValue); }
    bool BackgroundVisible() const override { return Visible; }
    // The bool is formatted as a number, giving "Visible 1" or "Visible 0".
    void SetBackgroundVisible(bool aValue) override { Sets << QStringLiteral("Visible %1").arg(Visible = aValue); }
    bool BackgroundMono() const override { return Mono; }
    void SetBackgroundMono(bool aValue) override { Sets << QStringLiteral("Mono %1").arg(Mono = aValue); }
    TAlphaColor BackgroundMonoColor() const override { return MonoColor; }
    void SetBackgroundMonoColor(TAlphaColor aValue) override
    {
        // Eight hexadecimal digits padded with zeros, in lower case: 0xFF000000 gives "Color
        // ff000000" and 0x1234 gives "Color 00001234".
        Sets << QStringLiteral("Color %1").arg(MonoColor = aValue, 8, 16, QLatin1Char('0'));
    }
    // A file named "bad" is no picture.
    void SetBackgroundFilename(const QString &aFileName) override;
    void BackgroundFromGlyph() override;
    // Pasting and converting are only noted; position, scale and the other fields stay as they
    // are.
    void BackgroundPaste() override { Sets << QStringLiteral("Paste"); }
    void ConvertBackgroundImage() override { Sets << QStringLiteral("Convert"); }

    int X = 0;
    int Y = 0;
    double Scale = 1;
    bool Visible = false;
    bool Mono = false;
    TAlphaColor MonoColor = 0xFF000000;
    // Entries stand in the order of the calls, so a test can check sequence as well as values.
    // Getters add none.
    QStringList Sets;
};

// A page of the document area with one focusable line edit in it. The answer
// to closing comes from a function, so a test can play the user's answers.
class TFakeDocumentPanel : public QWidget, public IDocumentPanel {
public:
    explicit TFakeDocumentPanel(IFrameFont *aFont, IFrameGlyph *aGlyph = nullptr) : fFont(aFont), fGlyph(aGlyph)
    {
        auto *layout = new QVBoxLayout(this);
        // A plain widget, focusable through its policy. It is a child of the page and is deleted
        // with it.
        Edit = new QWidget(this);
        Edit->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(Edit);
        setFocusPolicy(Qt::StrongFocus);
    }
    IFrameFont *FontFrame() override { return fFont; }
    IFrameGlyph *GlyphFrame() override { return fGlyph; }
    // Without an Answer the panel agrees to close; otherwise the function decides and is told
    // whether closing is forced.
    bool CloseQuery(bool aForce) override { return !Answer || Answer(aForce); }
    void CloseAbandoned() override { ++Abandoned; }

    QWidget *Edit;
    std::function<bool(bool)> Answer;
    int Abandoned = 0;

private:
    IFrameFont *fFont;
    IFrameGlyph *fGlyph;
};

// Shows each loaded document as a fake panel whose frame keeps the
// controller; the window's document area owns the panels, this the frames.
class TFakeDocumentPanels : public IDocumentPanels {
public:
    explicit TFakeDocumentPanels(TMainFormVeltrane &aWindow) : fWindow(aWindow) {}
    void AddDocumentPanel(std::unique_ptr<TTrueTypeFontManager> aController, bool aFromTemplate) override;
    QList<IDocumentPanel *> Panels() const override { return fPanels; }

    // Panels hold raw pointers to these frames, so the frames must last as long as the panels use
    // them. Growth of the vector moves the unique_ptrs but not the frames, which keeps those
    // pointers good.
    std::vector<std::unique_ptr<TFakeFrameFont>> Frames;

private:
    TMainFormVeltrane &fWindow;
    // Raw pointers in the order the documents were added; the window's document area deletes the
    // panels.
    QList<IDocumentPanel *> fPanels;
};

} // namespace vt::shell::testing
