// Installing a font for the user: the names and file it gets, where its file
// goes when another file is in the way, what counts as installed (only fonts
// fontconfig lists in the user's own fonts folder), and the installer's copy
// and move to the trash. The test's home is private (the test main).
#include "gui/dialogs/FontInstallWizardForm.h"
#include "gui/dialogs/FontInstallation.h"

#include "document/FontContainer.h"
#include "framework/utils.meminifileex.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "platform/TemporaryFontResource.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::dialogs;

namespace {

void NameFont(TFontContainer &aFont, const char *aFamily, const char *aStyle)
{
    aFont.fGlobalMetrics.FontName().SetDefaultName(QString::fromLatin1(aFamily));
    aFont.GetDefaultVarInstance().StyleName().SetDefaultName(QString::fromLatin1(aStyle));
}

void Touch(const QString &aPath)
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

TEST(FontInstallationTest, NamesAndFileNames)
{
    TFontContainer font;
    NameFont(font, "Sample", "Bold");
    TMemIniFileEx settings;
    TFontInstallNames names = FontInstallNames(font, settings);
    EXPECT_EQ(names.RegistryName, QStringLiteral("Sample Bold"));
    EXPECT_EQ(names.PostScriptName, QStringLiteral("Sample-Bold"));
    EXPECT_EQ(names.FileName, QStringLiteral("Sample-Bold.ttf"));

    settings.WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("outlinefmt"), 1);
    font.VariationAxes().AddVariationAxis()->Names.SetDefaultName(QStringLiteral("Weight"));
    ASSERT_TRUE(font.IsVariable());
    names = FontInstallNames(font, settings);
    EXPECT_EQ(names.RegistryName, QStringLiteral("Sample"));
    EXPECT_EQ(names.FileName, QStringLiteral("Sample-VF.otf"));

    TFontContainer nameless;
    NameFont(nameless, " ", " ");
    settings.WriteBool(QStringLiteral("options"), QStringLiteral("autocalcnaming"), false);
    names = FontInstallNames(nameless, settings);
    EXPECT_EQ(names.RegistryName, QStringLiteral("Undefined"));
    EXPECT_EQ(names.FileName, QStringLiteral("Undefined.otf"));
}

TEST(FontInstallationTest, AnotherFileInTheWayGetsACounter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Sample-Bold.ttf"));
    EXPECT_EQ(InstallFontLocation(dir.path(), QStringLiteral("Sample-Bold.ttf"), QString()), path);
    Touch(path);
    EXPECT_EQ(InstallFontLocation(dir.path(), QStringLiteral("Sample-Bold.ttf"), QString()),
              dir.filePath(QStringLiteral("Sample-Bold_0.ttf")));
    // The installed font's own file is replaced in place.
    EXPECT_EQ(InstallFontLocation(dir.path(), QStringLiteral("Sample-Bold.ttf"), path.toUpper().replace(
                                      dir.path().toUpper(), dir.path())),
              path);
    Touch(dir.filePath(QStringLiteral("Sample-Bold_0.ttf")));
    EXPECT_EQ(InstallFontLocation(dir.path(), QStringLiteral("Sample-Bold.ttf"), dir.filePath(QStringLiteral("Other.ttf"))),
              dir.filePath(QStringLiteral("Sample-Bold_1.ttf")));
}

TEST(FontInstallationTest, OnlyFontsInTheUsersFolderCountAsInstalled)
{
    const QString fonts = PerUserFontsFolder();
    // A system font of that name is neither found nor touched.
    EXPECT_TRUE(InstalledFontFile(QStringLiteral("DejaVu Sans Mono"), fonts).isEmpty());
    EXPECT_FALSE(InstalledFontFile(QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/usr/share/fonts")).isEmpty());

    // The trash lies in the data folder of the test mode's standard paths;
    // without that folder the toolkit would move the file to a relative path.
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    TFontInstaller installer;
    const QString target = fonts + QStringLiteral("/DejaVuSansMono.ttf");
    ASSERT_EQ(installer.InstallFont(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf")), target,
                                    QStringLiteral("DejaVu Sans Mono"), 1, 1),
              0)
        << installer.LastError.toStdString();
    EXPECT_EQ(InstalledFontFile(QStringLiteral("DejaVu Sans Mono"), fonts), target);
    // The full name and family + style both name it, in any case.
    EXPECT_EQ(InstalledFontFile(QStringLiteral("dejavu sans mono book"), fonts), target);

    TFontContainer font;
    NameFont(font, "DejaVu Sans", "Mono");
    font.fGlobalMetrics.FontName().SetDefaultName(QStringLiteral("DejaVu Sans Mono"));
    font.GetDefaultVarInstance().StyleName().SetDefaultName(QStringLiteral("Book"));
    TMemIniFileEx settings;
    TFontInstallWizardForm wizard(nullptr, font, settings, fonts);
    wizard.Initialize();
    EXPECT_EQ(wizard.CurrentFontLocation(), target);
    EXPECT_TRUE(wizard.StartText().text().contains(QStringLiteral("is already installed and will be replaced")));
    EXPECT_TRUE(wizard.NextButton().isDefault());
    const auto *picture = wizard.findChild<QLabel *>(QStringLiteral("imgWizard"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull());

    ASSERT_EQ(installer.InstallFont(target, kMoveToRecycleBin, QStringLiteral("DejaVu Sans Mono"), 0, 0), 0)
        << installer.LastError.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_FALSE(QFile::exists(QStringLiteral("files/DejaVuSansMono.ttf")));
    RefreshFontCache(fonts);
    EXPECT_TRUE(InstalledFontFile(QStringLiteral("DejaVu Sans Mono"), fonts).isEmpty());
    wizard.Initialize();
    EXPECT_TRUE(wizard.StartText().text().contains(QStringLiteral("will be installed and located at:\r\n") + fonts +
                                                   QStringLiteral("/DejaVuSansMono-Book.ttf")));
}

} // namespace
