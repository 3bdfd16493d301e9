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
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDockWidget;
class QDateEdit;
class QLineEdit;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabWidget;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QSplitter;

namespace vt {

class TAxisLocationBox;
class TAddGaspForm;
class TCollapsibleSection;
class TFontMaster;
class TNumberBox;
class TSingleNameList;
class TStatAxisValue;
class TTrueTypeFontManager;
class TVarInstance;
class TVeltraneProject;
struct TChangedFontData;
struct TCombinedDouble;
struct TCombinedInteger;
struct TCombinedMasterProperties;
struct TCombinedName;
struct TCombinedPair;
struct TCombinedPanose;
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
    // The main window's master services: the items of the "Add Master"
    // menu, and showing a master in the active view.
    std::function<void(QMenu &)> OnFillAddMasterPopup;
    std::function<void(TFontMaster *)> OnSetMaster;
    std::function<void(const TVarInstance &)> OnSetVarInstance;

    QTabWidget &Pages() const { return *pcFontProperties; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // An edit of a name with its "..." button, and the name list it edits.
    struct TNameField {
        QLineEdit *Edit;
        QToolButton *Button;
        TUniversalFontProperty Property;
        // What takes the focus: the edit, or the editable list around it.
        QWidget *Control;
    };
    // A field the focus protocol commits, and how its value is read.
    enum class TKind {
        Text, Integer, Real, Fixed, Revision, Created, Modified, Embedding, Angle, WeightClass, WidthClass, FamilyClass,
        Panose, PanoseDigit
    };
    struct TField {
        QWidget *Control;
        TUniversalFontProperty Property;
        TKind Kind;
    };
    // Raises the refresh depth for its lifetime: change handlers do nothing
    // meanwhile, so that a refresh never echoes back into the model. Every
    // part of the frame uses it, so it lives here rather than in one of them.
    class TUpdateBracket {
    public:
        explicit TUpdateBracket(TFontPropertiesFrame &aFrame) : fFrame(aFrame) { ++fFrame.fUpdateUICount; }
        ~TUpdateBracket() { --fFrame.fUpdateUICount; }
        TUpdateBracket(const TUpdateBracket &) = delete;
        TUpdateBracket &operator=(const TUpdateBracket &) = delete;

    private:
        TFontPropertiesFrame &fFrame;
    };
    // A master metric box and the combined value it shows.
    struct TMasterMetric {
        TNumberBox *Box;
        TCombinedInteger TCombinedMasterProperties::*Value;
    };
    // An angle box, its rise/run label and the combined value it shows.
    struct TMasterAngle {
        TNumberBox *Box;
        QLabel *Label;
        TCombinedDouble TCombinedMasterProperties::*Value;
    };

    void CreateFontPage();
    void InitializeFontPage();
    void CreateListPages();
    QWidget *NewScrollPage(const QString &aName, QList<TCollapsibleSection *> &aSections);
    TNameField AddNameRow(QWidget &aGrid, const QString &aCaption, const char *aEdit, const char *aButton,
                          TUniversalFontProperty aProperty);
    // A name of the selected axes, axis values or instances: shown combined,
    // its "..." button edits the one selected item's names.
    // With items, the name is typed into an editable list that offers them.
    TNameField AddItemNameRow(QWidget &aGrid, const QString &aCaption, const char *aEdit, const char *aButton,
                              TUniversalFontProperty aProperty, const QStringList &aItems = {});
    TNameField NewNameRow(QWidget &aGrid, const QString &aCaption, QWidget &aControl, QLineEdit &aEdit,
                          const char *aButton, TUniversalFontProperty aProperty);
    void ShowCombinedName(const TNameField &aField, const TCombinedName &aName);
    const TNameField &ItemNameField(TUniversalFontProperty aProperty) const;
    // The name list a "..." button edits: the font's own, or that of the
    // single selected axis, axis value or instance (nil without one).
    TSingleNameList *NameListOf(TUniversalFontProperty aProperty) const;
    TVarInstance *SingleSelectedInstance() const;
    // A list page: its toolbar and list above a splitter, the sections below.
    void LayOutListPage(QWidget &aPage, QWidget &aToolbar, QTreeWidget &aList, const QString &aName,
                        QList<TCollapsibleSection *> &aSections);
    void AddField(QWidget *aControl, TUniversalFontProperty aProperty, TKind aKind);
    // The field the control is, or is a part of; nil for any other control.
    const TField *FieldOf(QWidget *aControl) const;

    TTrueTypeFontManager *Manager() const;
    // The controls show this document (the active one when it is nil).
    bool Shows(shell::IFrameFont *aDocument) const;
    TVeltraneProject *Project() const;
    void Apply(const TChangedFontData &aData);
    // Applies a check box's state to a yes/no property.
    void ApplyBoolean(TUniversalFontProperty aProperty, bool aValue);
    void ApplyTo(TTrueTypeFontManager &aManager, const TChangedFontData &aData);

    void Refresh();
    void RefreshExportOptions();
    void RefreshFontPage();
    void ShowFontName(const TNameField &aField, const TSingleNameList *aList);
    void RefreshRangeLists();
    void RefreshListPages();
    void CreateAxesPage();
    void UpdateAddAxisMenu();
    void RefreshAxisRows();
    void ShowAxesProperties();
    TStatAxisValue *SingleAxisValue() const;
    void ShowAxisValueProperties();
    void EditAxisCombination(bool aAdd);
    void DeleteAxisCombinations();
    void RunAction(const std::function<bool(TTrueTypeFontManager &)> &aAction, bool aCommitFirst = true);
    void CreateMastersPage();
    void CreateInstancesPage();
    void RefreshInstanceColumns();
    void ShowInstanceProperties();
    void ShowFamilyClass(const TCombinedPair &aClass);
    void ShowPanose(const TCombinedPanose &aPanose);
    void PanoseHexadecimalClicked();
    // The order of two instances for the list's sort column.
    bool InstanceLess(int aFirst, int aSecond, int aColumn) const;
    class TInstanceNode;
    // A node of a list page carrying the index of its model item.
    void AddListNode(QTreeWidget &aList, int aIndex);
    void RefreshMasterColumns();
    void ShowMasterProperties();
    void RefreshGaspList(bool aInterpolated, const TCombinedMasterProperties *aCombined);
    void UpdateGaspButtons();
    void EditGaspRange(bool aInsert);
    void DeleteGaspRange();
    void ShowRiseRun(const TMasterAngle &aAngle, bool aTyping);
    void IncludeVerticalClicked();
    int UnitsPerEm() const;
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
    // The document the controls show, taken by every refresh. What is typed
    // over one document's values never goes to another: a commit or a change
    // meant for a document the panel does not show refreshes it instead.
    QPointer<QObject> fShownDocument;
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
    QList<TNameField> fItemNameFields;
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

    // The Axes page (FontPropertiesFrame.axes.cpp).
    QMenu *fAddAxisMenu;
    QList<std::pair<QAction *, QString>> fOfficialAxisItems;
    QAction *acAxesAdd;
    QAction *acAxesDelete;
    QAction *acAxesMoveUp;
    QAction *acAxesMoveDown;
    QComboBox *cbAxisTag;
    QLineEdit *edAxisName;
    TNumberBox *edAxisOrdering;
    QCheckBox *cbAxisDiscrete;
    QCheckBox *cbAxisHidden;
    QLineEdit *edAxisMappings;
    QToolButton *btnAxisMappings;
    QAction *acAxisValuesAdd;
    QAction *acAxisValuesDelete;
    QAction *acAxisValuesGenerate;
    QComboBox *cbAxisValueFormat;
    QLineEdit *edAxisValueName;
    QStackedWidget *fAxisValueCards;
    QWidget *cdAxisValuesCommon;
    QWidget *cdAxisValuesMulti;
    QComboBox *cbAxisValueAxis;
    QLineEdit *edAxisValueMin;
    QLineEdit *edAxisValueDefault;
    QLineEdit *edAxisValueMax;
    QLineEdit *edAxisValueLinked;
    QTreeWidget *vstAxisValuesMulti;
    QPushButton *btnAxisValueMultiAdd;
    QPushButton *btnAxisValueMultiModify;
    QPushButton *btnAxisValueMultiDelete;
    QCheckBox *cbAxisValueElided;
    QCheckBox *cbAxisValueOlderSiblingFont;

    // The Instances page (FontPropertiesFrame.instances.cpp).
    QAction *acInstancesAdd;
    QAction *acInstancesDelete;
    QAction *acInstancesGenerate;
    QCheckBox *cbInstanceInclude;
    QComboBox *cbInstanceWeightClass;
    QComboBox *cbInstanceWidthClass;
    QCheckBox *cbAutoUpdateFontFamNames;
    QCheckBox *cbAutoUpdateExtendedNaming;
    QComboBox *cbFontFamilyClass;
    QComboBox *cbFontFamilySubclass;
    // The class whose subclasses the subclass list holds.
    int fShownFamilyClass = -1;
    QLineEdit *edInstancePanose;
    QCheckBox *cbHex;
    QList<QComboBox *> fPanoseLists;
    QList<QLabel *> fPanoseLabels;
    bool fDisplayAsHex = false;
    // The PANOSE value last shown; its family kind decides the lists.
    std::unique_ptr<TCombinedPanose> fCurrentPanose;
    // The caption of the sort column, so that rebuilt axis columns keep it.
    QString fInstancesSortColumnText;

    // The Masters page (FontPropertiesFrame.masters.cpp).
    QAction *acMastersAdd;
    QAction *acMastersDelete;
    QAction *acMastersSetAsDefault;
    QAction *acMastersAdd_NoMore;
    QPushButton *btnDefaultVerticalMetrics;
    QLineEdit *edMasterName;
    QCheckBox *cbMasterIncludeMetrics;
    QCheckBox *cbUseTypoMetrics;
    QCheckBox *cbIncludeVerticalMetrics;
    QCheckBox *cbAutoUpdateAdditionalMetrics;
    QList<TMasterMetric> fMasterMetrics;
    QList<TMasterAngle> fMasterAngles;
    QList<QPushButton *> fMasterCalculateButtons;
    QPlainTextEdit *mmMasterNote;
    QTreeWidget *lvGaspRanges;
    QPushButton *btnGaspAdd;
    QPushButton *btnGaspModify;
    QPushButton *btnGaspDelete;
    QPushButton *btnGaspDefault;
};

// The panel's texts, registered at start-up; the Font page's part.
void RegisterFontPropertiesSnippets();
void RegisterFontPageSnippets();

// Makes the panel the content of the window's "Font Properties" panel and
// connects it to the window's refresh, commit and focus services.
TFontPropertiesFrame *InstallFontPropertiesPanel(shell::TMainFormVeltrane &aWindow);

} // namespace vt
