// The glyph editor's option dialogs: "Guidelines Options" with its list and
// the single "Guideline" dialog, "Grid Options" and "Metrics Options". Each
// edits a working copy of the project's settings and assigns it back on OK,
// so that Cancel leaves the settings as they were.
#pragma once

#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"

#include <QDialog>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vt {

namespace shell {
class TSpTBXColorButton;
}

// True after OK.
bool ShowGuideLinesOptions(QWidget *aOwner, TGuideLineSettings &aSettings);
// The guideline made on OK (aGuideline, when given, is freed then); nil on Cancel.
TGuideline *ShowGuideLineModify(QWidget *aOwner, TGuideLineSettings &aSettings, TGuideline *aGuideline);
bool ShowGridOptions(QWidget *aOwner, TGridSettings &aSettings);
bool ShowMetricsOptions(QWidget *aOwner, TMetricsSettings &aSettings);

class TGuideLineModifyForm : public QDialog {
    Q_OBJECT
public:
    TGuideLineModifyForm(QWidget *aOwner, TGuideLineSettings &aSettings, TGuideline *aGuideline);
    // The kinds in their order; the fields a kind uses are enabled.
    QRadioButton *Kind(TGuideType aType) const { return fKinds[aType]; }
    QSpinBox *Point1X() const { return fPoint1X; }
    QSpinBox *Point1Y() const { return fPoint1Y; }
    QSpinBox *Point2X() const { return fPoint2X; }
    QSpinBox *Point2Y() const { return fPoint2Y; }
    QDoubleSpinBox *AngleField() const { return fAngle; }
    // Replaces the guideline by the one the fields describe and closes.
    void Ok();
    TGuideline *Result() const { return fResult; }

private:
    TGuideType CheckedKind() const;
    void UpdateFields();

    TGuideLineSettings &fSettings;
    TGuideline *fGuideline;
    TGuideline *fResult = nullptr;
    QRadioButton *fKinds[4];
    QSpinBox *fPoint1X, *fPoint1Y, *fPoint2X, *fPoint2Y;
    QDoubleSpinBox *fAngle;
};

class TGuideLinesForm : public QDialog {
    Q_OBJECT
public:
    TGuideLinesForm(QWidget *aOwner, TGuideLineSettings &aSettings);
    // The show box is the panel's checkable frame.
    QGroupBox *ShowBox() const { return fPanel; }
    QListWidget *List() const { return fList; }
    QPushButton *NewButton() const { return fNew; }
    QPushButton *ModifyButton() const { return fModify; }
    QPushButton *DeleteButton() const { return fDelete; }
    QPushButton *ClearButton() const { return fClear; }
    TGuideLineSettings &WorkingCopy() const { return *fGUISettings; }
    // The single-guideline dialog; tests answer it instead.
    std::function<TGuideline *(TGuideLineSettings &, TGuideline *)> OnModify;
    void NewGuideline();
    void ModifyGuideline();
    void DeleteGuideline();
    void ClearGuidelines();
    void Ok();

private:
    void FillList();
    void UpdateButtons();
    TGuideline *GuidelineAt(int aRow) const;

    TGuideLineSettings &fSettings;
    std::unique_ptr<TGuideLineSettings> fGUISettings;
    QCheckBox *fSnap, *fLock;
    QRadioButton *fSolid, *fDots;
    shell::TSpTBXColorButton *fColor;
    QGroupBox *fPanel;
    QListWidget *fList;
    QPushButton *fNew, *fModify, *fDelete, *fClear;
};

class TGridForm : public QDialog {
    Q_OBJECT
public:
    TGridForm(QWidget *aOwner, TGridSettings &aSettings);
    QGroupBox *ShowBox() const { return fPanel; }
    QSpinBox *Units() const { return fUnits; }
    QSpinBox *Pixels() const { return fPixels; }
    void Ok();

private:
    TGridSettings &fSettings;
    TGridSettings fGuiSettings;
    QCheckBox *fSlanted;
    QSpinBox *fUnits, *fPixels;
    QRadioButton *fSolid, *fDots;
    shell::TSpTBXColorButton *fColor;
    QGroupBox *fPanel;
};

class TMetricsForm : public QDialog {
    Q_OBJECT
public:
    TMetricsForm(QWidget *aOwner, TMetricsSettings &aSettings);
    QGroupBox *ShowBox() const { return fPanel; }
    QListWidget *Lines() const { return fLines; }
    QRadioButton *Style(int aStyle) const { return fStyles[aStyle]; }
    void Ok();

private:
    TMetricsSettings &fSettings;
    TMetricsSettings fGUISettings;
    QCheckBox *fLock;
    QRadioButton *fStyles[3];
    shell::TSpTBXColorButton *fColor;
    QGroupBox *fPanel;
    QListWidget *fLines;
};

} // namespace vt
