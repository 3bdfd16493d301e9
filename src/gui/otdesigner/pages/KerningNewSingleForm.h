// TKerningNewSingleForm ("New Single Adjustment", "Select Glyph or Class"):
// picks one class or glyph for a new single adjustment, a mark attachment
// mark or base, or any list that asks for a class; OK refuses what the
// given subtable already holds. It changes nothing in the feature set.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/otdesigner/pages/KernListBoxView.h"

#include <memory>

class QPushButton;

namespace vt {

class TDocumentUI;
class TGPOSSingleLookupSub;
class TGPOSXXXLookupSub;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TKerningPickColumn;

enum TKerningNewSingleFormStyle { knsfSingleEntry, knsfItemSelect };

class TKerningNewSingleForm : public TKVBaseForm {
    Q_OBJECT
public:
    TKerningNewSingleForm(QWidget *aOwner, TFontContainer &aFontContainer, TOpenTypeFeatureSet &aFeatureSet,
                          shell::TAppSettings &aSettings, TDocumentUI &aUI);
    ~TKerningNewSingleForm() override;

    // The subtable whose items OK refuses to repeat; at most one is set.
    TGPOSSingleLookupSub *fSubSingle = nullptr;
    TGPOSXXXLookupSub *fSubMark = nullptr;
    TGPOSXXXLookupSub *fSubBase = nullptr;

    void SetGlyphType(TFilterGlyphType aGlyphType);
    void Initialize(TKerningNewSingleFormStyle aStyle, bool aAllowMulti, bool aAllowClass0);
    void SetSelected(const TGlyphClass *aItem);
    void Finalize();
    TKernListBoxItem *GetSelected() const;
    void PrepareScreenshot() {}

public slots:
    void accept() override;

private:
    // The refusal of the selection, empty when it may be taken.
    QString Refusal() const;

    TOpenTypeFeatureSet &fFeatureSet;
    shell::TAppSettings &fSettings;
    TDocumentUI &fUI;
    std::unique_ptr<TGlyphClass> fTempGroup;
    TKerningPickColumn *fColumn = nullptr;
    TKerningNewSingleFormStyle fStyle = knsfSingleEntry;
    bool fAllowClass0 = false;
};

} // namespace otdesigner
} // namespace vt
