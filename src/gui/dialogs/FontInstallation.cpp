/*
 * Works out what an installed font will be called and which path its file takes, and carries out
 * the file operations. The registry name is what the search for an installed font compares, and
 * the file that search finds tells InstallFontLocation which existing file may be overwritten. The
 * installer then either sends one file to the trash or copies one into place and renews the font
 * cache. Its return code and LastError report the outcome; the free functions keep no state
 * between calls.
 */
#include "gui/dialogs/FontInstallation.h"

#include "document/FontContainer.h"
#include "framework/System.h"
#include "framework/inifiles.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "platform/TemporaryFontResource.h"
#include "sfnt/fonts/ActiveFontFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vt::dialogs {

namespace {

// A name made of blanks counts as missing, so neither the registry name nor the stem of the file
// name comes out empty.
QString orUndefined(const QString &aName)
{
    const QString trimmed = aName.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Undefined") : trimmed;
}

} // namespace

TFontInstallNames FontInstallNames(const TFontContainer &aFont, const TCustomIniFile &aExportSettings)
{
    TFontInstallNames names;
    names.Variable = aFont.IsVariable();
    names.CFFBased = aExportSettings.ReadInteger(QStringLiteral("options.ttf"), QStringLiteral("outlinefmt"), 0) == 1;
    const TVarInstance &instance = aFont.GetDefaultVarInstance();
    // With automatic naming the names are put together from family and style, otherwise those
    // entered for the default instance are taken. A variable font holds many styles in one file,
    // so it goes by its family alone.
    if (aExportSettings.ReadBool(QStringLiteral("options"), QStringLiteral("autocalcnaming"), true)) {
        const QString family = aFont.fGlobalMetrics.FontName().DefaultName().trimmed();
        if (names.Variable) {
            names.RegistryName = family;
            names.PostScriptName = MakePostScriptFontName(family, QString());
        } else {
            const QString style = instance.StyleName().DefaultName().trimmed();
            // An empty style leaves a trailing blank, as in "Foo ", which orUndefined trims below.
            // If the family is empty too, the name becomes "Undefined".
            names.RegistryName = family + u' ' + style;
            names.PostScriptName = MakePostScriptFontName(family, style);
        }
    } else {
        names.RegistryName = instance.NameFullFontName().DefaultName();
        names.PostScriptName = instance.NamePostScript().DefaultName();
    }
    names.RegistryName = orUndefined(names.RegistryName);
    names.PostScriptName = orUndefined(names.PostScriptName);
    // The PostScript name "Foo-Bold" with CFF outlines gives "Foo-Bold.otf"; a variable font named
    // "Foo" with TrueType outlines gives "Foo-VF.ttf".
    names.FileName = TSystemUtils::GetValidFileName(names.PostScriptName + (names.Variable ? QStringLiteral("-VF") : QString()) +
                                                    (names.CFFBased ? QStringLiteral(".otf") : QStringLiteral(".ttf")));
    return names;
}

QString InstalledFontFile(const QString &aRegistryName, const QString &aFontsFolder)
{
    const auto named = [&](const QString &aName) { return aName.compare(aRegistryName, Qt::CaseInsensitive) == 0; };
    for (const TFontconfigFace &face : FontconfigFacesBelow(aFontsFolder)) {
        if (std::any_of(face.FullNames.begin(), face.FullNames.end(), named))
            return face.FileName;
        // A face can list several families and styles, so every pairing is tried. The first face
        // that matches ends the search.
        for (const QString &family : face.Families)
            for (const QString &style : face.Styles)
                if (named(family + u' ' + style))
                    return face.FileName;
    }
    return {};
}

QString InstallFontLocation(const QString &aFolder, const QString &aFileName, const QString &aInstalledFile)
{
    const QString path = QDir(aFolder).filePath(aFileName);
    if (!QFileInfo::exists(path) ||
        (!aInstalledFile.isEmpty() && path.compare(aInstalledFile, Qt::CaseInsensitive) == 0))
        return path;
    const QFileInfo info(path);
    // completeBaseName cuts at the last dot only, so "A.B.ttf" is tried as "A.B_0.ttf", then
    // "A.B_1.ttf".
    const QString stem = info.path() + u'/' + info.completeBaseName();
    const QString extension = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 0;; ++n) {
        const QString candidate = stem + u'_' + QString::number(n) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The codes tell the failed step: 1 trash, 2 folder, 3 removing the old file, 4 copy, 5 cache.
// With 5 the new file is already in place.
int TFontInstaller::InstallFont(const QString &aSource, const QString &aTarget, const QString &, int, int)
{
    LastError.clear();
    // The target is a command word here and not a path, so it has to be tested before anything
    // treats it as one.
    if (aTarget == kMoveToRecycleBin) {
        QFile file(aSource);
        if (file.moveToTrash())
            return 0;
        LastError = file.errorString();
        return 1;
    }
    const QString folder = QFileInfo(aTarget).absolutePath();
    if (!QDir().mkpath(folder)) {
        LastError = QStringLiteral("The folder \"%1\" cannot be made.").arg(folder);
        return 2;
    }
    // QFile::copy refuses to overwrite, so a file at the target has to go first.
    if (QFileInfo::exists(aTarget) && !QFile::remove(aTarget)) {
        LastError = QStringLiteral("The file \"%1\" cannot be replaced.").arg(aTarget);
        return 3;
    }
    QFile source(aSource);
    if (!source.copy(aTarget)) {
        LastError = source.errorString();
        return 4;
    }
    if (!RefreshFontCache(folder)) {
        LastError = QStringLiteral("fc-cache could not renew the font cache of \"%1\".").arg(folder);
        return 5;
    }
    return 0;
}

} // namespace vt::dialogs
