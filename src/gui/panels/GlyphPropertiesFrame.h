// TGlyphPropertiesFrame: the "Glyph Properties" panel of the main window. It
// shows the selected glyph (or the combined values of the selected glyphs)
// at the active layer: name, code points, OpenType class, the six metrics,
// glyph and layer tag and note. It only flags problems; the main window's
// commit protocol hands it the control the focus left, and it turns that
// control's value into one undoable action of the document controller.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QToolButton;

namespace vt {

class TFontContainer;
class TGlyphContainer;
class TLayerInstance;
class TTrueTypeFontManager;
struct TCombinedTag;

namespace shell {
class IFrameFont;
class TActiveFormInfo;
class TMainFormVeltrane;
struct TGlyphPropertyFields;
}

// The name check: the text of the first rule aName breaks (empty, a double
// quotation mark, the name of another glyph of aFont), empty when none.
QString GlyphNameProblem(const TFontContainer &aFont, const TGlyphContainer &aGlyph, const QString &aName);
// The code-point check: the parser's message for text it cannot read, else
// which of the code points other glyphs of aFont already map; empty when
// none.
QString CodePointsProblem(const TFontContainer &aFont, const TGlyphContainer &aGlyph, const QString &aText);

class TGlyphPropertiesFrame : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TGlyphPropertiesFrame(QWidget *aParent);
    ~TGlyphPropertiesFrame() override;

    // Shows what the tracker's active panel selects; never commits.
    void SetData(shell::TActiveFormInfo *aActiveFormInfo);
    // Item 0 gives gotAuto, item n the class of ordinal n-1, no item
    // gotUnassigned.
    TGlyphOpenTypeType OTType() const;
    // The main window's committer: true when the control is the panel's own;
    // its value then becomes an action of that document's controller.
    bool CommitControl(shell::IFrameFont *aDocument, QWidget *aControl);
    // The Name field takes the focus, its text selected.
    void FocusFirstField();
    // Opens Select Character on the font; the chosen character replaces the
    // glyph's code points.
    void SelectCodePoint();

    // The main window's services: the document changed (refresh); the
    // auto-complete buttons.
    std::function<void()> OnGlyphChanged;
    std::function<void(shell::TGlyphPropertyFields &)> OnGenerateName;
    std::function<void(shell::TGlyphPropertyFields &)> OnGenerateCodePoint;

    QLineEdit *edName;
    QLineEdit *edCodePoints;
    QToolButton *btnGenerateName;
    QToolButton *btnSelectCodepoint;
    QToolButton *btnGenerateCodePoint;
    QLabel *lblUnicodeName;
    QComboBox *cbGlyphType;
    QSpinBox *seLigaCompCount;
    QLabel *lblComponent;
    // LSB, RSB, AW, TSB, BSB, AH.
    QLineEdit *fMetricEdits[6];
    QLabel *fMetricValues[6];
    QWidget *pnlVertMet;
    QComboBox *cbTagGlyph;
    QComboBox *cbTagLayer;
    QPlainTextEdit *mmGlyphNote;
    QLabel *lblGlyphNoteMultiple;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // The warning button at the right of an edit.
    struct TWarning {
        QLineEdit *Edit = nullptr;
        QAction *Button = nullptr;
    };
    TWarning MakeWarning(QLineEdit &aEdit);
    static void ShowWarning(const TWarning &aWarning, const QString &aText);

    TTrueTypeFontManager *Manager() const;
    void ShowGlyph();
    void ShowNoGlyph();
    void ShowClass(TGlyphOpenTypeType aType);
    void FillTagList(QComboBox &aList, const QString &aWord, const TCombinedTag &aTag, int &aShown);
    void ShowUnicodeName();
    void CheckName();
    void CheckCodePoints();
    bool Commit(TTrueTypeFontManager &aManager, QWidget *aControl);
    shell::TGlyphPropertyFields Fields();

    shell::TActiveFormInfo *fActiveFormInfo = nullptr;
    // The glyph shown (nil: none) and its layer at the active layer.
    TGlyphContainer *fGlyph = nullptr;
    std::unique_ptr<TLayerInstance> fLayer;
    int fUpdating = 0;
    // The items the lists showed at the last refresh: choosing one of them
    // again changes nothing.
    int fShownType = -1;
    int fShownTagGlyph = -1;
    int fShownTagLayer = -1;

    TWarning fNameWarning;
    TWarning fCodePointsWarning;
    TWarning fMetricWarnings[6];
};

// Makes the panel the content of the window's "Glyph Properties" panel and
// connects it to the window's refresh, commit and focus services.
TGlyphPropertiesFrame *InstallGlyphPropertiesPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
