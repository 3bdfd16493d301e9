// "cmd --setting NAME=VALUE": one field of the settings the document layer
// reads, set by its name before the command runs.
#include "CmdSettings.h"

#include "VtCommand.h"

#include <utility>
#include <variant>

namespace vt::tool {

namespace {

using S = TAppSettings;
using TSettingField = std::variant<bool S::*, int S::*, double S::*, QString S::*>;

// Pairs each accepted name with a pointer to the member it sets. The variant alternative follows
// from the member's declared type, so the type is not repeated here and a field that is not bool,
// int, double or QString does not compile. To make another field settable, add its row;
// ApplySetting needs no change unless the type is new.
const QList<std::pair<const char *, TSettingField>> &settingFields()
{
    static const QList<std::pair<const char *, TSettingField>> fields = {
        {"EditAcrossLayers", &S::EditAcrossLayers},
        {"LocalExtremeCoordinatesDetection", &S::LocalExtremeCoordinatesDetection},
        {"DiagonalRedundantOnCurvePointsDetection", &S::DiagonalRedundantOnCurvePointsDetection},
        {"DiagonalRedundantOffCurvePointsDetection", &S::DiagonalRedundantOffCurvePointsDetection},
        {"MaximumRedundantOffCurvePointsDistance", &S::MaximumRedundantOffCurvePointsDistance},
        {"MaximumRedundantOnCurvePointsDistance", &S::MaximumRedundantOnCurvePointsDistance},
        {"VectorImageEPSPixelsPerEm", &S::VectorImageEPSPixelsPerEm},
        {"VectorImageEPSOriginX", &S::VectorImageEPSOriginX},
        {"VectorImageEPSOriginY", &S::VectorImageEPSOriginY},
        {"VectorImageEPSForceRepositioning", &S::VectorImageEPSForceRepositioning},
        {"VectorImageEPSReset", &S::VectorImageEPSReset},
        {"ImportImageResize", &S::ImportImageResize},
        {"ImportImageErode", &S::ImportImageErode},
        {"ImportImageThreshold", &S::ImportImageThreshold},
        {"ImportImageSmoothFilter", &S::ImportImageSmoothFilter},
        {"ImportImageImportMode", &S::ImportImageImportMode},
        {"ImportImageInvertBitmap", &S::ImportImageInvertBitmap},
        {"ImportImageMultiplier", &S::ImportImageMultiplier},
        {"ImportImageGlyphPositionX", &S::ImportImageGlyphPositionX},
        {"ImportImageGlyphPositionY", &S::ImportImageGlyphPositionY},
        {"ImportImageBitmapPositionOrigin", &S::ImportImageBitmapPositionOrigin},
        {"ImportImageBitmapPositionType", &S::ImportImageBitmapPositionType},
        {"OpenDialogInitialDirImportImage", &S::OpenDialogInitialDirImportImage},
        {"WarnBeforeAnchorDelete", &S::WarnBeforeAnchorDelete},
        {"FilledOutline", &S::FilledOutline},
        {"GlyphDrawMode", &S::GlyphDrawMode},
        {"GlyphOutlineFillMode", &S::GlyphOutlineFillMode},
        {"FontOpenFriendlyGlyphNames", &S::FontOpenFriendlyGlyphNames},
        {"ExchangeOutlineFormat", &S::ExchangeOutlineFormat},
        {"FontTestID", &S::FontTestID},
        {"AutoMetricsOpticalFactor", &S::AutoMetricsOpticalFactor},
        {"AutoMetricsOpticalFigures", &S::AutoMetricsOpticalFigures},
        {"DefaultPersFontEmbeddingItemIndex", &S::DefaultPersFontEmbeddingItemIndex},
        {"DefaultNamingCopyrightIncluded", &S::DefaultNamingCopyrightIncluded},
        {"DefaultNamingCopyrightText", &S::DefaultNamingCopyrightText},
        {"DefaultNamingTrademarkIncluded", &S::DefaultNamingTrademarkIncluded},
        {"DefaultNamingTrademarkText", &S::DefaultNamingTrademarkText},
        {"DefaultNamingFontDesignerIncluded", &S::DefaultNamingFontDesignerIncluded},
        {"DefaultNamingFontDesignerText", &S::DefaultNamingFontDesignerText},
        {"DefaultNamingFontDesignerLinkIncluded", &S::DefaultNamingFontDesignerLinkIncluded},
        {"DefaultNamingFontDesignerLinkText", &S::DefaultNamingFontDesignerLinkText},
        {"DefaultNamingLicenseAgreementIncluded", &S::DefaultNamingLicenseAgreementIncluded},
        {"DefaultNamingLicenseAgreementText", &S::DefaultNamingLicenseAgreementText},
        {"DefaultNamingLicenseAgreementLinkIncluded", &S::DefaultNamingLicenseAgreementLinkIncluded},
        {"DefaultNamingLicenseAgreementLinkText", &S::DefaultNamingLicenseAgreementLinkText},
        {"DefaultVendorIDIncluded", &S::DefaultVendorIDIncluded},
        {"DefaultPersVendorIDText", &S::DefaultPersVendorIDText},
        {"DefaultVendorIncluded", &S::DefaultVendorIncluded},
        {"DefaultPersVendorText", &S::DefaultPersVendorText},
        {"DefaultVendorURLIncluded", &S::DefaultVendorURLIncluded},
        {"DefaultPersVendorURLText", &S::DefaultPersVendorURLText},
        {"SupportForumAddress", &S::SupportForumAddress},
    };
    return fields;
}

// Reports the whole NAME=VALUE text, so the message shows which setting the bad value was meant
// for.
[[noreturn]] void invalid(const QString &aSetting)
{
    throw VtError(QStringLiteral("not a valid setting value: %1").arg(aSetting));
}

} // namespace

// Splits the text, finds the row with that name and lets the type of its member decide how the
// value is parsed. Names are compared exactly, including case.
void ApplySetting(TAppSettings &aSettings, const QString &aSetting)
{
    // The first equals sign separates the parts, so a value may contain further ones: "NAME=a=b"
    // gives the value "a=b".
    const qsizetype equals = aSetting.indexOf(QLatin1Char('='));
    // Refuses both a text without an equals sign (-1) and one with an empty name (0). An empty
    // value gets through and is judged by the field's type.
    if (equals <= 0)
        throw VtError(QStringLiteral("a setting is NAME=VALUE: %1").arg(aSetting));
    const QString name = aSetting.left(equals);
    // For "GlyphDrawMode=2" the sign is at 13, so the name is the first 13 characters and the
    // value starts at 14.
    const QString value = aSetting.mid(equals + 1);
    for (const auto &[fieldName, field] : settingFields()) {
        if (name != QLatin1String(fieldName))
            continue;
        // Starts true because the text branch has nothing that can fail; the other branches
        // overwrite it.
        bool ok = true;
        // get_if yields null unless the row holds this member type. Its result points to a pointer
        // to member, hence the two steps: *flag gives the member pointer, and .* applies it to
        // aSettings.
        if (const auto *flag = std::get_if<bool S::*>(&field)) {
            // Only the two words count here; "1" and "0", which TCmdArguments::Bool takes, are
            // refused.
            ok = value == u"true" || value == u"false";
            aSettings.*(*flag) = value == u"true";
        } else if (const auto *number = std::get_if<int S::*>(&field)) {
            // Decimal only; a value outside the range of int also clears ok.
            aSettings.*(*number) = value.toInt(&ok);
        } else if (const auto *real = std::get_if<double S::*>(&field)) {
            aSettings.*(*real) = value.toDouble(&ok);
        } else {
            // The one alternative left is QString, so std::get cannot throw. The text is stored
            // unchanged, and an empty value clears the field.
            aSettings.*std::get<QString S::*>(field) = value;
        }
        // The field has been assigned by now, so after this error it holds false or 0 instead of
        // its former value.
        if (!ok)
            invalid(aSetting);
        return;
    }
    // Reached only when no row matched, since a match returns or throws inside the loop.
    throw VtError(QStringLiteral("not a setting: %1").arg(name));
}

} // namespace vt::tool
