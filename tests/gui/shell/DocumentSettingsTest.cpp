// The subset of the settings a document's controller reads, taken from the
// settings object.
#include "gui/shell/DocumentSettings.h"

#include <gtest/gtest.h>

using namespace vt;

TEST(DocumentSettings, EveryFieldComesFromTheSettingsObject)
{
    shell::TAppSettings settings;
    settings.EditAcrossLayers = true;
    settings.LocalExtremeCoordinatesDetection = false;
    settings.DiagonalRedundantOnCurvePointsDetection = true;
    settings.DiagonalRedundantOffCurvePointsDetection = true;
    // The two distances differ, so a mix-up of the off-curve and on-curve fields fails. Quarters
    // are exact in binary, which lets EXPECT_EQ compare them without a tolerance.
    settings.MaximumRedundantOffCurvePointsDistance = 0.25;
    settings.MaximumRedundantOnCurvePointsDistance = 0.75;
    settings.VectorImageEPSPixelsPerEm = 1000;
    settings.VectorImageEPSOriginX = 10;
    settings.VectorImageEPSOriginY = 20;
    settings.VectorImageEPSForceRepositioning = false;
    settings.VectorImageEPSReset = true;
    // The two sides use different units: a factor here, a percentage in the document. 1.5 has to
    // arrive as 150.
    settings.ImportImageResize = 1.5;
    settings.ImportImageErode = -2;
    settings.ImportImageThreshold = 100;
    settings.ImportImageSmoothFilter = 3;
    settings.ImportImageImportMode = 1;
    settings.ImportImageInvertBitmap = true;
    settings.ImportImageMultiplier = 2.5;
    // Different sizes and opposite signs reveal both swapped coordinates and a lost sign.
    settings.ImportImageGlyphPositionX = 7;
    settings.ImportImageGlyphPositionY = -8;
    settings.ImportImageBitmapPositionOrigin = bpoMidMid;
    settings.ImportImageBitmapPositionType = bptImage;
    settings.OpenDialogInitialDirImportImage = "/images";
    settings.WarnBeforeAnchorDelete = false;
    settings.FilledOutline = false;
    settings.GlyphDrawMode = gdmColorSVG;
    settings.GlyphOutlineFillMode = 1;
    settings.FontOpenFriendlyGlyphNames = false;
    settings.ExchangeOutlineFormat = 3;
    settings.FontTestID = 41;
    settings.AutoMetricsOpticalFactor = 55;
    settings.AutoMetricsOpticalFigures = 2;
    settings.DefaultPersFontEmbeddingItemIndex = 3;
    settings.DefaultNamingCopyrightIncluded = true;
    // The six naming texts all differ, so the list comparison below notices two that changed
    // places.
    settings.DefaultNamingCopyrightText = "c";
    settings.DefaultNamingTrademarkIncluded = true;
    settings.DefaultNamingTrademarkText = "t";
    settings.DefaultNamingFontDesignerIncluded = true;
    settings.DefaultNamingFontDesignerText = "d";
    settings.DefaultNamingFontDesignerLinkIncluded = true;
    settings.DefaultNamingFontDesignerLinkText = "dl";
    settings.DefaultNamingLicenseAgreementIncluded = true;
    settings.DefaultNamingLicenseAgreementText = "l";
    settings.DefaultNamingLicenseAgreementLinkIncluded = true;
    settings.DefaultNamingLicenseAgreementLinkText = "ll";
    settings.DefaultVendorIDIncluded = true;
    settings.DefaultPersVendorIDText = "VID";
    settings.DefaultVendorIncluded = true;
    settings.DefaultPersVendorText = "v";
    settings.DefaultVendorURLIncluded = true;
    settings.DefaultPersVendorURLText = "vl";

    // Two types share the name TAppSettings: the shell's one is the source, the one directly in vt
    // is what the document reads. Keep the qualifiers, since they tell the two apart.
    const vt::TAppSettings d = shell::DocumentSettings(settings);
    EXPECT_TRUE(d.EditAcrossLayers);
    EXPECT_FALSE(d.LocalExtremeCoordinatesDetection);
    EXPECT_TRUE(d.DiagonalRedundantOnCurvePointsDetection);
    EXPECT_TRUE(d.DiagonalRedundantOffCurvePointsDetection);
    EXPECT_EQ(d.MaximumRedundantOffCurvePointsDistance, 0.25);
    EXPECT_EQ(d.MaximumRedundantOnCurvePointsDistance, 0.75);
    EXPECT_EQ(d.VectorImageEPSPixelsPerEm, 1000);
    EXPECT_EQ(d.VectorImageEPSOriginX, 10);
    EXPECT_EQ(d.VectorImageEPSOriginY, 20);
    EXPECT_FALSE(d.VectorImageEPSForceRepositioning);
    EXPECT_TRUE(d.VectorImageEPSReset);
    EXPECT_EQ(d.ImportImageResize, 150);
    EXPECT_EQ(d.ImportImageErode, -2);
    EXPECT_EQ(d.ImportImageThreshold, 100);
    EXPECT_EQ(d.ImportImageSmoothFilter, 3);
    EXPECT_EQ(d.ImportImageImportMode, 1);
    EXPECT_TRUE(d.ImportImageInvertBitmap);
    EXPECT_EQ(d.ImportImageMultiplier, 2.5);
    EXPECT_EQ(d.ImportImageGlyphPositionX, 7);
    EXPECT_EQ(d.ImportImageGlyphPositionY, -8);
    // The document's side holds the two bitmap position choices and GlyphDrawMode as plain
    // integers, hence the casts of the enum values.
    EXPECT_EQ(d.ImportImageBitmapPositionOrigin, int(bpoMidMid));
    EXPECT_EQ(d.ImportImageBitmapPositionType, int(bptImage));
    EXPECT_EQ(d.OpenDialogInitialDirImportImage, "/images");
    EXPECT_FALSE(d.WarnBeforeAnchorDelete);
    EXPECT_FALSE(d.FilledOutline);
    EXPECT_EQ(d.GlyphDrawMode, int(gdmColorSVG));
    EXPECT_EQ(d.GlyphOutlineFillMode, 1);
    EXPECT_FALSE(d.FontOpenFriendlyGlyphNames);
    EXPECT_EQ(d.ExchangeOutlineFormat, 3);
    EXPECT_EQ(d.FontTestID, 41);
    EXPECT_EQ(d.AutoMetricsOpticalFactor, 55);
    // This field changes its type on the way: the number 2 becomes the text "2".
    EXPECT_EQ(d.AutoMetricsOpticalFigures, "2");
    EXPECT_EQ(d.DefaultPersFontEmbeddingItemIndex, 3);
    EXPECT_TRUE(d.DefaultNamingCopyrightIncluded && d.DefaultNamingTrademarkIncluded &&
                d.DefaultNamingFontDesignerIncluded && d.DefaultNamingFontDesignerLinkIncluded &&
                d.DefaultNamingLicenseAgreementIncluded && d.DefaultNamingLicenseAgreementLinkIncluded);
    EXPECT_EQ(QStringList({d.DefaultNamingCopyrightText, d.DefaultNamingTrademarkText, d.DefaultNamingFontDesignerText,
                           d.DefaultNamingFontDesignerLinkText, d.DefaultNamingLicenseAgreementText,
                           d.DefaultNamingLicenseAgreementLinkText}),
              QStringList({"c", "t", "d", "dl", "l", "ll"}));
    EXPECT_TRUE(d.DefaultVendorIDIncluded && d.DefaultVendorIncluded && d.DefaultVendorURLIncluded);
    EXPECT_EQ(QStringList({d.DefaultPersVendorIDText, d.DefaultPersVendorText, d.DefaultPersVendorURLText}),
              QStringList({"VID", "v", "vl"}));
}

// A default-constructed source goes through the same conversion, which pins the defaults a
// document starts with. Changing one of these defaults in the settings object has to be matched
// here.
TEST(DocumentSettings, DefaultsOfTheSettingsObjectReachTheDocument)
{
    const shell::TAppSettings settings;
    const vt::TAppSettings d = shell::DocumentSettings(settings);
    // The resize is converted for the default too: 100 percent stands for a factor of 1.
    EXPECT_EQ(d.ImportImageResize, 100);
    EXPECT_EQ(d.ImportImageThreshold, 192);
    EXPECT_EQ(d.ImportImageMultiplier, 4.0);
    EXPECT_EQ(d.ImportImageBitmapPositionOrigin, int(bpoLeftBottom));
    // 0.8 has no exact binary form, so this equality holds only while the value stays a double all
    // the way; a float in between would break it.
    EXPECT_EQ(d.MaximumRedundantOnCurvePointsDistance, 0.8);
    EXPECT_TRUE(d.FilledOutline);
    EXPECT_TRUE(d.FontOpenFriendlyGlyphNames);
    EXPECT_EQ(d.DefaultPersFontEmbeddingItemIndex, 1);
    // Compared with the source instead of a literal, so the wording of the default text may change
    // without touching the test.
    EXPECT_EQ(d.DefaultNamingTrademarkText, settings.DefaultNamingTrademarkText);
}
