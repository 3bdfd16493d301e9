// TFramePreview: the content of the "Preview" tool panel. It shapes a line or
// block of sample text in the active document's font with the font's layout
// features, draws it into a bitmap and shows the shaped glyph names below.
// The script, language, feature preset, alternate index and size chosen here
// also steer the glyph windows' text tool. The global feature tag list and
// the preview text history live in the reference-data module; the choices
// that outlast the session go to the application settings and "preview.txt".
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QLineEdit;
class QMenu;
class QScrollBar;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace vt {
class TGlyphContainer;
class TGlyphRun;
class TOpenTypeFeatureSet;
struct TScriptLanguageInfo;
}

namespace vt::shell {

class TActiveFormInfo;
class TKvcPaintBox;

// The margins of the drawing grow by this many pixels for sizes above 12
// points (half rounds to even: 30 points add 2, 42 add 4).
int PreviewMarginGrowth(int aSizePoints);
// The width the feature list takes when its splitter is dragged to aWidth:
// at most 500, at least 120 pixels at 96 PPI; below half the minimum the
// list collapses to 0.
int PreviewFeatureListWidth(int aWidth, int aPixelsPerInch);

class TFramePreview : public QWidget {
    Q_OBJECT
public:
    TFramePreview(TActiveFormInfo &aActiveFormInfo, QWidget *aParent);
    ~TFramePreview() override;

    // Refreshes when the instances button is down or aChanges holds a change
    // the drawing shows; never inside a running refresh.
    void RequestPreviewUpdate(TModelChanges aChanges);
    // Shapes, lays out and draws the text, fills the output line.
    void UpdatePreview();
    // The panel refresh of the update cycle: follows the active document.
    void Refresh(TModelChanges aChanges);
    void FillPreviewScripts(TOpenTypeFeatureSet &aFeatureSet);
    void FillPreviewLanguages(TOpenTypeFeatureSet &aFeatureSet);
    void FillPreviewFeatures(TOpenTypeFeatureSet &aFeatureSet);
    void GetScriptLanguageInfo(TOpenTypeFeatureSet &aFeatureSet, TScriptLanguageInfo &aInfo) const;
    int GetAlternateIndex() const;
    // Replaces the text or, with aAppend, appends to it; shows the panel.
    void SetPreviewText(const QString &aText, bool aAppend);
    void LoadPreviewSettings();
    void SavePreviewSettings();
    // Writes the history to "preview.txt"; failures go to the problem store.
    void SavePreviewText();
    // The text box's list takes the history again; the text stays.
    void ReloadPreviewTexts();

    // The panel was hidden and SetPreviewText showed it: menus follow.
    std::function<void()> OnShowPanel;
    // The choices changed what the glyph windows' text tool shows.
    std::function<void()> OnRefreshGlyphWindows;
    // Opens the options on the preview page.
    std::function<void()> OnEditPreviewText;

    // The controls, by their form names, for the window and tests.
    QComboBox *cbOTLFScripts = nullptr;
    QComboBox *cbOTLFLanguages = nullptr;
    QComboBox *cbFeatures = nullptr;
    QSpinBox *seAlternates = nullptr;
    QSpinBox *sePreviewSize = nullptr;
    QToolButton *btnUnderline = nullptr;
    QToolButton *btnStrikeThrough = nullptr;
    QToolButton *btnPreviewInstances = nullptr;
    QComboBox *edPreviewText = nullptr;
    QListWidget *clbFeatures = nullptr;
    QSplitter *SpTBXSplitter1 = nullptr;
    TKvcPaintBox *pbPreview = nullptr;
    QScrollBar *sbPreview = nullptr;
    QLineEdit *edPreviewOutput = nullptr;
    QMenu *pmPreview = nullptr;

    // The feature list was clicked: the preset becomes Custom and the tag
    // list follows the checked items.
    void FeatureListClicked();
    // The hint of the feature item at aRow, "" for none.
    QString FeatureHint(int aRow) const;
    // The splitter was dragged to make the list aWidth wide.
    void SplitterDragged(int aWidth);
    // The last bitmap drawn, for tests and the paint box.
    const QImage &Bitmap() const;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void PresetChanged(int aIndex);
    void ScriptChanged();
    void ApplyFeatureColumns();
    void AddGlyphsOfInstances(TGlyphRun &aRun, TGlyphContainer &aGlyph);
    void DrawOnto(TGlyphRun &aRun, QImage &aBitmap, QString &aOutput);
    void PreviewMouseDown(const QPoint &aPos);
    void PreviewMouseMove(const QPoint &aPos);
    void ScrollBy(int aDelta);
    void CopyInputAsText();
    void AddToPreviewText();
    void AppendTestLog(const QString &aOutput);
    int PixelsPerInch() const;
    TOpenTypeFeatureSet *ActiveFeatureSet() const;

    TActiveFormInfo &fActiveFormInfo;
    bool fInUpdatePreview = false;
    bool fLoading = false;
    QString fLastLogLine;
    struct TState;
    std::unique_ptr<TState> fState;
};

} // namespace vt::shell
