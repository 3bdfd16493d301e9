// TFontPropertiesFrame: the "Font Properties" panel of the main window. It
// shows the font-level data of the active document on four pages (Font,
// Axes, Masters, Instances) and turns an edited control into a change record
// that the main window commits through the document controller when the
// focus leaves the control, on Enter or before long operations; Escape reads
// the model again. The lists keep their selection in the model's selected
// flags, so that the controller's operations act on what the panel shows.
#pragma once

#include "framework/gui/Frames.KVBase.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDockWidget;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QTreeWidget;

namespace vt {

class TAxisLocationBox;
class TCollapsibleSection;
class TNumberBox;
class TSingleNameList;
class TTrueTypeFontManager;
class TVeltraneProject;
struct TChangedFontData;
struct TSnippetRec;

namespace shell {
class IFrameFont;
class TActiveFormInfo;
class TMainFormVeltrane;
}

class TFontPropertiesFrame : public TKVBaseFrame {
    Q_OBJECT
public:
    explicit TFontPropertiesFrame(QWidget *aParent);
    ~TFontPropertiesFrame() override;

    // Once, after the main window made the frame: the Font page shown, the
    // sort choices and the vendor list read.
    void Initialize();
    // Shows the tracker's active document (none: every page disabled and
    // empty). Never commits anything.
    void SetData(shell::TActiveFormInfo *aActiveFormInfo);
    // The change record of the control the focus left; false when the
    // control is not one of the panel's fields or holds no usable value.
    bool DetermineChangedFontData(QWidget *aControl, TChangedFontData &aData) const;
    // The main window's committer: true when the control is the panel's own;
    // its record then goes to that document's controller.
    bool CommitControl(shell::IFrameFont *aDocument, QWidget *aControl);
    // The shown page's first field takes the focus, its text selected.
    void FocusFirstField();
    // Ctrl+PageDown (+1) and Ctrl+PageUp (-1), wrapping.
    void ShowNextPage(int aStep);
    void LanguageChanged(const QString &aLang) override;

    // The main window's services: commit the focused field now; the font
    // changed (refresh everything); the project changed outside the undo
    // history (its modified mark).
    std::function<void()> OnForceProcessControl;
    std::function<void()> OnFontChanged;
    std::function<void()> OnProjectChanged;

    QTabWidget &Pages() const { return *pcFontProperties; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // An edit of a name with its "..." button, and the name list it edits.
    struct TNameField {
        QLineEdit *Edit;
        QToolButton *Button;
        TUniversalFontProperty Property;
    };
    // A field the focus protocol commits, and how its value is read.
    enum class TKind { Text, Integer, Real, Fixed, Revision, Created, Modified, Embedding };
    struct TField {
        QWidget *Control;
        TUniversalFontProperty Property;
        TKind Kind;
    };
    class TUpdateBracket;

    void CreateFontPage();
    void InitializeFontPage();
    void CreateListPages();
    QWidget *NewScrollPage(const QString &aName, QList<TCollapsibleSection *> &aSections);
    TNameField AddNameRow(QWidget &aGrid, const QString &aCaption, const char *aEdit, const char *aButton,
                          TUniversalFontProperty aProperty);
    void AddField(QWidget *aControl, TUniversalFontProperty aProperty, TKind aKind);

    TTrueTypeFontManager *Manager() const;
    TVeltraneProject *Project() const;
    void Apply(const TChangedFontData &aData);
    void ApplyTo(TTrueTypeFontManager &aManager, const TChangedFontData &aData);

    void Refresh();
    void RefreshExportOptions();
    void RefreshFontPage();
    void ShowFontName(const TNameField &aField, const TSingleNameList *aList);
    void RefreshRangeLists();
    void RefreshListPages();
    void UpdateSelection(QTreeWidget &aList, bool aStoring);
    bool ReadField(const TField &aField, TChangedFontData &aData) const;

    void EditLocalizedNames(const TNameField &aField);
    void EditUnicodeRanges();
    void EditCodePageRanges();
    void CalculateUnicodeRanges();
    void CalculateCodePageRanges();
    void SortToggled(bool aUnicode, bool aSorted);
    void CheckSampleText();
    void OpenAddress(const QLineEdit &aEdit);
    void ExportOptionClicked(QCheckBox &aBox, const char *aKey);
    void TimestampNow(TUniversalFontProperty aProperty);
    bool HandleWheel(QScrollArea &aPage, QEvent *aEvent);
    void FitFloatingWidth(QDockWidget &aDock) const;

    bool ContinueTabbing(QEvent *aEvent);

    shell::TActiveFormInfo *fActiveFormInfo = nullptr;
    // The field the focus left last, where Tab goes on from after Escape
    // took the focus away.
    QPointer<QWidget> fLastField;
    int fUpdateUICount = 0;
    bool fUnicodeRangesSort = false;
    bool fCodePageRangesSort = false;

    QTabWidget *pcFontProperties;
    QWidget *tsFont;
    QWidget *tsAxes;
    QWidget *tsMasters;
    QWidget *tsInstances;
    QList<QScrollArea *> fScrollPages;
    QList<TCollapsibleSection *> fSections;

    QList<TNameField> fNameFields;
    QList<TField> fFields;
    QWidget *fFirstFontField = nullptr;

    TNumberBox *edFontUnitsPerEm;
    TNumberBox *edFontRevisionMajor;
    TNumberBox *edFontRevisionMinor;
    QDateEdit *dtFontCreatedDate;
    QTimeEdit *dtFontCreatedTime;
    QPushButton *btnFontCreatedNow;
    QDateEdit *dtFontModifiedDate;
    QTimeEdit *dtFontModifiedTime;
    QPushButton *btnFontModifiedNow;
    QCheckBox *cbAutoUpdateModifiedTimestamp;
    QComboBox *cbFontEmbedding;
    QCheckBox *cbFontEmbeddingNoSubsetting;
    QCheckBox *cbFontEmbeddingBitmapOnly;
    QComboBox *cbFontVendorID;
    QList<QToolButton *> fOpenButtons;
    QLineEdit *edFontSample;
    QToolButton *btnFontSampleCheck;
    QCheckBox *cbAutoUpdateCharacterRanges;
    QListWidget *lbUnicodeRanges;
    QToolButton *btnEditUnicodeCharacterRanges;
    QToolButton *btnUnicodeCRToggleSort;
    QPushButton *btnCalculateUnicodeCharacterRanges;
    QListWidget *lbCodePageRanges;
    QToolButton *btnEditCodePageCharacterRanges;
    QToolButton *btnCodePageCRToggleSort;
    QPushButton *btnCalculateCodePageCharacterRanges;
    QCheckBox *cbFontLastResort;
    QLineEdit *edDesignLanguages;
    QLineEdit *edSupportedLanguages;

    QTreeWidget *lvAxes;
    QTreeWidget *lvAxisValues;
    TCollapsibleSection *fAxisValuesSection = nullptr;
    QTreeWidget *lvMasters;
    QTreeWidget *lvInstances;
    TAxisLocationBox *fMastersAxisLocationBox;
    TAxisLocationBox *fInstancesAxisLocationBox;
};

// The panel's texts, registered at start-up; the Font page's part.
void RegisterFontPropertiesSnippets();
void RegisterFontPageSnippets();

// Makes the panel the content of the window's "Font Properties" panel and
// connects it to the window's refresh, commit and focus services.
TFontPropertiesFrame *InstallFontPropertiesPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
