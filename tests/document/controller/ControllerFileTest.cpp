// The controller's opening, new-project and testing operations in process,
// with a scripted user interface: source folders through a registered
// importer, project files by extension, the master checks, a template forced
// to a 1000-unit CFF font, the names of a new project, the desktop test's
// temporary file and family name, the word when the desktop test's font
// cannot be made available, the web test's literals, the preferred curve
// kind.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/controller/SourceFormatThreads.h"
#include "document/project/VeltraneProject.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "platform/TemporaryFontResource.h"
#include "support/TestPaths.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace vt {
namespace {

// Drives the controller in process against installed system fonts, small files made in temporary
// folders and a scripted interface that records messages and hands out queued answers. Each test
// builds a TDocument, which ties a fresh manager to its own interface, then runs the controller
// and reads the result back from the font, the project and the recorded calls. Settings, answers
// and callbacks have to be in place before the operation that reads them. Source importers,
// environment variables and the system's temporary folder are shared by the whole process, so
// tests that touch them put them back or delete what they wrote.
const QString kSans = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");

// A manager with its scripted interface already attached. The manager is given the address of ui,
// so both live in one object and tests use it in place, without moving it.
struct TDocument {
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    TScriptedDocumentUI ui;
    TDocument() { manager->SetUI(&ui); }
    TFontContainer &Font() const { return manager->FontContainer(); }
    // The project seen as its concrete type, which gives the tests the export settings, the dirty
    // flag and the file name.
    TVeltraneProject &Project() const { return ProjectFile(*manager); }
};

// A source importer that makes a one-glyph font, with or without a default
// master.
class TFakeSourceImport : public TSourceImportThread {
public:
    // Keeps a reference to the font being filled, so the font has to outlive the import.
    TFakeSourceImport(TFontContainer &aFont, bool aDefaultMaster)
        : TSourceImportThread(QStringLiteral("FakeSource")), fFont(aFont), fDefaultMaster(aDefaultMaster)
    {
    }
    // Builds the font directly, without reading the source. The masters are emptied first, so that
    // the flag alone decides whether the font ends up with a default master.
    void DoWork() override
    {
        fFont.FontMasters().ClearFull();
        if (fDefaultMaster)
            fFont.FontMasters().AddDefault();
        else
            fFont.FontMasters().NewMaster(TVarTuple{}, false);
        // Both variants get the same glyph, which leaves the missing default master as their one
        // difference.
        fFont.AddGlyph(QStringLiteral(".notdef"));
    }

private:
    TFontContainer &fFont;
    bool fDefaultMaster;
};

// Installs the fake importer for UFO sources for as long as the object lives. The registration is
// not tied to a document, so a test that expects "no importer" has to run that part before
// creating one of these.
class UfoImporter {
public:
    explicit UfoImporter(bool aDefaultMaster)
    {
        // The flag is captured by value because the factory runs later, during a load, when the
        // constructor's parameter is gone.
        RegisterSourceImporter(TSourceFormat::sfUFO, [aDefaultMaster](TFontContainer &aFont, const QString &) {
            return std::make_unique<TFakeSourceImport>(aFont, aDefaultMaster);
        });
    }
    // Registering an empty function takes the fake out again, so that later tests do not import
    // through it.
    ~UfoImporter() { RegisterSourceImporter(TSourceFormat::sfUFO, {}); }
};

// Makes a folder named Sans.ufo with two empty property lists and returns its path. Empty files
// are enough, because the fake importer ignores the path it is handed.
QString makeUfo(const QTemporaryDir &aDir)
{
    const QString folder = aDir.filePath(QStringLiteral("Sans.ufo"));
    QDir().mkpath(folder);
    for (const char *name : {"metainfo.plist", "fontinfo.plist"}) {
        QFile file(folder + u'/' + QLatin1String(name));
        // Opening for writing creates the file; the destructor closes it at the end of each round.
        file.open(QIODevice::WriteOnly);
    }
    return folder;
}

TEST(ControllerOpen, APropertyListInsideAUfoOpensTheFolder)
{
    QTemporaryDir dir;
    const QString folder = makeUfo(dir);
    {
        // Runs in its own scope before any importer is registered. The refusal names the property
        // list that was asked for, not the folder around it.
        TDocument document;
        const TActionStatus status = document.manager->LoadFontFromFileEx(folder + QStringLiteral("/fontinfo.plist"));
        EXPECT_EQ(status.fInfo.toStdString(),
                  ("Cannot open file " + folder + "/fontinfo.plist. No importer for UFO sources is installed.").toStdString());
    }
    // Declared before the document, so the document is destroyed first and the importer stays
    // registered throughout its life.
    const UfoImporter importer(true);
    TDocument document;
    const TActionStatus status = document.manager->LoadFontFromFileEx(folder + QStringLiteral("/fontinfo.plist"));
    ASSERT_TRUE(status.Succeeded()) << status.fInfo.toStdString();
    // The document takes the folder as its file name, although the load was given the property
    // list inside it.
    EXPECT_EQ(document.manager->Filename(), folder);
    EXPECT_FALSE(document.Project().IsDirty());
    // No subscript or superscript size: the export recalculates the metrics.
    EXPECT_TRUE(document.Project().ExportSettings().ReadBool("options", "autometrics", false));
}

TEST(ControllerOpen, AFontWithoutDefaultMasterIsRefusedAndNotClean)
{
    QTemporaryDir dir;
    const QString folder = makeUfo(dir);
    // With false the fake adds an ordinary master, so the import itself completes and the refusal
    // has to come from the controller's check afterwards.
    const UfoImporter importer(false);
    TDocument document;
    document.Project().ExportSettings().WriteInteger("options.ttf", "marker", 1);
    const TActionStatus status = document.manager->LoadFontFromFileEx(folder);
    EXPECT_EQ(status.fResult, TActionResult::arError);
    EXPECT_EQ(status.fInfo, folder + QStringLiteral(" has no default master."));
    // A refused font must not leave the project looking unchanged.
    EXPECT_TRUE(document.Project().IsDirty());
}

TEST(ControllerOpen, AProjectWithACapitalExtensionOpensAsProject)
{
    QTemporaryDir dir;
    // The capital extension is the point here: saving, recognising and reopening all have to work
    // without regard to case.
    const QString project = dir.filePath(QStringLiteral("Sans.QZP"));
    {
        // The scope ends the saving document before the file is opened again, so what the second
        // document shows can only come from disk.
        TDocument source;
        ASSERT_TRUE(source.manager->LoadFontFromFileEx(test::systemFont(kSans)).Succeeded());
        // The name is set before saving, so the project is written to this path.
        source.Project().SetFileName(project);
        ASSERT_TRUE(source.manager->SaveFontToProject(false));
        EXPECT_FALSE(source.manager->UndoRedoRepeat().Modified());
    }
    EXPECT_TRUE(TTrueTypeFontManager::IsProjectFileName(project));
    // The second accepted extension, in mixed case; no file of that name is needed, since the
    // check looks at the name alone.
    EXPECT_TRUE(TTrueTypeFontManager::IsProjectFileName(QStringLiteral("a.Bck")));
    TDocument document;
    const TActionStatus status = document.manager->LoadFontFromFileEx(project);
    ASSERT_TRUE(status.Succeeded()) << status.fInfo.toStdString();
    EXPECT_EQ(document.Project().State(), psSavedProject);
    // A loose lower bound: it shows that the full glyph set came back without tying the test to
    // one release of the font.
    EXPECT_GT(document.Font().Count(), 6000);
    EXPECT_EQ(document.manager->Filename(), project);
}

// A damaged block still opens the project, and the user is told what could
// not be read; an undamaged project opens without a word.
// The bytes of a new eight-glyph project "Plume" saved at aPath.
QByteArray SaveNewProject(const QString &aPath)
{
    TDocument source;
    source.Font().Init(false, 8);
    source.manager->InitializeNewProjectProperties(QStringLiteral("Plume"), fsfsRegular);
    source.Project().SetFileName(aPath);
    // Google Test's fatal assertions return without a value, so they do not compile in a function
    // that returns one. Failures are recorded with EXPECT here, and callers stop on an empty
    // result instead.
    EXPECT_TRUE(source.manager->SaveFontToProject(false));
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST(ControllerOpen, AProjectWithDamagedBlocksOpensWithTheReadersWarnings)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Plume.qzp"));
    const QByteArray sound = SaveNewProject(project);
    ASSERT_FALSE(sound.isEmpty());
    QFile file(project);
    // A separate copy, so the sound bytes remain for the first round and for the comparison below.
    // The exclusive or with a nonzero value changes the byte whatever it held: 0x00 becomes 0x55,
    // and 0x55 becomes 0x00.
    QByteArray damaged = sound;
    // The CRC-32 of the first directory entry ("META").
    damaged[20 + 4] = char(damaged[20 + 4] ^ 0x55);
    // Both versions go to the same path in turn, so the damaged byte is the one difference between
    // a silent opening and a warning.
    for (const QByteArray &bytes : {sound, damaged}) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the written bytes; the manager opens the file by its path and would
        // otherwise find it incomplete.
        file.close();
        TDocument document;
        const TActionStatus status = document.manager->LoadFontFromFileEx(project);
        ASSERT_TRUE(status.Succeeded()) << status.fInfo.toStdString();
        if (bytes == sound) {
            EXPECT_EQ(document.ui.Messages(), QStringList());
            continue;
        }
        // One damaged block gives one message, and the load still counts as succeeded.
        ASSERT_EQ(document.ui.Messages().size(), 1);
        EXPECT_EQ(document.ui.Messages().first(),
                  "The file " + project + " was opened, but not all of it could be read:\n\n"
                                             "Block \"META\" does not match its CRC-32");
    }
}

// A project of a newer format asks first: a newer major format is refused
// whatever the answer, a newer minor one opens with a warning on No and not
// on Cancel.
TEST(ControllerOpen, AProjectOfANewerFormatAsksBeforeItOpens)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Plume.qzp"));
    const QByteArray sound = SaveNewProject(project);
    ASSERT_FALSE(sound.isEmpty());
    QFile file(project);
    const QString newerMajor = QStringLiteral("This project was created with a newer version of Veltrane and cannot "
                                              "be opened.");
    const QString newerMinor = QStringLiteral("This project was created with a newer version of Veltrane and "
                                              "contains features not supported by this version.");
    const struct {
        quint16 major, minor;
        TMsgDlgBtn answer;
        bool opens;
        // A reference to one of the two strings above, which therefore have to outlive the table.
        const QString &question;
    } cases[] = {
        {21, 0, TMsgDlgBtn::mbNo, false, newerMajor},
        {20, 1, TMsgDlgBtn::mbNo, true, newerMinor},
        {20, 1, TMsgDlgBtn::mbCancel, false, newerMinor},
    };
    for (const auto &c : cases) {
        // Every case starts from the sound bytes again, so no version number carries over from the
        // case before.
        QByteArray bytes = sound;
        // The major number is stored at byte 12 and the minor at byte 14, both as 16-bit
        // little-endian values. Major 21 is written as the bytes 15 00 in hexadecimal.
        qToLittleEndian<quint16>(c.major, bytes.data() + 12);
        qToLittleEndian<quint16>(c.minor, bytes.data() + 14);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TDocument document;
        // Queued before the load, because the question comes up while the file is being opened.
        document.ui.QueueAnswer(c.answer);
        const TActionStatus status = document.manager->LoadFontFromFileEx(project);
        const QString label = QStringLiteral("%1.%2").arg(c.major).arg(c.minor);
        EXPECT_EQ(status.Succeeded(), c.opens) << label.toStdString();
        ASSERT_FALSE(document.ui.Messages().isEmpty()) << label.toStdString();
        // The question is the first message. Comparing just its beginning leaves room for text
        // that follows it.
        EXPECT_TRUE(document.ui.Messages().first().startsWith(c.question)) << label.toStdString();
        // No answer left over means the question really was asked; a load that skipped it would
        // leave one pending.
        EXPECT_EQ(document.ui.PendingAnswers(), 0) << label.toStdString();
        // An opened project gives its warning after the question, hence the last message. Refused
        // projects are not checked for it.
        if (c.opens)
            EXPECT_TRUE(document.ui.Messages().last().contains(
                QStringLiteral("Project file is stored in a newer format and might contain unsupported features")))
                << document.ui.Messages().join(u'|').toStdString();
    }
}

// A font cut short opens with the glyphs it still holds, and the message
// names the ones left empty; a whole font opens without a word.
TEST(ControllerOpen, AFontCutShortOpensNamingTheGlyphsItCouldNotRead)
{
    // Liberation Sans stores head, hhea, maxp and loca before its outlines, so
    // a cut inside the outlines keeps what the font cannot open without.
    QFile source(test::systemFont(QStringLiteral("truetype/liberation2/LiberationSans-Regular.ttf")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Cut.ttf"));
    // The whole font comes first as the control: it has to open silently, so the message in the
    // second round is due to the cut at 150000 bytes.
    for (const QByteArray &bytes : {whole, whole.left(150000)}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TDocument document;
        const TActionStatus status = document.manager->LoadFontFromFileEx(path);
        ASSERT_TRUE(status.Succeeded()) << status.fInfo.toStdString();
        if (bytes == whole) {
            EXPECT_EQ(document.ui.Messages(), QStringList());
            continue;
        }
        ASSERT_EQ(document.ui.Messages().size(), 1);
        const QString message = document.ui.Messages().first();
        EXPECT_TRUE(message.startsWith("The file " + path + " was opened, but not all of it could be read:\n\n"))
            << message.toStdString();
        // Checked by its fixed wording, not by a count or glyph names, which depend on the
        // installed font.
        EXPECT_TRUE(message.contains(QStringLiteral("glyphs could not be read and are left empty: ")))
            << message.toStdString();
    }
}

TEST(ControllerTemplate, A2048UnitTemplateForcedToCffIsScaledToAThousandUnits)
{
    QFile file(test::systemFont(kSans));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same template loaded with its quadratic outlines at its own size, as the yardstick for
    // the scaled one.
    TDocument reference;
    {
        QBuffer stream;
        stream.setData(file.readAll());
        stream.open(QIODevice::ReadOnly);
        reference.manager->LoadFontFromStream(stream, bcQuadraticTTF, true);
        EXPECT_EQ(reference.Project().ExportSettings().ReadInteger("options.woff", "hinting", 0), 1);
        // Reading everything left the file at its end, so without going back the second readAll
        // below would return nothing.
        file.seek(0);
    }
    TDocument document;
    QBuffer stream;
    stream.setData(file.readAll());
    stream.open(QIODevice::ReadOnly);
    document.manager->LoadFontFromStream(stream, bcCubicCFF, true);
    EXPECT_EQ(document.Font().fGlobalMetrics.UnitsPerEm(), 1000);
    // The chosen outline kind reaches the export options of both formats, so a later export does
    // not fall back to quadratic outlines.
    EXPECT_EQ(document.Project().ExportSettings().ReadInteger("options.ttf", "outlinefmt", 0), 1);
    EXPECT_EQ(document.Project().ExportSettings().ReadInteger("options.woff", "outlinefmt", 0), 1);
    // Scaling and converting a template is part of loading it and does not count as a change by
    // the user.
    EXPECT_FALSE(document.Project().IsDirty());
    // 1000 / 2048 = 48.828125 percent, advances and outlines alike.
    const int a = document.Font().GlyphIndexByName(QStringLiteral("A"));
    ASSERT_GE(a, 0);
    // The index was looked up in the scaled font and is used for both, which relies on the two
    // loads keeping the same glyph order.
    const auto *before = reference.Font().Items(a)->Layers().Items(0);
    const auto *after = document.Font().Items(a)->Layers().Items(0);
    // The factor is 125/256, which a double holds exactly, so the advance can be compared without
    // a tolerance. It also shows that advances are not rounded to whole units: 1025 would become
    // 500.48828125.
    EXPECT_DOUBLE_EQ(after->Metrics().AdvanceWidth(), before->Metrics().AdvanceWidth() * 0.48828125);
    // The box of a converted outline may differ slightly, so a hundredth of a unit is allowed.
    EXPECT_NEAR(after->Outline()->BoundingBox().Right, before->Outline()->BoundingBox().Right * 0.48828125, 0.01);
    const TFontMaster *master = document.Font().FontMasters().DefaultMaster();
    ASSERT_NE(master, nullptr);
    // Fixed values for a 1000-unit em, not ones computed from the reference font. The pairs add up
    // to the em: 750 + 250 and 800 + 200 are both 1000.
    const struct {
        qint32 value, expected;
    } metrics[] = {
        {master->Metrics().TypoAscender(), 750},    {master->Metrics().TypoDescender(), -250},
        {master->Metrics().WinAscent(), 800},       {master->Metrics().WinDescent(), -200},
        {master->Metrics().xHeight(), 450},         {master->Metrics().CapHeight(), 680},
        {master->Metrics().StrikeoutPosition(), 250}, {master->Metrics().SubscriptYOffset(), 140},
        {master->Metrics().SuperscriptXOffset(), 100}, {master->Metrics().SuperscriptYOffset(), 350},
        {master->Metrics().UnderlinePosition(), -75}, {master->MetricsEx().Ascender(), 750},
        {master->MetricsEx().Descender(), -250},
    };
    for (const auto &m : metrics)
        EXPECT_EQ(m.value, m.expected);
}

TEST(ControllerNewProject, NamesDatesAndTheChosenEmbedding)
{
    TDocument document;
    document.Font().Init(false, 8);
    TAppSettings &settings = document.ui.Settings();
    // An index into the choices on offer, not the value stored in the font: index 2 has to arrive
    // there as 4.
    settings.DefaultPersFontEmbeddingItemIndex = 2;
    settings.DefaultNamingCopyrightIncluded = true;
    settings.DefaultNamingCopyrightText = QStringLiteral("Copyright <YEAR> by the makers of <Font Family>");
    // The text is set but its switch is not turned on, so the trademark has to stay empty further
    // down.
    settings.DefaultNamingTrademarkText = QStringLiteral("not included");
    document.manager->InitializeNewProjectProperties(QStringLiteral("Plume"), fsfsBoldItalic);
    const TGlobalMetrics &global = document.Font().fGlobalMetrics;
    EXPECT_EQ(global.FontName().DefaultName(), "Plume");
    // The suggested file name joins the family, the style's name and the project extension.
    EXPECT_EQ(document.Project().FileName(), "Plume Bold Italic.qzp");
    // The mapped setting (2: print), not a fixed 8.
    EXPECT_EQ(global.FontEmbedding(), 4);
    EXPECT_EQ(global.NameCopyright().DefaultName(),
              QStringLiteral("Copyright %1 by the makers of Plume").arg(QDate::currentDate().year()));
    EXPECT_EQ(global.NameTrademark().DefaultName(), "");
    // The product's display name with its version, and the maker's domain.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^This font was created using Veltrane \\d+(\\.\\d+)? from "
                                                  "[a-z0-9-]+(\\.[a-z0-9-]+)+$"))
                    .match(global.NameDescription().DefaultName())
                    .hasMatch())
        << global.NameDescription().DefaultName().toStdString();
    // A new font gets one time stamp for both fields.
    EXPECT_EQ(global.Created(), global.Modified());
    // The bound is larger than a signed 32-bit integer can hold (2147483647), hence the 64-bit
    // literal.
    EXPECT_GT(global.Created(), qint64(3'700'000'000));
}

// A template is another family's font: a new font made from it keeps none of
// its names; the vendor defaults come in only when switched on.
TEST(ControllerNewProject, KeepsNoNameOfTheTemplateAndTakesTheChosenStyle)
{
    struct TCase {
        TFontSubfamilyStyle Style;
        const char *StyleName;
        bool VendorIncluded;
        const char *VendorID;
    };
    // One round with the vendor defaults off and one with them on. The tag has four characters:
    // switched off it is four spaces, and the setting "ABC" is padded to "ABC ".
    for (const TCase &c : {TCase{fsfsRegular, "Regular", false, "    "}, TCase{fsfsBoldItalic, "Bold Italic", true, "ABC "}}) {
        SCOPED_TRACE(c.StyleName);
        TDocument document;
        // Loads a font that brings its own names, so there is something to clear away.
        ASSERT_TRUE(document.manager->LoadFontFromFileEx(test::systemFont(kSans)).Succeeded());
        TAppSettings &settings = document.ui.Settings();
        settings.DefaultVendorIDIncluded = c.VendorIncluded;
        settings.DefaultPersVendorIDText = QStringLiteral("ABC");
        settings.DefaultVendorIncluded = c.VendorIncluded;
        settings.DefaultPersVendorText = QStringLiteral("Our Foundry");
        // Set without its switch, so the license list below must be empty for two reasons: nothing
        // from the template and nothing from the settings.
        settings.DefaultNamingLicenseAgreementText = QStringLiteral("not included");
        document.manager->InitializeNewProjectProperties(QStringLiteral("Plume"), c.Style);
        const TGlobalMetrics &global = document.Font().fGlobalMetrics;
        EXPECT_EQ(TagToString(global.VendID()), QString::fromLatin1(c.VendorID));
        EXPECT_EQ(global.NameVendor().DefaultName(), c.VendorIncluded ? QStringLiteral("Our Foundry") : QString());
        // Tests the number of entries and not just the default name, which would miss a translated
        // name left behind.
        for (const TSingleNameList *list : {&global.NameCopyright(), &global.NameTrademark(), &global.NameLicense(),
                                            &global.NameLicenseURL(), &global.NameVendorURL(),
                                            &global.NameDesigner(), &global.NameDesignerURL(), &global.NameSample()})
            EXPECT_EQ(list->Count(), 0) << list->DefaultName().toStdString();
        EXPECT_EQ(global.FontName().Count(), 1) << "no localized family of the template";
        const TVarInstance &instance = document.Font().GetDefaultVarInstance();
        EXPECT_EQ(instance.StyleName().DefaultName(), QString::fromLatin1(c.StyleName));
        EXPECT_EQ(instance.StyleName().Count(), 1);
        for (const TSingleNameList *list :
             {&instance.NameFontFamily(), &instance.NameFontSubfamily(), &instance.NameTypographicFamily(),
              &instance.NameTypographicSubfamily(), &instance.NameFullFontName(), &instance.NamePostScript(),
              &instance.NameUniqueFontID(), &instance.NameVersion(), &instance.NameCompatibleFull()})
            EXPECT_EQ(list->Count(), 0) << list->DefaultName().toStdString();
        // The default master is renamed along with the default instance, so the two agree on the
        // style.
        EXPECT_EQ(document.Font().FontMasters().DefaultMaster()->Name(), QString::fromLatin1(c.StyleName));
    }
}

TEST(ControllerTest, DesktopTestCutsTheNameSkipsTakenNumbersAndRemovesTheFile)
{
    TDocument document;
    ASSERT_TRUE(document.manager->LoadFontFromFileEx(test::systemFont(kSans)).Succeeded());
    // Longer than the test family name may be, so that it has to be cut.
    document.Font().fGlobalMetrics.FontName().SetDefaultName(QString(40, u'x'));
    TAppSettings &settings = document.ui.Settings();
    // A random start from 90000 to 94999 makes a clash with files from other runs unlikely.
    settings.FontTestID = 90000 + QRandomGenerator::global()->bounded(5000);
    // The next number's file exists already: it is skipped and used up.
    const QString taken = QDir::tempPath() + QStringLiteral("/VX%1.ttf").arg(settings.FontTestID + 10001);
    QFile takenFile(taken);
    ASSERT_TRUE(takenFile.open(QIODevice::WriteOnly));
    takenFile.close();
    const int expected = settings.FontTestID + 10002;
    QString shownFile;
    bool registered = false;
    // Runs while the test window would be on screen, the moment when the font must be available.
    // Looking after TestFontDesktop returns would be too late, because the font is withdrawn by
    // then.
    document.ui.OnFontTest = [&](const TScriptedDocumentUI::TFontTestShown &) {
        shownFile = QDir::tempPath() + QStringLiteral("/VX%1.ttf").arg(expected);
        // The number has six digits, from 100002 to 105001, so 26 letters and the number make a
        // family name of 32 characters.
        registered = QFontDatabase::families().contains(QString(26, u'x') + QString::number(expected));
    };
    document.manager->TestFontDesktop();
    // Removed before the first assertion that could end the test, so the placeholder is not left
    // behind.
    QFile::remove(taken);
    ASSERT_EQ(document.ui.FontTests.size(), 1) << document.ui.Messages().join(' ').toStdString();
    // The counter has moved on by two, one for the occupied number and one for the number used.
    EXPECT_EQ(settings.FontTestID + 10000, expected);
    EXPECT_TRUE(registered);
    EXPECT_FALSE(QFileInfo::exists(shownFile));
    EXPECT_FALSE(document.ui.FontTests[0].fColorWarning);
}

// A file where the per-user fonts folder should be refuses the copy other
// programs would see: the user hears why and no test window opens on a face
// that is not the font.
TEST(ControllerTest, DesktopTestSaysSoWhenTheFontCannotBeMadeAvailable)
{
    TDocument document;
    ASSERT_TRUE(document.manager->LoadFontFromFileEx(test::systemFont(kSans)).Succeeded());
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // An ordinary file with the folder's name: no folder can be created there, and nothing can be
    // copied into it.
    QFile blocker(data.filePath(QStringLiteral("fonts")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Kept so the variable can be put back; it belongs to the process, and other tests would
    // otherwise work in the temporary folder.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    TAppSettings &settings = document.ui.Settings();
    settings.FontTestID = 95000 + QRandomGenerator::global()->bounded(4000);
    // The name the export should get, worked out as in the test above: counter plus 10001.
    const QString exported = QDir::tempPath() + QStringLiteral("/VX%1.ttf").arg(settings.FontTestID + 10001);
    document.manager->TestFontDesktop();
    // Asked while the variable still points to the temporary folder; after the next line the
    // answer would be a different path.
    const QString folder = FontTestFolder();
    qputenv("XDG_DATA_HOME", dataHome);
    EXPECT_TRUE(document.ui.FontTests.isEmpty());
    EXPECT_EQ(document.ui.Messages(),
              QStringList{"The font cannot be tested: it could not be copied into the folder \"" + folder + "\"."});
    // Confirms that the redirection took effect, so the failure came from the blocking file and
    // not from the user's real fonts folder.
    EXPECT_TRUE(folder.startsWith(data.path()));
    EXPECT_FALSE(QFileInfo::exists(exported)) << "the exported file is left behind";
}

TEST(ControllerTest, WebTestOfAStaticFontPassesEmptyLiterals)
{
    TDocument document;
    ASSERT_TRUE(document.manager->LoadFontFromFileEx(test::systemFont(kSans)).Succeeded());
    document.manager->TestFontWOFF();
    ASSERT_EQ(document.ui.WebFontDemos.size(), 1) << document.ui.Messages().join(' ').toStdString();
    const TWebFontDemoRequest &page = document.ui.WebFontDemos[0];
    // A font without variations still passes an empty object, because the page places the text
    // directly after "axes:" in its script.
    EXPECT_EQ(page.fAxes, "{}");
    EXPECT_EQ(page.fInstances, "{}");
    EXPECT_EQ(page.fDisplayName, "DejaVu Sans");
    EXPECT_TRUE(page.fFileName.startsWith("VX") && page.fFileName.endsWith(".woff"));
    EXPECT_TRUE(page.fFeatureTags.contains("liga"));
    EXPECT_FALSE(page.fColorFont);
    // The page is written beside the font and named after it.
    EXPECT_EQ(page.fPage, page.fFolder + '/' + QFileInfo(page.fFileName).completeBaseName() + ".html");
    // Reads the page back from disk to show that the request's values really reached the HTML.
    QFile written(page.fPage);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(html.contains("axes: {},")) << html.toStdString();
    EXPECT_TRUE(html.contains("<h1>DejaVu Sans</h1>"));
    // The web test leaves its files in place for the browser, so they are deleted here. They share
    // one base name and differ in the extension.
    for (const char *extension : {".woff", ".woff2", ".html"})
        QFile::remove(page.fFolder + '/' + QFileInfo(page.fFileName).completeBaseName() + extension);
}

TEST(ControllerFormat, PreferredOutlineFormatFollowsTheSetting)
{
    TDocument document;
    // Settings 0 to 3 name a curve kind directly. Setting 4 follows the project's export option,
    // quadratic as long as that is unset, and the unknown value 7 is treated like 0.
    const struct {
        int setting;
        TPreferredBezierCurve expected;
    } cases[] = {{0, pbcAsIsQuadratic}, {1, pbcAsIsCubic}, {2, pbcQuadraticTTF}, {3, pbcCubicCFF},
                 {4, pbcQuadraticTTF}, {7, pbcAsIsQuadratic}};
    for (const auto &c : cases) {
        document.ui.Settings().ExchangeOutlineFormat = c.setting;
        EXPECT_EQ(document.manager->PreferredOutlineFormat(), c.expected) << c.setting;
    }
    // Comes after the loop because the option written next changes what setting 4 gives: the same
    // setting now yields cubic curves.
    document.ui.Settings().ExchangeOutlineFormat = 4;
    document.Project().ExportSettings().WriteInteger("options.ttf", "outlinefmt", 1);
    EXPECT_EQ(document.manager->PreferredOutlineFormat(), pbcCubicCFF);
}

} // namespace
} // namespace vt
