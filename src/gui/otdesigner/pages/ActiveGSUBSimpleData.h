// TActiveGSUBSimpleData: the editing state of the simple substitution page
// (single, multiple, alternate and ligature substitution). It holds the
// current item of the bound subtable, the input and output glyphs shown,
// and for a single substitution the item's glyph-to-glyph entries.
#pragma once

#include "gui/otdesigner/pages/ActiveStates.h"
#include "layout/GSUBSimple.h"

namespace vt {

class TFontContainer;
class TGlyphContainer;

namespace otdesigner {

class TActiveGSUBSimpleData : public TActiveDataOf<TAbstractGSUBSimpleLookupSub> {
public:
    TActiveGSUBSimpleData(TBaseLayer *aLayer, TFontContainer &aFontContainer);
    ~TActiveGSUBSimpleData() override;

    void Init() override;
    void SetFlags(quint16 aFlags) override;
    QString SelectionToPreviewText() const override;
    void SelectionDelete() override;

    // The bound lookup's kind: 11 single, 12 multiple, 13 alternate, 14
    // ligature (0 without a lookup).
    int Kind() const;
    bool RightToLeft() const { return Flags() & 0x0001; }
    TGSUBSimpleItem *SelectedItem() const { return fSelectedItem; }
    void SetSelectedItem(TGSUBSimpleItem *aItem);
    TGlyphContainer *GlyphInput() const { return fGlyphInput; }
    TGlyphContainer *GlyphOutput() const { return fGlyphOutput; }
    void SetGlyphInput(TGlyphContainer *aGlyph);
    void SetGlyphOutput(TGlyphContainer *aGlyph);
    // The selected single substitution's glyph-to-glyph entries: with one
    // output glyph every input glyph maps to it, otherwise glyph k to glyph k.
    const TFlatItemList &SingleSubsList();
    // The primary glyph of a class; none for an empty one.
    TGlyphContainer *PrimaryGlyph(const TGlyphClass *aClass) const;

    // Takes the item into the subtable and selects it.
    void AddItem(std::unique_ptr<TGSUBSimpleItem> aItem);
    void DeleteSelectedItem();
    void InputChanged();
    void OutputChanged();
    void ForceRebuildSelectedItem();

private:
    TFontContainer &fFontContainer;
    bool fValidSingleSubsList = false;
    TFlatItemList fSingleSubsList;
    TGSUBSimpleItem *fSelectedItem = nullptr;
    TGlyphContainer *fGlyphInput = nullptr;
    TGlyphContainer *fGlyphOutput = nullptr;
};

} // namespace otdesigner
} // namespace vt
