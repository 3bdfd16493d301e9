// TAppSettings: the one settings object of the program: every user option of
// the editor as a public field, read and written directly on the main thread,
// kept in "settings.json" in the settings folder. The field table
// (ApplicationSettings.fields.cpp) names each field's key and type and is the
// file format: the fields in declaration order, then the two base fields.
//
// Loading converts member by member: a member of the wrong type or out of
// range keeps its field's value, unknown members are ignored, and a missing,
// empty or damaged file leaves the defaults; AfterLoad runs in every case.
// Saving writes the whole table through a temporary file, so an interrupted
// save leaves the previous file. Neither raises towards the caller.
#pragma once

#include "gui/shell/BaseApplicationSettings.h"
#include "gui/shell/RecentFiles.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace vt::shell {

// Each initializer is the factory default and also the fallback for a member that is missing or
// rejected on load. SaveToFile writes every row of the table, not only changed values, so after
// the first save the defaults of that moment are in the file, and changing an initializer here
// reaches only users whose file lacks the member. A new field is neither loaded nor saved until it
// has a row in the field table.
class TAppSettings : public TBaseAppSettings {
public:
    // Creates the recent-files object at once, so Recents can dereference it without a check, even
    // before anything is loaded.
    TAppSettings();
    ~TAppSettings() override;
    // Not copyable: the object is the sole owner of its recent files, and other code reaches it
    // through the pointer given to SetAppSettings.
    TAppSettings(const TAppSettings &) = delete;
    TAppSettings &operator=(const TAppSettings &) = delete;

    // The reference is valid as long as the settings object lives; loading changes the list in
    // place and does not replace it.
    TRecentFiles &Recents() { return *fRecents; }

    // "settings.json" in the settings folder.
    static QString FileName();

    // Does nothing yet: the place where a later release converts older files.
    void UpgradeToCurrentRelease() {}
    void LoadFromFile() { LoadFromFile(FileName()); }
    void LoadFromFile(const QString &aFileName);
    void SaveToFile() { SaveToFile(FileName()); }
    void SaveToFile(const QString &aFileName);

    // The file's bytes: a UTF-8 byte-order mark, then the indented JSON object
    // (Recents64B as it stands: saving runs BeforeSave first).
    QByteArray ToJson() const;
    // Applies the members of a file's bytes (without the byte-order mark).
    void ApplyJson(const QByteArray &aJson);

    // Gives four of the dialog folders a default when they are empty and unpacks Recents64B. It
    // may create folders on disk, and running it again leaves folders that are already set alone.
    void AfterLoad() override;
    // Refreshes Recents64B from the live list. Code that calls ToJson directly has to call this
    // first to get current recent files.
    void BeforeSave() override;

    // Start-up, interface and general
    QString Language;
    // Saved as the enumerator's ordinal, so reordering or inserting enumerators changes the
    // meaning of existing files. An ordinal outside the table's count keeps the default.
    TSupportedThemes ActiveTheme = fvtDefault;
    // Switches load only from JSON true or false. A 1 or a quoted "true" written by hand is
    // ignored and the default stays.
    bool OnStartupShowWelcome = true;
    bool OnStartupOpenFonts = true;
    QString FilesFromLastTime2;
    bool FontOpenFriendlyGlyphNames = true;
    bool FontEnableOpenContours = false;
    bool FontExportExcludeLegacy = true;
    bool FontExportExcludeUnusedGlyphs = true;
    bool FontExportCompressOTLF = false;
    bool FontExportForceNotdef = true;
    bool FontExportFlattenComponents = false;
    bool FontExportCalcOverlap = false;
    bool InstallFontsInFontsFolder = true;

    // Preview, font test and vector import
    bool PreviewWritingDirectionVertical = false;
    // Integers are checked only for being whole and fitting 32 bits. A stored 0 or -5 arrives here
    // unchanged, so code that needs a positive size has to check it itself.
    qint32 PreviewFontSize = 24;
    qint32 PreviewFeatures = 1;
    QString PreviewFeatureTags;
    qint32 FontTestID = 0;
    bool FontTestUnderline = false;
    bool FontTestStrikeThrough = false;
    bool FontTestRightToLeftReadingOrder = false;
    qint32 CodePointNotation = 1;
    // Any JSON number is accepted, with or without a fraction. An infinite or NaN value would be
    // written as null, which the next load ignores, so the default would return.
    double VectorImageEPSPixelsPerEm = 512.0;
    double VectorImageEPSOriginX = 100.0;
    double VectorImageEPSOriginY = 600.0;
    bool VectorImageEPSForceRepositioning = true;
    bool VectorImageEPSReset = false;

    // Glyph editor and overview view
    qint32 FreeDrawBrushWidth = 64;
    bool CustomNamingShowOutputContent = false;
    bool ShowRulers = true;
    bool ShowScrollbars = true;
    bool OverviewShowSample = true;
    // A default text applies only while the file has no such member. A stored empty string is a
    // valid value and replaces Arial.
    QString OverviewSampleFont = QStringLiteral("Arial");
    bool OverviewSmoothGlyphs = false;
    QString OverviewColCat;
    TWorkingPoint TransformWorkingPoint = wpCenter;
    bool TransformLockAspectRatio = true;
    // Colours kept as one text, not as TAlphaColor: loading takes any string, so whoever parses it
    // has to deal with malformed content.
    QString CustomColors;
    // A plain integer and not an enumeration, so loading does not compare it with the number of
    // pages. This also holds for the other page fields below.
    qint32 OptionsPage = 0;
    qint32 SettingsPage = 0;
    qint32 ExportSettingsPage = 0;
    qint32 InsertGlyphsPage = 0;
    qint32 InsertGlyphsCB1 = 1;
    qint32 InsertGlyphsCB2 = 1;
    bool InsertGlyphsRanges = false;
    bool NewFontIncludeOutlines = false;
    // An enumeration again: the table's count limits what is loaded, and anything else keeps
    // gctGlyphName.
    TGlyphCaptionType GlyphCaptionType = gctGlyphName;
    bool GlyphCaptionAuto = false;
    QString SampleFileName;
    qint32 PreviewSampleFontSize = 32;
    bool PreviewSampleUseKerning = true;
    bool PreviewSampleTextFlowRTL = false;
    // May hold quotes and line breaks: the JSON writer escapes them, so the text stays on one line
    // of the file and comes back unchanged.
    QString PreviewSampleText = QStringLiteral("The quick brown fox.");
    bool ShowConnectionsBetweenPoints = false;
    bool ShowFirstAndLastPointIndicators = false;
    bool FilledOutline = true;
    bool GlyphFillApplyAll = false;
    bool ForceLightGlyphBackground = false;

    // Folders of file dialogs
    QString OpenDialogInitialDir;
    // When empty after loading, AfterLoad points it at the Transform folder beside the program,
    // while the other folders it fills get the personal fonts folder.
    QString OpenDialogInitialDirTransform;
    // AfterLoad does not fill this one, so it can be empty after loading; the same goes for the
    // folders below except those for UVS and for saving a new font.
    QString OpenDialogInitialDirImportImage;
    QString OpenDialogInitialDirNamingField;
    QString OpenDialogInitialDirAutoKerning;
    QString OpenDialogInitialDirExtractFromTTC;
    QString OpenDialogInitialDirOpenTypeScripts;
    QString OpenDialogInitialDirUVS;
    QString OpenDialogInitialDirNew;
    // Filled by AfterLoad when empty. The filled path is then saved like one the user chose, so
    // later loads keep it even if the personal fonts folder has moved since.
    QString SaveDialogInitialDirNew;

    // Font properties, auto kerning, auto metrics and paste special
    bool PanoseValueHexadecimal = false;
    bool UnicodeRangesSort = false;
    bool CodePageRangesSort = false;
    QString AutoKerningImportFilename;
    qint32 AutoKerningWhiteSpace = 0;
    qint32 AutoKerningMinAbsKernValue = 0;
    bool AutoKerningExcludeLowerUpper = false;
    bool AutoKerningExcludeLowerLower = false;
    bool AutoKerningUseBaseMetrics = false;
    bool AutoKerningAllowForPositiveKerningValues = false;
    qint32 AutoKerningReplaceKerning = 0;
    qint32 AutoKerningReplacePercentage = 0;
    bool AutoKerningBreakGroups = false;
    bool AutoKerningHarmonizeValues = false;
    qint32 AutoKerningHarmonizeValue = 0;
    qint32 AutoMetricsOpticalFactor = 0;
    qint32 AutoMetricsOpticalFigures = 0;
    QString AutoMetricsOpticalPreview;
    qint32 AutoMetricsOptionIndex = 0;
    qint32 AutoMetricsWhiteSpaceBefore = 0;
    qint32 AutoMetricsWhiteSpaceAfter = 0;
    qint32 AutoMetricsFixedAW = 0;
    qint32 AutoMetricsFixedAH = 0;
    bool AutoMetricsExcludeEmptyGlyphs = false;
    bool AutoMetricsSetLSBAtX0 = false;
    // Held as an integer, so a number without a matching option is loaded as it is; code that maps
    // it to a choice needs a fallback.
    qint32 PasteSpecialDestination = 0;
    bool PasteSpecialGlyphName = false;
    bool PasteSpecialNoteTagExport = false;
    bool PasteSpecialGlyphOTType = false;
    bool PasteSpecialExpressions = false;
    bool PasteSpecialColorOutlines = false;
    bool PasteSpecialCodepoints = false;
    qint32 PasteSpecialCodepointsOption = 0;
    bool PasteSpecialAllLayers = false;
    bool PasteSpecialOutlineData = false;
    bool PasteSpecialOutlineDecompose = false;
    bool PasteSpecialMetrics = false;
    qint32 PasteSpecialMetricsOption = 0;
    bool PasteSpecialAnchors = false;
    bool PasteSpecialMask = false;

    // Themes, layers, image import and outline format
    qint32 ThemeIndex = 3;
    qint32 ThemeMode = 0;
    bool EditAcrossLayers = false;
    bool AlwaysCreateBackupCopy = false;
    qint32 ImportImageErode = 0;
    // Keeps fractions, unlike the integer fields around it: 1.5 is loaded here, while the same
    // value for ImportImageThreshold is rejected and leaves 192.
    double ImportImageResize = 1.0;
    qint32 ImportImageThreshold = 192;
    bool ImportImageInvertBitmap = false;
    double ImportImageMultiplier = 4.0;
    qint32 ImportImageGlyphPositionX = 0;
    qint32 ImportImageGlyphPositionY = 0;
    // Like the position type below, limited on load to the ordinals the table allows; this one
    // falls back to bpoLeftBottom.
    TBitmapPositionOrigin ImportImageBitmapPositionOrigin = bpoLeftBottom;
    TBitmapPositionType ImportImageBitmapPositionType = bptContours;
    qint32 ImportImageImportMode = 0;
    qint32 ImportImageSmoothFilter = 0;
    qint32 ExchangeOutlineFormat = 0;

    // Defaults for new fonts
    bool DefaultNamingCopyrightIncluded = false;
    bool DefaultNamingTrademarkIncluded = false;
    bool DefaultVendorIDIncluded = false;
    // Each switch and its text are separate members that load independently. This one can be true
    // while DefaultPersVendorText is still empty, so the text needs its own check.
    bool DefaultVendorIncluded = false;
    bool DefaultVendorURLIncluded = false;
    bool DefaultNamingLicenseAgreementIncluded = false;
    bool DefaultNamingLicenseAgreementLinkIncluded = false;
    bool DefaultNamingFontDesignerIncluded = false;
    bool DefaultNamingFontDesignerLinkIncluded = false;
    // Contains a character outside ASCII, as the trademark text does, so the compiler has to read
    // this header as UTF-8. In the settings file © becomes the two bytes C2 A9.
    QString DefaultNamingCopyrightText = QStringLiteral("Typeface © (your company). <year>. All Rights Reserved");
    QString DefaultNamingTrademarkText = QStringLiteral("<font family>® Trademark of (your company).");
    qint32 DefaultPersFontEmbeddingItemIndex = 1;
    // The two trailing spaces belong to the value: an OpenType vendor ID is a four-character tag
    // padded with spaces. Trimming the text would shorten it to two characters.
    QString DefaultPersVendorIDText = QStringLiteral("KV  ");
    QString DefaultPersVendorText;
    QString DefaultPersVendorURLText;
    QString DefaultNamingLicenseAgreementText;
    QString DefaultNamingLicenseAgreementLinkText;
    QString DefaultNamingFontDesignerText;
    QString DefaultNamingFontDesignerLinkText;

    // Problem detection, validation and warnings
    bool ShowIntersections = false;
    bool ShowWarningPoints = false;
    bool EnableGlyphProblemDetection = true;
    QString GlyphNamesHistorySearch;
    QString GlyphNamesHistoryReplace;
    bool GlyphNamesOptionsCS = true;
    bool GlyphNamesOptionsRE = false;
    qint32 ValidationMaxNumberOfPoints = 1000;
    qint32 ValidationMaxNumberOfContours = 100;
    qint32 ValidationMaxNumberOfCompositeGlyphMembers = 25;
    bool LocalExtremeCoordinatesDetection = true;
    bool DiagonalRedundantOnCurvePointsDetection = false;
    bool DiagonalRedundantOffCurvePointsDetection = false;
    // Fractions such as 0.8 have no exact binary form, but the JSON writer uses enough digits to
    // read back the same double, so repeated saving does not drift.
    double MaximumRedundantOnCurvePointsDistance = 0.8;
    double MaximumRedundantOffCurvePointsDistance = 0.2;
    bool TestDuplicateComponents = true;
    bool TestEmptyComponents = true;
    bool TestScaledComponents = true;
    bool TestIntersectingComponents = false;
    bool TestDuplicateContours = true;
    bool TestContoursWithOneOrTwoPoints = true;
    bool TestOffCurveExtremeCoordinates = false;
    bool TestRedundantPoints = false;
    bool TestDuplicateKnots = false;
    bool TestIntersectingCoordinates = false;
    bool TestContoursWithIncorrectDirection = true;
    bool TestSuspiciousPoints = true;
    bool TestIncompatibleLayers = true;
    bool TestUnbalancedComponents = false;
    bool TestFixDetectedProblems = false;
    bool TestSelectValidationIssues = true;
    bool WarnWhenOpening10OrMoreFonts = false;
    bool WarnBeforeAnchorDelete = true;
    bool WarnBeforeCloseOpenTypeDesigner = true;
    bool WarnImportSmallImage = true;
    qint32 CompleteCompositesAction = 1;
    QString AddCharactersSelectedFont;
    qint32 AddCharactersSelectedCharacter = 0;

    // OpenType designer, kerning views and code editor
    TAlphaColor KerningColorGridLines = 0xFFC0C0C0;
    TAlphaColor KerningColorBackground = 0xFFFFFFFF;
    // Opaque red, written to the file as -65536; 4294901760 entered by hand gives the same colour.
    TAlphaColor KerningColorBaseLine = 0xFFFF0000;
    TAlphaColor KerningColorAnchorCloud = 0xFF80B0F0;
    bool KerningShowGridLines = false;
    bool KerningShowBearingLines = true;
    bool KerningShowBaseLine = true;
    bool KerningShowAnchorCloud = false;
    TAlphaColor OTDGlyphFillColor = 0xFF000000;
    bool OTDFillGlyphOutlines = true;
    QString KerningFolderImport;
    QString KerningFolderExport;
    TAlphaColor BackgroundInitColor = 0xFF000000;
    double BackgroundInitScale = 1.0;
    bool LockToolbars = false;
    QString OTLFEditorSettings;
    double OverviewGridZoom = 1.0;
    qint32 OverviewFontZoom = 48;
    // Negative by default, so the sign must survive. Loading accepts it because the integer check
    // covers the whole signed 32-bit range.
    qint32 OverviewCategoryWidth = -250;
    qint32 OpenTypeDesignerTreeWidth = 320;
    // Starts at zero, so code that divides by it or scales with it has to treat zero separately.
    double OpenTypeDesignerZoomFactor = 0.0;
    QString OpenTypeDesignerPreviewScript;
    QString OpenTypeDesignerPreviewLanguage;
    QString OpenTypeDesignerPreviewSampleText;
    qint32 OpenTypeDesignerPreviewHeight = 150;
    qint32 OpenTypeDesignerPreviewSampleFontSize = 32;
    qint32 OpenTypeDesignerPairWidth = 145;
    qint32 OpenTypeDesignerSingleWidth = 145;
    qint32 OpenTypeDesignerMarkWidth = 240;
    qint32 OpenTypeDesignerSimpleWidth = 145;
    bool OpenTypeDesignerLayoutMode = true;
    qint32 OpenTypeCompilerType = 1;
    bool OpenTypeCompilerIgnoreUnknownGlyphs = true;
    qint32 OpenTypeProofingPreviewHeight = 120;
    qint32 OpenTypeProofingFontSize = 32;
    bool OpenTypeProofingSpecialFill = true;
    bool OpenTypeProofingCompact = true;
    bool OpenTypeProofingFilter = true;
    bool OpenTypeGeneratorIncludeAnchorBased = true;
    bool OpenTypeGeneratorIncludeCapitalSpacing = true;
    qint32 OpenTypeGeneratorCPSPKind = 0;
    double OpenTypeGeneratorCPSPPerc = 5.0;
    // The remaining switches of the feature generator.
    bool OpenTypeGeneratorIncludeCursive = true;
    bool OpenTypeGeneratorIncludeFractions = true;
    bool OpenTypeGeneratorIncludeFractionsAdv = false;
    bool OpenTypeGeneratorIncludeAltFractions = true;
    bool OpenTypeGeneratorIncludeLnum = true;
    bool OpenTypeGeneratorIncludeOnum = true;
    bool OpenTypeGeneratorIncludeTnum = true;
    bool OpenTypeGeneratorIncludePnum = true;
    bool OpenTypeGeneratorIncludeSinf = true;
    bool OpenTypeGeneratorIncludeZero = true;
    bool OpenTypeGeneratorIncludeLoclCommon = true;
    bool OpenTypeGeneratorIncludeLoclCustom = true;
    bool OpenTypeGeneratorIncludeAalt = true;
    bool OpenTypeGeneratorIncludeLiga = true;
    bool OpenTypeGeneratorIncludeHlig = true;
    bool OpenTypeGeneratorIncludeDlig = true;
    bool OpenTypeGeneratorIncludeSmallCapitals = true;
    bool OpenTypeGeneratorIncludePetiteCapitals = true;
    bool OpenTypeGeneratorIncludeSubs = true;
    bool OpenTypeGeneratorIncludeSups = true;
    bool OpenTypeGeneratorIncludeStylisticSets = true;
    bool OpenTypeGeneratorIncludeSalt = true;
    bool OpenTypeGeneratorIncludeCharacterVariants = true;
    bool OpenTypeGeneratorIncludeCase = true;
    bool OpenTypeGeneratorIncludeTitl = true;
    bool OpenTypeGeneratorIncludeSwsh = true;
    bool OpenTypeGeneratorIncludeOrnaments = true;
    bool OpenTypeGeneratorIncludeNalt = true;
    bool OpenTypeGeneratorIncludeOrdinals = true;
    bool OpenTypeGeneratorIncludeOrdinalsExt = true;
    bool OpenTypeGeneratorIncludeInit = true;
    bool OpenTypeGeneratorIncludeMedi = true;
    bool OpenTypeGeneratorIncludeFina = true;
    bool OpenTypeGeneratorIncludeIsol = true;

    // Installed fonts, external tools and the rest
    qint32 InstalledFontsPreviewHeight = -1;
    QString InstalledFontsPreviewText = QStringLiteral("The quick brown fox jumps...");
    bool InstalledFontsShowPreview = true;
    QString InstalledFontsColumns;
    qint32 PreviewTWFeaturesWidth = 200;
    // Location and title of each of the three slots are separate members. A file can supply one
    // without the other, so a slot may be half filled after loading.
    QString ExternalsLocation1;
    QString ExternalsTitle1;
    QString ExternalsLocation2;
    QString ExternalsTitle2;
    QString ExternalsLocation3;
    QString ExternalsTitle3;
    bool ShowToolbarStatus = true;
    // Has the same type as GlyphCaptionType but its own member in the file, so the two choices are
    // kept apart.
    TGlyphCaptionType SelectCompositeGlyphCaptionType = gctGlyphName;
    double SelectCompositeGridZoom = 1.0;
    qint32 SelectCompositeFontZoom = 32;
    qint32 GlyphOutlineFillMode = 0;
    qint32 GlyphFillAlpha = 26;
    TGlyphDrawMode GlyphDrawMode = gdmColorIfAvailable;
    qint32 OpenTypeDesignerSingleKind = 0;
    QString OpenTypeDesignerSingleFilter;
    qint32 OpenTypeDesignerPairKindFirst = 0;
    QString OpenTypeDesignerPairFilterFirst;
    qint32 OpenTypeDesignerPairKindSecond = 0;
    QString OpenTypeDesignerPairFilterSecond;
    bool OpenTypeDesignerCollapsedScripts = false;
    bool OpenTypeDesignerCollapsedFeatures = false;
    bool OpenTypeDesignerCollapsedLookups = false;
    bool OpenTypeDesignerCollapsedVariations = false;
    bool GroupManagerSorted = true;
    // Only the stored form of the recent files, as Base64 text. Between load and save the live
    // list is fRecents, and anything assigned here is overwritten by BeforeSave.
    QString Recents64B;

protected:
    // Created in the constructor and owned here. A failed load clears the list but keeps the
    // object, so references from Recents remain valid.
    std::unique_ptr<TRecentFiles> fRecents;

private:
    // Called by AfterLoad only when Recents64B holds text; with an empty text the current list is
    // left untouched.
    void LoadRecents();
};

// The process-wide settings object; none before the media module made it.
TAppSettings *AppSettings();
// Publishes the settings object (the media module owns it) to the shell and,
// through ExportSettingsAdapters, to the exporter; null withdraws it.
void SetAppSettings(TAppSettings *aSettings);

} // namespace vt::shell
