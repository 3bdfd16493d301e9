// The program's version records, the user's locale information and the query
// of the program's requests to the maker's web site.
//
// Executables here carry no version resources: the records of the program's
// own module and executable are filled from the build (BuildInfo.h), and
// ReadVersionInfo of any other file reports that it has none.
#pragma once

#include <QString>
#include <cstdint>

namespace vt {

struct TVersionRec {
    uint16_t Major = 0;
    uint16_t Minor = 0;
    uint16_t Release = 0;
    uint16_t Build = 0;

    // The four parts packed, Major in the top 16 bits.
    uint64_t Version() const
    {
        return uint64_t(Major) << 48 | uint64_t(Minor) << 32 | uint64_t(Release) << 16 | Build;
    }
    QString ToString() const;
};

struct TVersionFlags {
    bool Debug = false;
    bool Patched = false;
    bool PreRelease = false;
    bool PrivateBuild = false;
    bool SpecialBuild = false;
};

struct TVersionInfo {
    uint32_t FileType = 0, FileSubType = 0, FileFlagsMask = 0, FileFlags = 0, FileOS = 0;
    QString Comments, CompanyName, FileDescription, FileVersion, InternalName, LegalCopyright, LegalTrademakrs,
        OriginalFilename, PrivateBuild, ProductName, ProductVersion, SpecialBuild;
    TVersionFlags FileFlagsEx;
    TVersionRec FileVersionEx;
    TVersionRec ProductVersionEx;
};

struct TFileVersionInfo {
    QString FullProductName, CompanyName, ProductName, FileVersion, Version, Copyright, Comments,
        FileVersionWithoutBuild, FileBuildVersion;
};

struct TLocaleInfo {
    QString CountryCode, CountryDisplayName, CurrencySymbol, LanguageCode, LanguageDisplayName;
};

// The version record of a file; false when it has none (every file but the
// program's own module here).
bool ReadVersionInfo(const QString &aFileName, TVersionInfo &aInfo);
// The program's string version information, from the build.
bool ReadFileVersionInfo(const QString &aFileName, TFileVersionInfo &aInfo);
// Fills FullProductName, FileVersionWithoutBuild and FileBuildVersion from the
// other fields: "15.0.0.12" -> "15.0" and "12"; "15.1.2.3" -> "15.1.2" and "3".
void CompleteFileVersionInfo(TFileVersionInfo &aInfo);

// Read once, when first asked.
const TVersionInfo &ModuleVersionInfo();
const TFileVersionInfo &ApplicationVersionInfo();

TLocaleInfo GetUserLocaleInfo();
// The address of a request to the maker's "process.php"; values are inserted
// unchanged.
QString BuildRequestUrl(int aMode, const QString &aLanguage, const QString &aAppCode);

} // namespace vt
