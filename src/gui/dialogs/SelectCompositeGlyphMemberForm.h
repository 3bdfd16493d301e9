// TSelectCompositeGlyphMemberForm: the program's glyph picker, a resizable
// grid of the font's glyphs (less those it must not offer, such as the glyphs
// that use the composite being built) with filters by name, tag and anchor
// class. The style decides the caption and whether one or several glyphs may
// be chosen; OK needs at least one chosen glyph.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vt {
class TGlyphListView;
namespace shell {
class TAppSettings;
}
} // namespace vt

namespace vt::dialogs {

// The caption of a picker style.
QString GlyphMemberFormCaption(TGlyphMemberFormStyle aStyle);
// The help context of the picker's Help for each style.
int GlyphMemberFormHelpContext(TGlyphMemberFormStyle aStyle);

class TSelectCompositeGlyphMemberForm : public TKVBaseForm {
    Q_OBJECT
public:
    TSelectCompositeGlyphMemberForm(QWidget *aOwner, TFontContainer &aFont, const TGlyphMemberRequest &aRequest,
                                    shell::TAppSettings &aSettings);
    ~TSelectCompositeGlyphMemberForm() override;

    void Initialize();
    void Finalize() {}
    void GetMultiGlyphSelection(QList<int> &aGlyphs) const;
    // The glyphs the grid shows, in its order.
    QList<int> OfferedGlyphs() const;
    void FillGrid();
    // The caption menu's choice: gctGlyphName, gctGlyphIndex or gctCodePoint.
    void SetCaptionType(TGlyphCaptionType aType);

    TGlyphListView *fGlyphListView;
    QLineEdit *cbPostscriptName;
    QComboBox *cbTags;
    QComboBox *cbAnchors;
    QPushButton *btnOk;

private:
    void UpdateOk();
    void ApplySettings();

    TFontContainer &fFontContainer;
    TGlyphMemberRequest fRequest;
    shell::TAppSettings &fSettings;
};

} // namespace vt::dialogs
