// The items the page lists' painters draw: each painter asks the dialog for
// the model item behind a row. The dialog answers only while a lookup and a
// subtable are current and no lookup change is under way, when the subtable
// may be on its way out; otherwise the row is drawn empty.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"

namespace vt::otdesigner {

namespace {

template <class TSub>
const TSub *Current(const TAbstractFeatureSetLookupSub *aSub)
{
    return dynamic_cast<const TSub *>(aSub);
}

template <class TList>
auto Row(const TList &aList, int aRow) -> decltype(aList.Items(0))
{
    return aList.ValidIndex(aRow) ? aList.Items(aRow) : nullptr;
}

} // namespace

bool TOpenTypeDesignerForm::ProvidesItems() const
{
    return fActiveLookup && fActiveLookupSub && !fIsLookupChanging;
}

TGPOSPair *TOpenTypeDesignerForm::PairItem(int aRow, bool &aRightToLeft) const
{
    aRightToLeft = false;
    const auto *sub = ProvidesItems() ? Current<TGPOSPairLookupSub>(fActiveLookupSub) : nullptr;
    if (!sub)
        return nullptr;
    aRightToLeft = fActiveLookup->Flags() & 0x0001;
    return Row(sub->Items(), aRow);
}

TGlyphClass *TOpenTypeDesignerForm::SingleItemClass(int aRow) const
{
    const auto *sub = ProvidesItems() ? Current<TGPOSSingleLookupSub>(fActiveLookupSub) : nullptr;
    const TGPOSSingle *item = sub ? Row(sub->Items(), aRow) : nullptr;
    return item ? item->GlyphClass() : nullptr;
}

TGlyphClass *TOpenTypeDesignerForm::MarkItemClass(bool aFirst, int aRow) const
{
    const auto *sub = ProvidesItems() ? Current<TGPOSXXXLookupSub>(fActiveLookupSub) : nullptr;
    if (!sub)
        return nullptr;
    return Row(aFirst ? sub->Base() : sub->Mark(), aRow);
}

TGSUBSimpleItem *TOpenTypeDesignerForm::SubstitutionItem(int aRow, bool &aRightToLeft) const
{
    aRightToLeft = false;
    const auto *sub = ProvidesItems() ? Current<TAbstractGSUBSimpleLookupSub>(fActiveLookupSub) : nullptr;
    if (!sub)
        return nullptr;
    aRightToLeft = fActiveLookup->Flags() & 0x0001;
    return Row(sub->Items(), aRow);
}

} // namespace vt::otdesigner
