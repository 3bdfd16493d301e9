// The project: saving and loading a document with its settings, the blocks
// it writes, older formats, failures that leave the file alone, the backup,
// and loading on the project thread with the newer-format question answered
// on the main thread.
#include "document/FontContainer.h"
#include "document/project/ProjectThreads.h"
#include "document/project/VeltraneProject.h"
#include "framework/helpers.inifiles.h"
#include "framework/threading.threadex.h"
#include "framework/utils.meminifileex.h"
#include "layout/AnchorBlock.h"
#include "layout/AnchorClasses.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "support/SmallFileSystem.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A file that cannot be opened reads as empty, the same as a file without content, so a test that
// depends on the bytes has to check for emptiness itself.
QByteArray ReadFile(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper only. The failure is recorded, but the calling test goes on
// unless it checks for it.
void WriteFile(const QString &aPath, const QByteArray &aBytes)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aBytes);
}

// A small font with one mapped glyph besides .notdef and space.
void MakeFont(TFontContainer &aFont)
{
    aFont.BeginUpdate();
    aFont.Init(false, 0);
    aFont.fGlobalMetrics.FontName().SetDefaultName(QStringLiteral("Sans"));
    TGlyphContainer *glyph = aFont.AddGlyph(QStringLiteral("A"));
    // The glyph has to be added first, since the character is mapped to the index the glyph
    // received.
    aFont.AddCharacter(0x41, glyph->GetGlyphIndex());
    aFont.EndUpdate();
}

// Two parallel lists: each progress call appends one entry to both, so equal positions belong to
// the same call.
struct TProgressLog {
    QStringList texts;
    QList<int> percents;
};

// Gives a project bound to the caller's font and path. The font and the log are held by pointer,
// so both must outlive the project; the tests declare them first, which destroys them last.
std::unique_ptr<TVeltraneProject> ProjectFor(TFontContainer &aFont, const QString &aPath, TProgressLog *aLog = nullptr)
{
    auto project = std::make_unique<TVeltraneProject>();
    project->SetFontContainer(&aFont);
    project->SetFileName(aPath);
    if (aLog)
        project->SetOnProgress([aLog](TObjectEx *, const QString &aText, bool, int aPercent) {
            aLog->texts << aText;
            aLog->percents << aPercent;
        });
    return project;
}

// Rewrites the format version of a project file (bytes 12 to 15).
void SetFormat(const QString &aPath, quint16 aMajor, quint16 aMinor)
{
    // Only these four bytes change, so the block layout stays the one the writer made. For 14.0,
    // bytes 12 to 15 become 0E 00 00 00. The file must already hold at least 16 bytes.
    QByteArray bytes = ReadFile(aPath);
    qToLittleEndian<quint16>(aMajor, bytes.data() + 12);
    qToLittleEndian<quint16>(aMinor, bytes.data() + 14);
    WriteFile(aPath, bytes);
}

} // namespace

TEST(Project, SavesAndLoadsTheDocumentWithItsSettings)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sans.qzp"));
    TFontContainer font;
    MakeFont(font);
    TProgressLog saveLog;
    auto project = ProjectFor(font, path, &saveLog);
    // Attaching a font and setting a file name leave the project unmodified; the settings changed
    // below are what makes it dirty.
    EXPECT_FALSE(project->IsDirty());
    project->Grid().SetVisible(true);
    project->GuideLines().Horizontal().Add(700);
    project->ExportSettings().WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), QStringLiteral("/x"));
    EXPECT_TRUE(project->IsDirty());
    int cleared = 0;
    // Counts the requests to clear the font's modified state. A successful save must send exactly
    // one.
    project->SetOnFontModifiedClearNeeded([&](TObjectEx *) { ++cleared; });
    ASSERT_TRUE(project->SaveToFile());
    EXPECT_FALSE(project->IsDirty());
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(project->State(), psSavedProject);
    // For a saved project the name is the file name without its extension. A project made from a
    // font keeps the extension, as the test of the names shows.
    EXPECT_EQ(project->Name(), QStringLiteral("Sans"));
    ASSERT_FALSE(saveLog.texts.isEmpty());
    EXPECT_EQ(saveLog.texts.first(), QStringLiteral("Save"));
    EXPECT_EQ(saveLog.texts.last(), QStringLiteral("Done"));
    EXPECT_EQ(saveLog.percents.last(), 100);

    // The blocks, in order, with META and FONT compressed.
    TVeltraneProjectFile file;
    // The container is read without the project class, so the directory is checked as stored. It
    // is closed again before the project loads the same path.
    ASSERT_TRUE(file.LoadFromFile(path));
    QStringList tags;
    QList<int> flags;
    for (const TQZPDirectoryEntry &entry : file.Directory()) {
        tags << entry.Tag.Text();
        flags << entry.Flags;
    }
    file.Close();
    EXPECT_EQ(tags, (QStringList{"META", "FONT", "XPRT", "PSET"}));
    EXPECT_EQ(flags, (QList<int>{1, 1, 0, 0}));

    // Loading goes into a second, empty container with its own project, so whatever matches below
    // can only have come from the file.
    TFontContainer loaded;
    TProgressLog loadLog;
    auto reader = ProjectFor(loaded, path, &loadLog);
    reader->LoadFromFile();
    EXPECT_EQ(reader->State(), psSavedProject);
    EXPECT_FALSE(reader->ProjectIsLoading());
    EXPECT_EQ(loaded.Count(), font.Count());
    EXPECT_EQ(loaded.GlyphIndexByCodepoint(0x41), font.GlyphIndexByCodepoint(0x41));
    EXPECT_EQ(loaded.fGlobalMetrics.FontName().DefaultName(), QStringLiteral("Sans"));
    EXPECT_TRUE(reader->Grid().Visible());
    EXPECT_EQ(reader->GuideLines().Horizontal().GetCount(), 1);
    EXPECT_EQ(reader->ExportSettings().ReadString(QStringLiteral("options.ttf"), QStringLiteral("path"), QString()),
              QStringLiteral("/x"));
    // The value is compared with the one in the saving project, not with a fixed text. Loading
    // must keep the first save's entry and not write a new one.
    EXPECT_EQ(reader->Meta().Ini().ReadString(QStringLiteral("initial"), QStringLiteral("saved"), QString()),
              project->Meta().Ini().ReadString(QStringLiteral("initial"), QStringLiteral("saved"), QString()));
    // The steps of loading weigh 100 in all.
    EXPECT_EQ(loadLog.percents.last(), 100);
    EXPECT_TRUE(reader->Warnings().isEmpty()) << reader->Warnings().join(u'\n').toStdString();
}

TEST(Project, RefusalsAndTheNames)
{
    QTemporaryDir folder;
    TFontContainer font;
    MakeFont(font);

    const QString noFont = folder.filePath(QStringLiteral("NoFont.qzp"));
    TVeltraneProjectFile file;
    // The file is a valid container with a single PSET block of one byte, so the only thing it
    // lacks for loading is a FONT block.
    file.AddFileFromCallback(TBlockTagRec::FromText("PSET"), [](const TBlockTagRec &, QIODevice &s) { s.write("x"); });
    file.SaveToFile(noFont);
    file.Close();
    // Loads the path with a new project and returns the exception's text. A load that succeeds
    // gives an empty string, which matches none of the expected messages.
    const auto message = [&](const QString &aPath) {
        try {
            ProjectFor(font, aPath)->LoadFromFile();
        } catch (const Exception &error) {
            return error.Message();
        }
        return QString();
    };
    EXPECT_EQ(message(noFont), QStringLiteral("Project does not contain a valid font!"));
    // The file is the same as before and still has no FONT block, yet the message changes. The
    // major version, 21 against the current 20, is therefore judged before the blocks are.
    SetFormat(noFont, 21, 0);
    EXPECT_EQ(message(noFont), QStringLiteral("Could not open font project ") + noFont);

    // A FONT block whose zlib stream is damaged: the message says which
    // block and what zlib found.
    const QString damaged = folder.filePath(QStringLiteral("Damaged.qzp"));
    TVeltraneProjectFile fontFile;
    fontFile.AddFileFromCallback(TBlockTagRec::FromText("FONT"),
                                 [](const TBlockTagRec &, QIODevice &s) { s.write(QByteArray(100, 'x')); });
    fontFile.SaveToFile(damaged);
    fontFile.Close();
    QByteArray bytes = ReadFile(damaged);
    // The directory starts at byte 20 and the first entry keeps its block's offset 13 bytes in, so
    // the 32-bit value is read at byte 33.
    const quint32 blockOffset = qFromLittleEndian<quint32>(bytes.constData() + 20 + 13);
    // The compressed data begins 12 bytes into the block. The low four bits of the first byte of a
    // zlib stream name the method and must be 8, so a zero there makes zlib report a data error.
    bytes[blockOffset + 8 + 4] = char(0x00); // the zlib header of the one chunk
    WriteFile(damaged, bytes);
    EXPECT_EQ(message(damaged), QStringLiteral("Could not open font project ") + damaged +
                                    QStringLiteral("\nThe project file is corrupt. Block \"FONT\" could not be "
                                                   "unpacked: data error"));

    // No file is needed here: the name follows from the state and the path. From a font it is the
    // file name with its extension, and from IGES it is a fixed text whatever the path.
    auto project = ProjectFor(font, folder.filePath(QStringLiteral("Sans.ttf")));
    project->SetState(psProjectFromFont);
    EXPECT_EQ(project->Name(), QStringLiteral("Sans.ttf"));
    project->SetState(psProjectFromIges);
    EXPECT_EQ(project->Name(), QStringLiteral("New Font Project"));
}

TEST(Project, AFailedSaveLeavesTheProjectAndTheFolderAlone)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Sans.qzp"));
    TFontContainer font;
    MakeFont(font);
    auto project = ProjectFor(font, path);
    // The first save succeeds and supplies the bytes that the failed one must leave in place.
    project->SaveToFile();
    const QByteArray before = ReadFile(path);
    // Taking the font away makes the next save throw. The folder listing then shows that no partly
    // written file was left beside the project.
    project->SetFontContainer(nullptr);
    EXPECT_THROW(project->SaveToFile(), Exception);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"Sans.qzp"});

    // The backup replaces an older one; the project file moves there.
    WriteFile(folder.filePath(QStringLiteral("Sans.bck")), "old");
    project->CreateBackup();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(ReadFile(folder.filePath(QStringLiteral("Sans.bck"))), before);
    project->CreateBackup(); // nothing to move now
}

// A folder that refuses the new file, or a disk that fills up while it is
// written, fails the save with the file and the cause, and leaves the former
// project byte for byte and nothing beside it.
TEST(Project, ASaveTheFileSystemRefusesLeavesTheFormerProject)
{
    // Each case makes the second save fail in its own way. The cause is the system's error text,
    // which the exception has to carry along with the path.
    const struct {
        const char *name;
        bool readOnly;
        const char *cause;
    } cases[] = {
        {"read-only", true, "Read-only file system"},
        {"full", false, "No space left on device"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file system, since one that is read-only or nearly full could not
        // take the first save of the next case.
        test::TSmallFileSystem fileSystem(256);
        // GTEST_SKIP returns from the whole test, so the remaining case is not tried either.
        if (!fileSystem.Mounted())
            GTEST_SKIP() << "mounting a small file system needs the right to mount";
        const QString path = fileSystem.FilePath(QStringLiteral("Sans.qzp"));
        TFontContainer font;
        MakeFont(font);
        auto project = ProjectFor(font, path);
        project->SaveToFile();
        const QByteArray before = ReadFile(path);
        ASSERT_FALSE(before.isEmpty());
        // Glyph names that do not compress make the project larger than the
        // space left.
        font.BeginUpdate();
        // Each name carries 64 random bits, so 3000 names hold about 24000 bytes that no
        // compression can remove, well above the 8192 used with Fill below. Base 36 keeps the
        // names to letters and digits.
        for (int i = 0; i < 3000; ++i)
            font.AddGlyph(QStringLiteral("g") + QString::number(QRandomGenerator::global()->generate64(), 36));
        font.EndUpdate();
        // The names expected after the failure, in the order QDir::Name gives: upper case sorts
        // before lower case, so "Sans.qzp" precedes "filler".
        QStringList files{QStringLiteral("Sans.qzp")};
        if (c.readOnly) {
            ASSERT_TRUE(fileSystem.MakeReadOnly());
        } else {
            fileSystem.Fill(8 * 1024);
            files.append(QStringLiteral("filler"));
        }
        try {
            project->SaveToFile();
            // ADD_FAILURE throws nothing, so the checks of the file and the folder below still run
            // if the save wrongly succeeds.
            ADD_FAILURE() << "the project was saved";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.cause))) << error.Message().toStdString();
        }
        EXPECT_EQ(ReadFile(path), before);
        // Hidden files are listed too, so a temporary file whose name starts with a dot would be
        // noticed.
        EXPECT_EQ(QDir(fileSystem.Path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    }
}

// A project that is a symbolic link keeps the link: the file it names is
// replaced.
TEST(Project, ASaveThroughASymbolicLinkReplacesTheFileItNames)
{
    QTemporaryDir folder;
    const QString real = folder.filePath(QStringLiteral("real.qzp"));
    const QString link = folder.filePath(QStringLiteral("Sans.qzp"));
    // The old content lets the signature check below tell a replaced target from an untouched one.
    WriteFile(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    TFontContainer font;
    MakeFont(font);
    ProjectFor(font, link)->SaveToFile();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), real);
    // The hexadecimal escape ends at Q, which is not a hexadecimal digit, so the signature is the
    // byte 0x89 followed by "QZP".
    EXPECT_TRUE(ReadFile(real).startsWith("\x89QZP"));
    // QDir::System makes a link without a target appear as well, so the list covers the link, its
    // target and anything left over.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name),
              (QStringList{"Sans.qzp", "real.qzp"}));
}

TEST(Project, OlderFormatsLoadThroughTheImporterAndAreUpgraded)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Old.qzp"));
    const QByteArray sfnt = ReadFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf")));
    ASSERT_FALSE(sfnt.isEmpty());
    TMemIniFileEx exportSettings;
    // In this old format "path" names the output file. The upgrade reduces it to the folder:
    // "C:\Fonts\Out\Sans.ttf" becomes "C:\Fonts\Out", while "D:\Sans.woff" becomes "D:\" because a
    // drive root keeps its backslash.
    exportSettings.WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"),
                               QStringLiteral("C:\\Fonts\\Out\\Sans.ttf"));
    exportSettings.WriteString(QStringLiteral("options.woff"), QStringLiteral("path"), QStringLiteral("D:\\Sans.woff"));
    QBuffer ini;
    ini.open(QIODevice::ReadWrite);
    SaveIniToStream(exportSettings, ini);
    const QByteArray xprt = ini.data();
    TVeltraneProjectFile file;
    // The callback captures the bytes by copy, so it still holds them after this lambda has
    // returned.
    const auto add = [&](const char *aTag, QByteArray aBytes) {
        file.AddFileFromCallback(TBlockTagRec::FromText(aTag),
                                 [aBytes](const TBlockTagRec &, QIODevice &s) { s.write(aBytes); });
    };
    add("FONT", sfnt);
    add("XPRT", xprt);
    // The note ends with a line break on purpose: loading drops the last one and keeps the one
    // between the lines.
    add("NOTE", "first line\r\nsecond line\r\n");
    add("ANCH", QByteArray(8, '\0'));
    file.SaveToFile(path);
    file.Close();
    // The version is rewritten after saving because the writer stores its own. Without this step
    // the file would not count as a 14.0 project and the importer would not be used.
    SetFormat(path, 14, 0);

    TFontContainer font;
    auto project = ProjectFor(font, path);
    project->LoadFromFile();
    EXPECT_EQ(project->State(), psOlderProject);
    EXPECT_GT(font.Count(), 100);
    // The names of these projects are in a block of their own ("PROP").
    EXPECT_GT(font.Characters().Count(), 100);
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Note(), QStringLiteral("first line\r\nsecond line"));
    const TMemIniFileEx &upgraded = project->ExportSettings();
    EXPECT_EQ(upgraded.ReadString(QStringLiteral("options.ttf"), QStringLiteral("path"), QString()),
              QStringLiteral("C:\\Fonts\\Out"));
    EXPECT_EQ(upgraded.ReadString(QStringLiteral("options.woff"), QStringLiteral("path"), QString()),
              QStringLiteral("D:\\"));
    // The XPRT block written above has no such key and the default passed here is 0, so the 2
    // comes from the upgrade.
    EXPECT_EQ(upgraded.ReadInteger(QStringLiteral("options.ttf"), QStringLiteral("components"), 0), 2);
    // Only the ANCH block of eight zero bytes draws a warning. The count is asserted because the
    // next line indexes the list.
    ASSERT_EQ(project->Warnings().size(), 1);
    EXPECT_TRUE(project->Warnings()[0].contains(QStringLiteral("ANCH")));
}

// The anchors of an older project come into the layout model; a damaged
// anchor block leaves them out with a warning and the project opens.
TEST(Project, OlderAnchorBlocksAreReadAndADamagedOneIsLeftOut)
{
    QTemporaryDir folder;
    const QByteArray sfnt = ReadFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf")));
    ASSERT_FALSE(sfnt.isEmpty());
    // A block is the format version, the class names, the number of records and the records. In
    // the sound one, glyph 36 has the point (600, 1500) in class 1 and glyph 37 has (10, 20) in
    // class 0. Each of the others breaks one thing: version 3, glyph 999999, or class 5 in a list
    // of one.
    test::TAnchorBlock sound, unknownVersion, glyphOutside, classOutside;
    sound.I32(2).Classes({QStringLiteral("top")}).I32(2).RecordV2(36, {{600, 1500}}, 1, 0).RecordV2(37, {{10, 20}}, 0, 1);
    unknownVersion.I32(3);
    glyphOutside.I32(2).Classes({QStringLiteral("top")}).I32(1).RecordV2(999999, {{1, 2}}, 1, 0);
    classOutside.I32(2).Classes({QStringLiteral("top")}).I32(1).RecordV2(36, {{1, 2}}, 5, 0);
    // A null warning marks the case that must load without complaint; the others give a part of
    // the one warning expected.
    const struct {
        const char *label;
        QByteArray block;
        const char *warning;
    } cases[] = {
        {"sound", sound.Bytes(), nullptr},
        {"unknown version", unknownVersion.Bytes(), "Unsupported anchor format 00000003"},
        {"glyph outside the font", glyphOutside.Bytes(), "block \"ANCH\""},
        {"class outside the list", classOutside.Bytes(), "block \"ANCH\""},
    };
    for (const auto &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.label) + QStringLiteral(".qzp"));
        TVeltraneProjectFile file;
        // A lambda cannot capture the member c.block by its name, so a local copy is made for it.
        const QByteArray block = c.block;
        file.AddFileFromCallback(TBlockTagRec::FromText("FONT"), [sfnt](const TBlockTagRec &, QIODevice &s) { s.write(sfnt); });
        file.AddFileFromCallback(TBlockTagRec::FromText("ANCH"), [block](const TBlockTagRec &, QIODevice &s) { s.write(block); });
        file.SaveToFile(path);
        file.Close();
        SetFormat(path, 14, 0);

        TFontContainer font;
        auto project = ProjectFor(font, path);
        // A damaged anchor block must not stop the load, so an exception is a failure even in the
        // three bad cases.
        ASSERT_NO_THROW(project->LoadFromFile()) << c.label;
        EXPECT_GT(font.Count(), 100) << c.label;
        TOpenTypeFeatureSet &features = font.GetFeatureSet();
        if (!c.warning) {
            EXPECT_TRUE(project->Warnings().isEmpty()) << c.label;
            ASSERT_EQ(features.AnchorClasses().Count(), 1);
            // Class numbers in the records count from 1, so class 1 is entry 0 of the list. The
            // false asks for the base role, matching the last 0 of the record for glyph 36.
            const TOTGPOSAnchorList *top =
                features.Anchors().ForceAnchors(36, features.AnchorClasses()[0], false, nullptr);
            ASSERT_EQ(top->Count(), 1);
            EXPECT_EQ((*top)[0]->XCoord(), 600);
            EXPECT_EQ((*top)[0]->YCoord(), 1500);
            const TOTGPOSAnchorList *entry =
                features.Anchors().ForceAnchors(37, features.AnchorClasses().EntryExitClass(), true, nullptr);
            EXPECT_EQ(entry->Count(), 1) << "class 0 with the mark role: the cursive entry";
            continue;
        }
        ASSERT_EQ(project->Warnings().size(), 1) << c.label;
        EXPECT_TRUE(project->Warnings()[0].contains(QString::fromLatin1(c.warning)))
            << c.label << ": " << project->Warnings()[0].toStdString();
    }
}

TEST(Project, LoadThreadAsksTheNewerFormatQuestionOnTheMainThread)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Newer.qzp"));
    TFontContainer font;
    MakeFont(font);
    ProjectFor(font, path)->SaveToFile();
    // A higher minor version with the same major one leads to the question, whereas 21.0 is
    // refused outright in the test of the refusals.
    SetFormat(path, 20, 1);

    TFontContainer loaded;
    auto project = ProjectFor(loaded, path);
    bool askedOnMainThread = false;
    // The load still completes after this answer and leaves one warning. The handler also notes
    // its thread, since the load itself runs on another one.
    project->SetOnNewerFormat([&](TNewerFormatQuestion, const QString &, bool) {
        askedOnMainThread = IsMainThread();
        return TNewerFormatAnswer::nfaNo;
    });
    QList<int> forwarded;
    // The starting value differs from the expected one, so a finish event that never arrives is
    // noticed.
    TProgressThreadState state = TProgressThreadState::tfBusy;
    {
        // The handlers refer to locals declared outside this scope, so those locals outlive the
        // thread object, and the scope ends before the results are read.
        auto thread = CreateObject<TProjectLoadThread>(*project);
        thread->SetOnProgress([&](TProgressThreadEx *, const QString &, int aPercent) { forwarded << aPercent; });
        thread->SetOnFinished([&](TProgressThreadEx *, TProgressThreadState aState, const QString &) { state = aState; });
        thread->Start();
        // The question has to be answered on this thread while it waits, so the wait must also run
        // the calls handed to the main thread. A plain blocking wait would leave both threads
        // waiting for each other until the time limit.
        ASSERT_TRUE(thread->WaitFor(60000));
    }
    EXPECT_TRUE(askedOnMainThread);
    EXPECT_EQ(state, TProgressThreadState::tfCompleted);
    EXPECT_EQ(loaded.Count(), font.Count());
    EXPECT_EQ(project->Warnings(),
              QStringList{"Project file is stored in a newer format and might contain unsupported features"});
    EXPECT_FALSE(forwarded.isEmpty());
}
