/*
 * Translates the shell's application settings into the separate settings type that documents read.
 * Most fields go across under the same name, while a few change form on the way: a factor becomes
 * a percentage, enumerations become integers and an index becomes text. The forum address is the
 * one value that does not come from the settings object. The copy runs one way, so a later change
 * in the settings reaches a document only through another call.
 */
#include "gui/shell/DocumentSettings.h"

#include "framework/weblinks.h"

#include <QtMath>

namespace vt::shell {

// The two types share a name: the unqualified one is the shell's, the qualified one the
// document's. Their units differ for the image resize, where a factor of 0.5 arrives as 50 and
// 0.333 as 33, so a value taken back the other way would have to be divided by 100.
vt::TAppSettings DocumentSettings(const TAppSettings &aSettings)
{
    // A field that is not assigned below keeps what a new object starts with, so a setting added
    // to the document's type must be added here too or the user's choice will not arrive.
    vt::TAppSettings result;
    result.EditAcrossLayers = aSettings.EditAcrossLayers;
    result.LocalExtremeCoordinatesDetection = aSettings.LocalExtremeCoordinatesDetection;
    result.DiagonalRedundantOnCurvePointsDetection = aSettings.DiagonalRedundantOnCurvePointsDetection;
    result.DiagonalRedundantOffCurvePointsDetection = aSettings.DiagonalRedundantOffCurvePointsDetection;
    result.MaximumRedundantOffCurvePointsDistance = aSettings.MaximumRedundantOffCurvePointsDistance;
    result.MaximumRedundantOnCurvePointsDistance = aSettings.MaximumRedundantOnCurvePointsDistance;

    result.VectorImageEPSPixelsPerEm = aSettings.VectorImageEPSPixelsPerEm;
    result.VectorImageEPSOriginX = aSettings.VectorImageEPSOriginX;
    result.VectorImageEPSOriginY = aSettings.VectorImageEPSOriginY;
    result.VectorImageEPSForceRepositioning = aSettings.VectorImageEPSForceRepositioning;
    result.VectorImageEPSReset = aSettings.VectorImageEPSReset;

    // The settings keep the tracing's resize as a factor, the tracer takes a
    // percentage.
    result.ImportImageResize = qRound(aSettings.ImportImageResize * 100);
    result.ImportImageErode = aSettings.ImportImageErode;
    result.ImportImageThreshold = aSettings.ImportImageThreshold;
    result.ImportImageSmoothFilter = aSettings.ImportImageSmoothFilter;
    result.ImportImageImportMode = aSettings.ImportImageImportMode;
    result.ImportImageInvertBitmap = aSettings.ImportImageInvertBitmap;
    result.ImportImageMultiplier = aSettings.ImportImageMultiplier;
    result.ImportImageGlyphPositionX = aSettings.ImportImageGlyphPositionX;
    result.ImportImageGlyphPositionY = aSettings.ImportImageGlyphPositionY;
    // The document's type holds these choices as plain integers. The numeric values of the
    // enumerators therefore matter, and reordering them changes what a document reads.
    result.ImportImageBitmapPositionOrigin = int(aSettings.ImportImageBitmapPositionOrigin);
    result.ImportImageBitmapPositionType = int(aSettings.ImportImageBitmapPositionType);
    result.OpenDialogInitialDirImportImage = aSettings.OpenDialogInitialDirImportImage;
    // An image the importer could not read sends the user to the forum.
    result.SupportForumAddress = WebPageAddress(wpForum, false);

    result.WarnBeforeAnchorDelete = aSettings.WarnBeforeAnchorDelete;
    result.FilledOutline = aSettings.FilledOutline;
    // Passed as a number like the bitmap position choices above, so the same care applies to its
    // enumerators.
    result.GlyphDrawMode = int(aSettings.GlyphDrawMode);
    result.GlyphOutlineFillMode = aSettings.GlyphOutlineFillMode;

    result.FontOpenFriendlyGlyphNames = aSettings.FontOpenFriendlyGlyphNames;
    result.ExchangeOutlineFormat = aSettings.ExchangeOutlineFormat;
    result.FontTestID = aSettings.FontTestID;
    result.AutoMetricsOpticalFactor = aSettings.AutoMetricsOpticalFactor;
    // The figures option is the index of the dialog's choice.
    result.AutoMetricsOpticalFigures = QString::number(aSettings.AutoMetricsOpticalFigures);
    result.DefaultPersFontEmbeddingItemIndex = aSettings.DefaultPersFontEmbeddingItemIndex;
    // From here on the values come in pairs, a flag and its text. The text is copied even when its
    // flag is off, so a filled text does not by itself mean that it is wanted.
    result.DefaultNamingCopyrightIncluded = aSettings.DefaultNamingCopyrightIncluded;
    result.DefaultNamingCopyrightText = aSettings.DefaultNamingCopyrightText;
    result.DefaultNamingTrademarkIncluded = aSettings.DefaultNamingTrademarkIncluded;
    result.DefaultNamingTrademarkText = aSettings.DefaultNamingTrademarkText;
    result.DefaultNamingFontDesignerIncluded = aSettings.DefaultNamingFontDesignerIncluded;
    result.DefaultNamingFontDesignerText = aSettings.DefaultNamingFontDesignerText;
    result.DefaultNamingFontDesignerLinkIncluded = aSettings.DefaultNamingFontDesignerLinkIncluded;
    result.DefaultNamingFontDesignerLinkText = aSettings.DefaultNamingFontDesignerLinkText;
    result.DefaultNamingLicenseAgreementIncluded = aSettings.DefaultNamingLicenseAgreementIncluded;
    result.DefaultNamingLicenseAgreementText = aSettings.DefaultNamingLicenseAgreementText;
    result.DefaultNamingLicenseAgreementLinkIncluded = aSettings.DefaultNamingLicenseAgreementLinkIncluded;
    result.DefaultNamingLicenseAgreementLinkText = aSettings.DefaultNamingLicenseAgreementLinkText;
    // In the vendor pairs the flag and the text follow different name patterns, so match them by
    // their endings when adding or changing one.
    result.DefaultVendorIDIncluded = aSettings.DefaultVendorIDIncluded;
    result.DefaultPersVendorIDText = aSettings.DefaultPersVendorIDText;
    result.DefaultVendorIncluded = aSettings.DefaultVendorIncluded;
    result.DefaultPersVendorText = aSettings.DefaultPersVendorText;
    result.DefaultVendorURLIncluded = aSettings.DefaultVendorURLIncluded;
    result.DefaultPersVendorURLText = aSettings.DefaultPersVendorURLText;
    return result;
}

} // namespace vt::shell
