// TKerningNewPairForm ("New Pair Adjustment", "New Substitution"): picks the
// two sides of a new kerning pair or simple substitution, each a class or a
// glyph, and refuses a selection the subtable already holds. It changes
// nothing in the feature set: the caller makes the entry from the result.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vt {

class TAbstractFeatureSetLookupSub;
class TFontContainer;
class TGlyphClass;
class TOpenTypeFeatureSet;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TActiveGPOSPairData;
class TKernListBoxItem;
class TKerningPickColumn;

enum TTextDirection { tdLeftToRight, tdRightToLeft };

class TKerningNewPairForm : public TKVBaseForm {
    Q_OBJECT
public:
    TKerningNewPairForm(QWidget *aOwner, TFontContainer &aFontContainer, TOpenTypeFeatureSet &aFeatureSet,
                        TAbstractFeatureSetLookupSub *aSub, shell::TAppSettings &aSettings);
    ~TKerningNewPairForm() override;

    TActiveGPOSPairData *ActiveGPOSPair = nullptr;
    TTextDirection TextDirection = tdLeftToRight;

    void Initialize();
    // Keeps the columns' kinds and filters for the next use.
    void Finalize();
    TKernListBoxItem *GetLeftSelected() const;
    TKernListBoxItem *GetRightSelected() const;
    void PrepareScreenshot();
    // The first and second item: right to left the right column is the first.
    TKernListBoxItem *FirstItem() const;
    TKernListBoxItem *SecondItem() const;

private:
    bool IsSubstitution() const;
    void UpdateHeadings();
    void Validate();
    bool SelectionExists() const;

    TFontContainer &fFontContainer;
    TOpenTypeFeatureSet &fFeatureSet;
    TAbstractFeatureSetLookupSub *fSub;
    shell::TAppSettings &fSettings;
    std::unique_ptr<TGlyphClass> fTempGroup;
    TKerningPickColumn *fLeft = nullptr;
    TKerningPickColumn *fRight = nullptr;
    QLabel *lbLeftGlyph = nullptr;
    QLabel *lbRightGlyph = nullptr;
    QLineEdit *edLeftGlyph = nullptr;
    QLineEdit *edRightGlyph = nullptr;
    QLabel *lblInformation = nullptr;
    QPushButton *btnOK = nullptr;
    bool fInitializing = false;
};

} // namespace otdesigner
} // namespace vt
