// What installing a font for the user means here: the name under which the
// font is known (fontconfig's full name, or family and style), the file it
// occupies in the per-user fonts folder, whether a font of that name is
// installed there already, and the installer's one operation.
#pragma once

#include <QString>

namespace vt {
class TCustomIniFile;
class TFontContainer;
}

namespace vt::dialogs {

struct TFontInstallNames {
    QString RegistryName;   // the name the font is known by once installed
    QString PostScriptName; // the basis of the file name
    QString FileName;       // without folder
    bool Variable = false;
    bool CFFBased = false;
};

// The names of aFont as its export (aExportSettings) will write it.
TFontInstallNames FontInstallNames(const TFontContainer &aFont, const TCustomIniFile &aExportSettings);

// The file below aFontsFolder that fontconfig, asked afresh, lists with the
// full name, or family + " " + style, aRegistryName (ignoring case); empty
// when there is none. Fonts in other folders are never taken for it.
QString InstalledFontFile(const QString &aRegistryName, const QString &aFontsFolder);

// Where the new file goes: aFolder/aFileName, unless a file is there that is
// not the installed font aInstalledFile (compared ignoring case); then the
// first free "<name>_<n><extension>", n from 0.
QString InstallFontLocation(const QString &aFolder, const QString &aFileName, const QString &aInstalledFile);

// The installer's command that moves a file to the trash instead of
// installing it.
inline const QString kMoveToRecycleBin = QStringLiteral("movetorecyclebin");

class TFontInstaller {
public:
    // aTarget kMoveToRecycleBin moves aSource to the trash; otherwise aSource
    // is copied to the path aTarget (its folder made when missing, a file there
    // replaced) and fontconfig's cache of that folder renewed. aName and the
    // two flags are the registration's, which fontconfig does not need. 0 on
    // success, else the reason is in LastError.
    int InstallFont(const QString &aSource, const QString &aTarget, const QString &aName, int aFlags1, int aFlags2);
    QString LastError;
};

} // namespace vt::dialogs
