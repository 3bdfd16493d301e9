// The anchor dialogs the document controller opens: "Add Anchor" (class,
// side, ligature component and position of a new anchor of a glyph in a
// master), "Edit Anchor" (an anchor's position) and "Anchor Manager"
// (adding, renaming and deleting the anchor classes of a copy of the
// font's feature set).
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vt {

class TAnchorClass;
class TFontMaster;
class TGlyphContainer;
class TOpenTypeFeatureSet;
struct TAddAnchorResult;

// Coordinates are stored as 16-bit values: both dialogs keep them in range.
constexpr int kAnchorCoordinateMin = -32768;
constexpr int kAnchorCoordinateMax = 32767;

class TFormAddAnchor : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TFormAddAnchor(QWidget *aParent);

    void Initialize(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &aMaster);
    // The chosen class, side, component and position.
    void GetResult(TAddAnchorResult &aResult) const;
    void accept() override;

    QListWidget *lbClasses;
    QGroupBox *rgType;
    QRadioButton *fTypeItems[2];
    QGroupBox *gbComponent;
    QSpinBox *seComponent;
    QSpinBox *seX;
    QSpinBox *seY;
    QLabel *lblInfo;
    QPushButton *btnOK;

private:
    TAnchorClass *SelectedClass() const;
    void ClassOrTypeChanged();

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TFontMaster *fMaster = nullptr;
};

class TFormEditAnchor : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TFormEditAnchor(QWidget *aParent);

    void Initialize(int aX, int aY);
    int ValueX() const;
    int ValueY() const;

    QSpinBox *seX;
    QSpinBox *seY;
};

class TAnchorManagerForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAnchorManagerForm(QWidget *aParent);

    void Initialize(TOpenTypeFeatureSet &aFeatureSet);

    // The two questions the buttons ask; the program's are input boxes.
    std::function<bool(const QString &aCaption, const QString &aPrompt, QString &aValue)> OnInputQuery;

    QListWidget *lbClasses;
    QPushButton *btnAdd;
    QPushButton *btnRename;
    QPushButton *btnDelete;

    void AddClass();
    void RenameClass();
    void DeleteClass();

private:
    void Refill(bool aKeepPosition);
    void UpdateButtons();
    bool Ask(const QString &aCaption, const QString &aPrompt, QString &aValue);

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
};

// The dialogs modally over aOwner; true after OK, with the results given back.
bool ShowAddAnchorDialog(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY,
                         TFontMaster &aMaster, TAddAnchorResult &aResult);
bool ShowEditAnchorDialog(QWidget *aOwner, int &aX, int &aY);
bool ShowAnchorManagerDialog(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet);

} // namespace vt
