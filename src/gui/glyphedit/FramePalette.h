// TFramePalette: the content of the main window's "Palette" panel. It shows
// the colour palettes of the active document: the palette chooser with its
// foreground and background colours, the entries as a colour grid, and the
// editor of one entry's colour (channels, hex text, the colour dialog). Every
// change is one undoable step of the document controller; the panel itself
// keeps only the colour being edited. The current palette and entry live in
// the font container, so they survive switching panels. The entries the
// glyph of a glyph window in colour-edit mode uses are highlighted.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;
class QWidget;

namespace vt {

class TColorGrid;
class TFontContainer;
struct TFontPalette;
class TGlyphContainer;
class TTrueTypeFontManager;

namespace shell {
class TActiveFormInfo;
class TMainFormVeltrane;
class TSpTBXColorButton;
} // namespace shell

// Red, green and blue (in the ARGB layout, alpha 0) of a colour typed as six
// hexadecimal digits after an optional "#", "$" or "0x"; false for anything
// else.
bool ParseHexColor(const QString &aText, TAlphaColor &aRGB);

// The entries a colour glyph's layers use: those of its selected layers in
// selection order, or, with none selected, those of all its layers. aCurrent
// becomes the last selected layer's entry, -1 when no layer is selected.
QList<int> ColorLayerHighlights(const TGlyphContainer &aGlyph, qint32 &aCurrent);

class TFramePalette : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TFramePalette(QWidget *aParent = nullptr);
    ~TFramePalette() override;

    // From the main window's panel refresh: the active document, its
    // palettes, and the highlights of the active glyph window.
    void SetData(shell::TActiveFormInfo &aActiveFormInfo);
    // The same for a document and the glyph of a glyph window in
    // colour-edit mode (either may be nil).
    void ShowDocument(TTrueTypeFontManager *aManager, const TGlyphContainer *aColorGlyph);
    void StyleChanged();

    // -1 none, 0 to n - 1 a colour entry, 0xFFFF the foreground entry.
    qint32 SelectedIndex() const;
    void SetSelectedIndex(qint32 aValue);
    TAlphaColor WorkingColor() const { return fWorkingColor; }
    TColorGrid &ColorGrid() const { return *fColorGrid; }

    // The user picked an entry (in the grid or the foreground swatch).
    std::function<void(qint32 aIndex)> OnPaletteColorIndexChanged;

    QGroupBox *grpColor;
    QFrame *Shape1;
    QSlider *trbRed;
    QSlider *trbGreen;
    QSlider *trbBlue;
    QSlider *trbAlpha;
    QSpinBox *seRed;
    QSpinBox *seGreen;
    QSpinBox *seBlue;
    QSpinBox *seAlpha;
    QLineEdit *edHexColor;
    QPushButton *btnSelectColor;
    QPushButton *btnApply;
    QWidget *pnlColorEditors;
    QLabel *pnlInformation;
    QGroupBox *grpEntries;
    QPushButton *btnAddColor;
    QPushButton *btnDeleteColor;
    QFrame *pnlForeground;
    QFrame *shpForegroundInner;
    QLabel *lblForeground;
    QComboBox *cmbPalettes;
    QPushButton *btnAddPalette;
    QPushButton *btnDeletePalette;
    shell::TSpTBXColorButton *btnColorBackground;
    shell::TSpTBXColorButton *btnColorForeground;
    QPushButton *btnHelp;
    QToolButton *sbLoad;
    QToolButton *sbSave;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;

private:
    void CreateComponents();
    QWidget *CreateTopBar();
    QGroupBox *CreateColorGroup();
    QGroupBox *CreateEntriesGroup();
    void ConnectChannel(QSlider *aTrackBar, QSpinBox *aSpinEdit, int aShift);

    TFontContainer *Font() const;
    void BeginRebuild();
    void EndRebuild();
    void RebuildPaletteList();
    void SelectPalette();
    void RefreshControls();
    void ShowColorControls(bool aEnabled);
    void ShowChannels(bool aEntrySelected);

    void GridSelectionChanged();
    void ForegroundPressed();
    void SetChannel(int aShift, int aValue);
    void HexColorEdited(const QString &aText);
    void SelectColor();
    void Apply();
    void AddPalette();
    void DeletePalette();
    void AddColor();
    void DeleteColor();
    void ForegroundBackgroundChanged(bool aForeground);
    void LoadPalettes();
    void SavePalettes();
    // After a command of the controller: what the panel shows follows it.
    template <class TCommand> void Command(TCommand aCommand);

    // The palette the combo box shows; nil without one.
    const TFontPalette *Palette() const;

    TTrueTypeFontManager *fManager = nullptr;
    TColorGrid *fColorGrid = nullptr;
    TAlphaColor fWorkingColor = 0xFF000000;
    int fRebuilding = 0;
    bool fLoading = true;
    // The user chose no entry; the container keeps its last one for new
    // colour layers.
    bool fNoEntry = false;
};

// Puts the panel into the main window's "Palette" dock, refreshed by the
// window's update cycle; picking an entry goes to the window's palette link.
TFramePalette *InstallPalettePanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
