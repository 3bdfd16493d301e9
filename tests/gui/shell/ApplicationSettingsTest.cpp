// The settings file: every key of the format with its default, member by
// member loading of damaged and foreign files, the exact written form and the
// recent lists carried as Base64.
#include "gui/shell/ApplicationSettings.h"
#include "framework/System.h"
#include "gui/shell/ApplicationSettings.fields.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::shell;

namespace {

// The dialog folders that a load fills when they are empty.
const QStringList kFilledFolders{"OpenDialogInitialDir", "OpenDialogInitialDirTransform", "OpenDialogInitialDirUVS",
                                 "SaveDialogInitialDirNew"};

// Tests the settings by writing bytes into a temporary folder, loading them and comparing single
// fields or the whole JSON text. A load reads the members first, then unpacks the recent lists and
// fills empty dialog folders; a save packs the lists back into their Base64 member before writing.
// The helpers look at the written text in two ways, as keys in file order and as parsed members.
// An unreadable file gives empty bytes here, so tests that depend on the content assert that it is
// there.
QByteArray ReadFile(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed assertion returns only from this function, and the calling test goes on. The file is
// closed, and so flushed, when it goes out of scope, before a load opens it.
void WriteFile(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// Takes the keys from the raw text, because a parsed QJsonObject sorts them and loses the file's
// order. The pattern finds a key only at the start of a line, so it needs text with one member per
// line.
QStringList KeysInOrder(const QByteArray &aJson)
{
    QStringList keys;
    static const QRegularExpression key(QStringLiteral("^\\s*\"(\\w+)\":"), QRegularExpression::MultilineOption);
    for (auto it = key.globalMatch(QString::fromUtf8(aJson)); it.hasNext();)
        keys << it.next().captured(1);
    return keys;
}

// Drops the three bytes of a byte order mark if present. Text that does not parse as an object
// gives an empty one.
QJsonObject Members(const QByteArray &aJson)
{
    QByteArray json = aJson;
    if (json.startsWith("\xEF\xBB\xBF"))
        json.remove(0, 3);
    return QJsonDocument::fromJson(json).object();
}

// The key table of the format: every key in its order with its default.
QByteArray DefaultsFixture()
{
    return ReadFile(vt::test::sourcePath("tests/gui/shell/data/settings-defaults.json"));
}

class ApplicationSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fFolder.isValid()); }
    QString Path() const { return fFolder.filePath("settings.json"); }
    // What a load of these bytes gives, as the file a save would write.
    QByteArray LoadedFrom(const QByteArray &aBytes)
    {
        WriteFile(Path(), aBytes);
        TAppSettings settings;
        settings.LoadFromFile(Path());
        return settings.ToJson();
    }
    // No test creates none.json, so this is the result of a load that finds no file.
    QByteArray LoadedFromNoFile()
    {
        TAppSettings settings;
        settings.LoadFromFile(fFolder.filePath("none.json"));
        return settings.ToJson();
    }

    // Each test has its own fixture object, and so its own folder, which is deleted with it.
    QTemporaryDir fFolder;
};

} // namespace

TEST_F(ApplicationSettings, TheFieldTableIsTheKeyTableOfTheFormat)
{
    const QByteArray fixture = DefaultsFixture();
    ASSERT_FALSE(fixture.isEmpty());
    TAppSettings settings;
    const QByteArray written = settings.ToJson();
    // Comparing the parsed members below cannot notice a changed order, so the order is compared
    // on its own.
    EXPECT_EQ(KeysInOrder(written), KeysInOrder(fixture));
    EXPECT_EQ(Members(written), Members(fixture));
}

TEST_F(ApplicationSettings, NoFileGivesEveryDefaultFilledFoldersAndEmptyLists)
{
    TAppSettings settings;
    settings.LoadFromFile(fFolder.filePath("missing/settings.json"));
    QJsonObject members = Members(settings.ToJson());
    QJsonObject expected = Members(DefaultsFixture());
    // These paths depend on the machine. They are checked to be existing folders and then taken
    // out of both sides, so that the rest can be compared exactly.
    for (const QString &folder : kFilledFolders) {
        const QString path = members.value(folder).toString();
        EXPECT_FALSE(path.isEmpty()) << folder.toStdString();
        EXPECT_TRUE(QFileInfo(path).isDir()) << folder.toStdString();
        members.remove(folder);
        expected.remove(folder);
    }
    EXPECT_EQ(members, expected);
    EXPECT_EQ(settings.OpenDialogInitialDir, TSystemUtils::PersonalFontsFolder());
    EXPECT_EQ(settings.OpenDialogInitialDirTransform, TSystemUtils::AppPath() + "Transform");
    EXPECT_EQ(settings.Recents().Projects().Count() + settings.Recents().Fonts().Count(), 0);
}

TEST_F(ApplicationSettings, EmptyObjectEmptyFileAndForeignTextActAsNoFile)
{
    const QByteArray none = LoadedFromNoFile();
    // Covers valid JSON that is not an object, an object cut off before its brace, and UTF-16
    // text. That last one contains zero bytes, so its length of 6 is passed; otherwise it would
    // end at the first zero.
    for (const QByteArray &text : {QByteArray("{}"), QByteArray(), QByteArray("\xEF\xBB\xBF"),
                                   QByteArray("not json at all"), QByteArray("[1, 2]"),
                                   QByteArray("{\"ShowRulers\": false"), QByteArray("\xFF\xFE{\0}\0", 6)})
        EXPECT_EQ(LoadedFrom(text), none) << text.toHex().toStdString();
}

TEST_F(ApplicationSettings, AFileWithAByteOrderMarkLoadsItsMembers)
{
    WriteFile(Path(), "\xEF\xBB\xBF{\n \"CodePointNotation\": 1,\n \"KerningColorBackground\": -1,\n"
                      " \"KerningColorGridLines\": -4144960,\n \"OverviewSampleFont\": \"Arial\",\n"
                      " \"Recents64B\": \"AAAAAAAAAAAAAAAAAAAAAA==\",\n \"ThemeMode\": 2\n}");
    TAppSettings settings;
    settings.LoadFromFile(Path());
    EXPECT_EQ(settings.CodePointNotation, 1);
    EXPECT_EQ(settings.KerningColorBackground, 0xFFFFFFFFu);
    // Colours are read as signed 32-bit numbers: 4294967296 - 4144960 is 4290822336, or
    // 0xFFC0C0C0.
    EXPECT_EQ(settings.KerningColorGridLines, 0xFFC0C0C0u);
    EXPECT_EQ(settings.OverviewSampleFont, "Arial");
    EXPECT_EQ(settings.ThemeMode, 2);
    EXPECT_EQ(settings.Recents().Fonts().Count(), 0);
}

TEST_F(ApplicationSettings, SavedFileStartsWithAByteOrderMarkAndStoresNoReset)
{
    TAppSettings settings;
    // Set before saving to show that the save clears it both in the file and in the object.
    settings.FactoryDefaults = true;
    // Neither a nor b exists yet, so the save has to create the folders too.
    const QString path = fFolder.filePath("a/b/settings.json");
    settings.SaveToFile(path);
    const QByteArray bytes = ReadFile(path);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{"));
    EXPECT_FALSE(settings.FactoryDefaults);
    EXPECT_EQ(Members(bytes).value("FactoryDefaults"), QJsonValue(false));
    EXPECT_EQ(KeysInOrder(bytes).constLast(), "FactoryDefaults");
}

TEST_F(ApplicationSettings, UnknownKeysAreIgnoredAndGoneAfterSaving)
{
    WriteFile(Path(), "{\"NoSuchSetting\": 5, \"PreviewFontSize\": 40}");
    TAppSettings settings;
    settings.LoadFromFile(Path());
    EXPECT_EQ(settings.PreviewFontSize, 40);
    settings.SaveToFile(Path());
    const QByteArray bytes = ReadFile(Path());
    // A save writes the known fields and not the text that was loaded, so a foreign key does not
    // survive.
    EXPECT_FALSE(bytes.contains("NoSuchSetting"));
    EXPECT_EQ(Members(bytes).value("PreviewFontSize"), QJsonValue(40));
}

TEST_F(ApplicationSettings, OpaqueBlackRoundTripsAsANegativeNumber)
{
    // A colour may be given as a negative or as an unsigned number. 4278190335 is 0xFF0000FF and
    // is written back as 4278190335 - 4294967296 = -16776961.
    WriteFile(Path(), "{\"KerningColorBackground\": -16777216, \"KerningColorBaseLine\": 4278190335}");
    TAppSettings settings;
    settings.LoadFromFile(Path());
    EXPECT_EQ(settings.KerningColorBackground, 0xFF000000u);
    EXPECT_EQ(settings.KerningColorBaseLine, 0xFF0000FFu);
    settings.SaveToFile(Path());
    const QByteArray bytes = ReadFile(Path());
    EXPECT_TRUE(bytes.contains("\"KerningColorBackground\": -16777216,"));
    EXPECT_TRUE(bytes.contains("\"KerningColorBaseLine\": -16776961,"));
}

TEST_F(ApplicationSettings, AWronglyTypedMemberChangesOnlyItself)
{
    // Each row breaks one member by its type or its range: 3000000000 is above the largest 32-bit
    // integer, 2.5 is not whole, 4294967296 is one more than 32 bits can hold, and 11 and -1 name
    // no value of their enumerations.
    const struct {
        const char *fMember;
    } bad[] = {
        {"\"PreviewFontSize\": \"big\""},         {"\"PreviewFontSize\": 2.5"},
        {"\"PreviewFontSize\": 3000000000"},      {"\"ShowRulers\": 0"},
        {"\"Language\": 5"},                      {"\"ImportImageResize\": \"x\""},
        {"\"TransformWorkingPoint\": 11"},        {"\"GlyphDrawMode\": -1"},
        {"\"KerningColorBaseLine\": 4294967296"}, {"\"KerningColorBaseLine\": null"},
        {"\"OverviewSampleFont\": [\"Arial\"]"},  {"\"CodePointNotation\": {}"},
    };
    // Good members before and after the bad one in the table's order, and a
    // recent project, which only the step after the members reads.
    TAppSettings lists;
    lists.Recents().Projects().Force("/p/one.vtp", -1);
    // Packs the lists into Recents64B; without it the text built below would carry no project.
    lists.BeforeSave();
    for (const auto &c : bad) {
        const QByteArray text = "{\"Language\": \"de\", " + QByteArray(c.fMember) +
                                ", \"GroupManagerSorted\": false, \"UpdateCheckInterval\": 30, \"Recents64B\": \"" +
                                lists.Recents64B.toLatin1() + "\"}";
        WriteFile(Path(), text);
        TAppSettings settings;
        settings.LoadFromFile(Path());
        QJsonObject members = Members(settings.ToJson());
        // Compared with a load without a file and not with a new object, because a load also fills
        // the dialog folders.
        QJsonObject expected = Members(LoadedFromNoFile());
        // Split at the quotes, the part with index 1 is the key: "PreviewFontSize": 2.5 gives
        // PreviewFontSize.
        const QString badKey = QString(c.fMember).section('"', 1, 1);
        EXPECT_EQ(members.value(badKey), expected.value(badKey)) << c.fMember;
        // The row that breaks Language puts that key into the text twice, so the good value "de"
        // cannot be expected there.
        if (badKey != "Language") {
            EXPECT_EQ(settings.Language, "de") << c.fMember;
        }
        EXPECT_FALSE(settings.GroupManagerSorted) << c.fMember;
        EXPECT_EQ(settings.UpdateCheckInterval, 30) << c.fMember;
        ASSERT_EQ(settings.Recents().Projects().Count(), 1) << c.fMember;
        EXPECT_EQ(settings.Recents().Projects().Item(0).FileName, "/p/one.vtp");
    }
}

TEST_F(ApplicationSettings, EveryFieldTypeRoundTrips)
{
    TAppSettings settings;
    // Without this the comparison of both JSON texts at the end would fail, since the loaded
    // object has these folders filled.
    settings.AfterLoad(); // the dialog folders, as a load fills them
    // Quotes, a backslash and a line break need escaping in JSON, and é needs more than one byte
    // in UTF-8.
    settings.Language = "fr \"quoted\" \\ é\n";
    // The sum is not exactly 0.3 but 0.30000000000000004, so a writer that rounds to fewer digits
    // would fail the exact comparison.
    settings.ImportImageResize = 0.1 + 0.2;
    // The smallest 32-bit integer, written as a difference because 2147483648 does not fit an int
    // before the minus is applied.
    settings.OverviewCategoryWidth = -2147483647 - 1;
    settings.TransformWorkingPoint = wpControlPoint;
    settings.GlyphCaptionType = gctCharacter;
    settings.OTDGlyphFillColor = 0x80123456;
    settings.FontEnableOpenContours = true;
    settings.SaveToFile(Path());
    TAppSettings loaded;
    loaded.LoadFromFile(Path());
    EXPECT_EQ(loaded.Language, settings.Language);
    EXPECT_EQ(loaded.ImportImageResize, settings.ImportImageResize);
    EXPECT_EQ(loaded.OverviewCategoryWidth, settings.OverviewCategoryWidth);
    EXPECT_EQ(loaded.TransformWorkingPoint, wpControlPoint);
    EXPECT_EQ(loaded.GlyphCaptionType, gctCharacter);
    EXPECT_EQ(loaded.OTDGlyphFillColor, 0x80123456u);
    EXPECT_TRUE(loaded.FontEnableOpenContours);
    EXPECT_EQ(loaded.ToJson(), settings.ToJson());
}

TEST_F(ApplicationSettings, RecentListsTravelAsBase64AndAreTrimmedOnLoad)
{
    TAppSettings settings;
    // A maximum of 0 does not mean an empty list: the load below still finds 10 projects and 26
    // fonts.
    settings.Recents().Projects().SetMax(0);
    settings.Recents().Fonts().SetMax(0);
    // Counting down leaves the lowest number in front, as Force puts the newest entry first. Item
    // 9 is then /p/10.vtp, and 11 and 12 are the ones trimmed. For the fonts, item 25 is number 26
    // with font index 25.
    for (int i = 12; i >= 1; --i)
        settings.Recents().Projects().Force(QString("/p/%1.vtp").arg(i), -1);
    for (int i = 30; i >= 1; --i)
        settings.Recents().Fonts().Force(QString("/f/%1.ttf").arg(i), i - 1);
    settings.SaveToFile(Path());
    TAppSettings loaded;
    loaded.LoadFromFile(Path());
    ASSERT_EQ(loaded.Recents().Projects().Count(), 10);
    ASSERT_EQ(loaded.Recents().Fonts().Count(), 26);
    EXPECT_EQ(loaded.Recents().Projects().Item(9).FileName, "/p/10.vtp");
    EXPECT_EQ(loaded.Recents().Fonts().Item(25).FileName, "/f/26.ttf");
    EXPECT_EQ(loaded.Recents().Fonts().Item(25).FontIndex, 25);
}

TEST_F(ApplicationSettings, DamagedRecentsGiveEmptyListsAndKeepTheRest)
{
    TAppSettings full;
    full.Recents().Projects().Force("/p/a.vtp", -1);
    full.Recents().Fonts().Force("/f/b.ttf", 0);
    full.BeforeSave();
    const QByteArray good = full.Recents64B.toLatin1();
    // The texts fail in different ways: characters outside Base64, too little data, a good text
    // without its last eight characters, and a letter beyond ASCII.
    for (const QByteArray &recents : {QByteArray("not base64!"), QByteArray("AAAA"), good.left(good.size() - 8),
                                      QByteArray("é")}) {
        WriteFile(Path(), "{\"Recents64B\": \"" + recents + "\", \"PreviewFontSize\": 30}");
        TAppSettings settings;
        settings.LoadFromFile(Path());
        EXPECT_EQ(settings.Recents().Projects().Count() + settings.Recents().Fonts().Count(), 0)
            << recents.toStdString();
        // This member comes after the damaged one and must still be read.
        EXPECT_EQ(settings.PreviewFontSize, 30);
    }
}

TEST_F(ApplicationSettings, SaveFailuresAreSwallowedAndKeepTheOldFile)
{
    WriteFile(fFolder.filePath("plain"), "x");
    TAppSettings settings;
    // plain is a file, so no folder of that name can be made and the save cannot even open its
    // target.
    EXPECT_NO_THROW(settings.SaveToFile(fFolder.filePath("plain/settings.json")));
    // A folder in place of the file: nothing replaces it.
    ASSERT_TRUE(QDir().mkpath(fFolder.filePath("taken/settings.json")));
    EXPECT_NO_THROW(settings.SaveToFile(fFolder.filePath("taken/settings.json")));
    EXPECT_TRUE(QFileInfo(fFolder.filePath("taken/settings.json")).isDir());
}

TEST_F(ApplicationSettings, TheFileLivesInTheSettingsFolder)
{
    EXPECT_EQ(TAppSettings::FileName(), TSystemUtils::GetSettingsFolder() + "/settings.json");
    EXPECT_TRUE(TAppSettings::FileName().endsWith("/Karvello/Veltrane/15.0/settings.json"));
}

TEST_F(ApplicationSettings, EveryTableRowNamesAMemberOfItsType)
{
    for (const TSettingsField &field : SettingsFields()) {
        // Maps the number of a field type to the index of the variant alternative that holds its
        // member pointer. The last two are crossed: type 4 uses alternative 5 and type 5 uses
        // alternative 4. A new field type needs an entry here, because the lookup has no bounds
        // check.
        const size_t expected[] = {0, 1, 2, 3, 5, 4};
        EXPECT_EQ(field.fMember.index(), expected[int(field.fType)]) << field.fKey;
    }
}
