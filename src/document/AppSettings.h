// TAppSettings: the application settings the document layer reads and writes
// back. The GUI keeps them in its settings store and hands them to each
// document through its TDocumentUI; tests and the developer tool use the
// defaults below or set fields directly. Grouped by the code that reads them.
#pragma once

#include <QString>

namespace vt {

struct TAppSettings {
    // The executor and the outline actions.
    bool EditAcrossLayers = false;
    bool LocalExtremeCoordinatesDetection = true;
    bool DiagonalRedundantOnCurvePointsDetection = false;
    bool DiagonalRedundantOffCurvePointsDetection = false;
    double MaximumRedundantOffCurvePointsDistance = 0;
    double MaximumRedundantOnCurvePointsDistance = 0;

    // Placement of imported vector artwork; the placement writes the last
    // four back.
    double VectorImageEPSPixelsPerEm = 512;
    double VectorImageEPSOriginX = 100;
    double VectorImageEPSOriginY = 600;
    bool VectorImageEPSForceRepositioning = false;
    bool VectorImageEPSReset = false;

    // Tracing of raster images when no dialog is shown.
    int ImportImageResize = 100;
    int ImportImageErode = 0;
    int ImportImageThreshold = 128;
    int ImportImageSmoothFilter = 0;
    int ImportImageImportMode = 0;
    bool ImportImageInvertBitmap = false;
    double ImportImageMultiplier = 1;
    int ImportImageGlyphPositionX = 0;
    int ImportImageGlyphPositionY = 0;
    int ImportImageBitmapPositionOrigin = 0;
    int ImportImageBitmapPositionType = 0;
    QString OpenDialogInitialDirImportImage;

    // Commands of the controller.
    bool WarnBeforeAnchorDelete = true;
    bool FilledOutline = false;
    int GlyphDrawMode = 0;
    int GlyphOutlineFillMode = 0;

    // Loading, saving and testing.
    bool FontOpenFriendlyGlyphNames = false;
    int ExchangeOutlineFormat = 0;
    int FontTestID = 0;
    double AutoMetricsOpticalFactor = 0;
    QString AutoMetricsOpticalFigures;
    int DefaultPersFontEmbeddingItemIndex = 0;
    // The names a new project takes, each when its flag is on; "<font
    // family>" and "<year>" in the texts are replaced.
    bool DefaultNamingCopyrightIncluded = false;
    QString DefaultNamingCopyrightText;
    bool DefaultNamingTrademarkIncluded = false;
    QString DefaultNamingTrademarkText;
    bool DefaultNamingFontDesignerIncluded = false;
    QString DefaultNamingFontDesignerText;
    bool DefaultNamingFontDesignerLinkIncluded = false;
    QString DefaultNamingFontDesignerLinkText;
    bool DefaultNamingLicenseAgreementIncluded = false;
    QString DefaultNamingLicenseAgreementText;
    bool DefaultNamingLicenseAgreementLinkIncluded = false;
    QString DefaultNamingLicenseAgreementLinkText;
    // The vendor of a new font: its four-letter ID (blank when not included),
    // name and web address, each when its flag is on; taken as they stand.
    bool DefaultVendorIDIncluded = false;
    QString DefaultPersVendorIDText;
    bool DefaultVendorIncluded = false;
    QString DefaultPersVendorText;
    bool DefaultVendorURLIncluded = false;
    QString DefaultPersVendorURLText;

    // Where an import error question sends the user; empty hides the offer.
    QString SupportForumAddress;
};

} // namespace vt
