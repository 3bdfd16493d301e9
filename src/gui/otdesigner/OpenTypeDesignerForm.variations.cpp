// The designer's feature variation and feature parameter pages. The
// variation page is shown for the variation chosen in the tree; after every
// edit the references are recounted and the tree and the preview show the
// copy as it now is.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/CharacterVariantPage.h"
#include "gui/otdesigner/OpticalSizePage.h"
#include "gui/otdesigner/StylisticSetPage.h"
#include "gui/otdesigner/VariationPage.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QStackedWidget>

namespace vt::otdesigner {

QWidget *TOpenTypeDesignerForm::CreateVariationPage()
{
    fVariationPage = new TVariationPage(fFeatureSet, fFontContainer.VariationAxes());
    fVariationPage->OnChanged = [this] {
        fFeatureSet.UpdateReferenceCounters();
        fTree->RefreshTexts();
        ForceRepaintEditingStates(true);
    };
    return fVariationPage;
}

QWidget *TOpenTypeDesignerForm::CreateOpticalSizePage()
{
    fOpticalSizePage = new TOpticalSizePage(fFeatureSet.FeatureParams().OpticalSize);
    return fOpticalSizePage;
}

QWidget *TOpenTypeDesignerForm::CreateStylisticSetPage()
{
    fStylisticSetPage = new TStylisticSetPage(fFeatureSet.FeatureParams().StylisticSets, fFeatureSet.Features());
    return fStylisticSetPage;
}

QWidget *TOpenTypeDesignerForm::CreateCharacterVariantPage()
{
    // Variants are offered only for characters the font maps.
    fCharacterVariantPage = new TCharacterVariantPage(
        fFeatureSet.FeatureParams().CharacterVariants, fFeatureSet.Features(),
        [this](int aCodePoint) { return fFontContainer.GlyphIndexByCodepoint(aCodePoint) >= 0; });
    return fCharacterVariantPage;
}

void TOpenTypeDesignerForm::VariationChanged(TOpenTypeFeatureVariation *aVariation)
{
    // The tree tells of a new feature before it tells that the variation
    // is gone: only the variation page gives way to the design page.
    if (!aVariation) {
        if (pcMain->currentIndex() == mpVariations)
            pcMain->setCurrentIndex(mpDesign);
        return;
    }
    fVariationPage->SetVariation(aVariation);
    pcMain->setCurrentIndex(mpVariations);
}

} // namespace vt::otdesigner
