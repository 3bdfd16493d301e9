// TPasteSpecialForm ("Paste Special"): where pasted glyphs go and which parts
// of each glyph are pasted. Every choice is restored from and, after OK,
// stored in the application settings.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QCheckBox;
class QRadioButton;
class QWidget;

namespace vt {
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

class TPasteSpecialForm : public TKVBaseForm {
    Q_OBJECT
public:
    TPasteSpecialForm(QWidget *aOwner, shell::TAppSettings &aSettings);

    void Initialize();
    void Finalize();
    TPasteDestination GetPasteDestination() const;
    TGlyphPropertyFlags GetPasteGlyphOption() const;
    TMetricsPropertyFlags GetPasteMetricsOption() const;
    TCharacterPropertyFlag GetPasteCharacterOption() const;

    QRadioButton *rbDestSelected;
    QRadioButton *rbDestGlyphName;
    QCheckBox *cbAddNonMatching;
    QRadioButton *rbDestNewGlyphs;
    QCheckBox *cbIgnoreMatching;
    QCheckBox *cbGlyphName;
    QCheckBox *cbCodePoints;
    QWidget *pnlCodePoints;
    QRadioButton *rbCodePointsKeep;
    QRadioButton *rbCodePointsOverrule;
    QRadioButton *rbCodePointsAdd;
    QCheckBox *cbColorOutlines;
    QCheckBox *cbNoteTagExport;
    QCheckBox *cbGlyphOTType;
    QCheckBox *cbMask;
    QCheckBox *cbOutline;
    QCheckBox *cbOutlineDecompose;
    QCheckBox *cbMetrics;
    QWidget *pnlMetrics;
    QCheckBox *cbMetric[7]; // LSB, RSB, AW, TSB, BSB, AH, ORG
    QCheckBox *cbAnchors;
    QCheckBox *cbExpressions;
    QCheckBox *cbAllLayers;

private:
    void UpdateEnabling();

    shell::TAppSettings &fSettings;
};

} // namespace vt::dialogs
