// "open", "roundtrip" and "test": a document controller opens a path as the
// program does (every kind of file or folder, "PATH#N" for a collection
// member), saves and exports it, or tests it, with a scripted user interface
// whose message texts are reported.
#include "OpenedDocument.h"
#include "SourceDump.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/controller/SourceFormatThreads.h"
#include "document/project/VeltraneProject.h"
#include "formats/glyphs/GlyphsCompiler.h"
#include "formats/glyphs/GlyphsDecompiler.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "sfnt/CFFDataTypes.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace vt::tool {

namespace {

// Glyphs sources open through their import worker for the tool's whole run.
struct TGlyphsImporterInstaller {
    // InitializeGlyphsUnit runs in the constructor and FinalizeGlyphsUnit in the destructor, so
    // the pair stays balanced by object lifetime and no command has to call either.
    TGlyphsImporterInstaller() { InitializeGlyphsUnit(); }
    ~TGlyphsImporterInstaller() { FinalizeGlyphsUnit(); }
};

// A namespace-scope object is built during static initialization, in practice before main runs a
// command, and destroyed after main returns. Objects in this file are built in the order of their
// definitions, so this one precedes sourceExportersInstaller and outlives it.
const TGlyphsImporterInstaller glyphsInstaller;

// Gives the enumerator's own spelling, which becomes the "state" value in the report of "open".
// Renaming a string here changes the output that callers compare against.
QString stateName(TVXProjectState aState)
{
    switch (aState) {
    case psNewProject: return QStringLiteral("psNewProject");
    case psProjectFromFont: return QStringLiteral("psProjectFromFont");
    case psSavedProject: return QStringLiteral("psSavedProject");
    case psOlderProject: return QStringLiteral("psOlderProject");
    case psProjectFromIges: return QStringLiteral("psProjectFromIges");
    }
    // The switch has no default, so a value without a case ends here and is reported as its number
    // instead of as an empty string.
    return QString::number(int(aState));
}

// Compact form holds no line breaks, so a report is one line and can be read line by line. The
// newline is written separately because toJson adds none in this form.
void print(const QJsonObject &aReport)
{
    // The byte array is a temporary that lives until the end of this statement, so its constData
    // pointer must not be kept for a later one.
    std::fputs(QJsonDocument(aReport).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

// Turns the settings into an object of objects, section name to key to value. Values are read as
// strings, so a number or a switch appears in the report as its text. QJsonObject sorts its keys,
// so the report does not show the order of the settings.
QJsonObject exportSections(TMemIniFileEx &aSettings)
{
    QJsonObject sections;
    for (const QString &section : aSettings.ReadSections()) {
        QJsonObject keys;
        for (const QString &key : aSettings.ReadSection(section))
            keys.insert(key, aSettings.ReadString(section, key, QString()));
        sections.insert(section, keys);
    }
    return sections;
}

// Opens one path and reports what the controller made of it. The outcome is read from
// document.status after Open, so a failed load can still be described in the report.
void RunOpen(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    TVeltraneProject &project = document.Project();
    TFontContainer &font = document.manager->FontContainer();
    QJsonArray masters;
    // The names keep the index order of the master list, so position m in the array is master m of
    // the font.
    for (int m = 0; m < font.FontMasters().Count(); ++m)
        masters.append(font.FontMasters().Items(m)->Name());
    QJsonObject report;
    report.insert(QStringLiteral("status"), resultName(document.status.fResult));
    report.insert(QStringLiteral("text"), document.status.fInfo);
    report.insert(QStringLiteral("messages"), QJsonArray::fromStringList(document.ui.Messages()));
    report.insert(QStringLiteral("state"), stateName(project.State()));
    report.insert(QStringLiteral("fileName"), document.manager->Filename());
    report.insert(QStringLiteral("projectFileName"), project.FileName());
    report.insert(QStringLiteral("export"), exportSections(project.ExportSettings()));
    report.insert(QStringLiteral("glyphCount"), font.Count());
    report.insert(QStringLiteral("masters"), masters);
    report.insert(QStringLiteral("clean"), !project.IsDirty());
    print(report);
    // The failure is raised only after the report is printed. A caller therefore gets the JSON on
    // standard output, with status and messages, even when the command ends in an error.
    if (!document.status.Succeeded())
        throw VtError(document.Failure());
}

// Unlike "open", this stops at a failed load before the output file is touched, so an existing
// file keeps its content then.
void RunSourceDump(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    // Scripts and categories of code points, as the program has them.
    TdmGlobalNon referenceData;
    // The reference data is filled before the document opens and is declared ahead of it, so it is
    // destroyed after the document and is there for both the load and the dump.
    referenceData.InitFontData();
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    if (!document.status.Succeeded()) {
        // Without messages the failure text stands alone; otherwise each message follows it on a
        // line of its own.
        const QStringList messages = document.ui.Messages();
        throw VtError(messages.isEmpty() ? document.Failure()
                                         : document.Failure() + u'\n' + messages.join(u'\n'));
    }
    // The dump supplies the base object, and the two inserts below add to it. An insert replaces a
    // key of the same name, so "status" and "messages" in the file come from here.
    QJsonObject report = SourceDumpJson(document.manager->FontContainer());
    report.insert(QStringLiteral("status"), resultName(document.status.fResult));
    report.insert(QStringLiteral("messages"), QJsonArray::fromStringList(document.ui.Messages()));
    QFile out(aArguments.Positional()[1]);
    // The write is attempted only when the file could be opened, and a negative count from write
    // means an error. Both cases end in the same message.
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(report).toJson(QJsonDocument::Indented)) < 0)
        throw VtError(QStringLiteral("cannot write %1").arg(aArguments.Positional()[1]));
}

// IN opened as the program opens it and written through the format's export
// worker, from the default master or the one --master names where the format
// takes one; a cancelled export exits 4.
void runSourceExport(const VtArguments &aArguments, TSourceFormat aFormat, const QString &aCaption)
{
    aArguments.RequirePositional(2);
    TdmGlobalNon referenceData;
    referenceData.InitFontData();
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    document.Require();
    TFontContainer &font = document.manager->FontContainer();
    // Stays null for the Glyphs and designspace formats, which are handed the whole font; only the
    // UFO branch below chooses a master.
    TFontMaster *master = nullptr;
    if (aFormat == TSourceFormat::sfUFO) {
        // The default is set first and stays when --master is absent, because the && then skips
        // the lookup. With the option, FindByName puts the found master into the variable, and an
        // unknown name is an error rather than a return to the default.
        master = font.FontMasters().DefaultMaster();
        if (aArguments.HasValue(QStringLiteral("--master"))
            && !font.FontMasters().FindByName(aArguments.Value(QStringLiteral("--master")), master))
            throw VtError(QStringLiteral("no master named %1").arg(aArguments.Value(QStringLiteral("--master"))));
    }
    // The target path is made absolute here, so it is resolved against the working directory at
    // this moment and not later in the worker.
    std::unique_ptr<TProgressThreadEx> thread =
        CreateSourceExporter(aFormat, font, master, document.Project().ExportSettings(),
                             QFileInfo(aArguments.Positional()[1]).absoluteFilePath());
    TActionStatus status;
    document.ui.RunProgress(*thread, aCaption, true, status);
    // Cancelling is tested before the general failure, so it gets its own text and exit code 4, by
    // which scripts can tell it from an export that went wrong.
    if (status.fResult == TActionResult::arCancelled)
        throw VtError(QStringLiteral("the export was cancelled"), 4);
    if (!status.Succeeded()) {
        // The worker's own text goes in front of the messages the user interface collected, and
        // all of them are joined by spaces into one line.
        QStringList why = document.ui.Messages();
        if (!status.fInfo.isEmpty())
            why.prepend(status.fInfo);
        throw VtError(QStringLiteral("the export failed: %1").arg(why.join(u' ')));
    }
}

void RunUfoExport(const VtArguments &aArguments)
{
    runSourceExport(aArguments, TSourceFormat::sfUFO, QStringLiteral("Export UFO"));
}

void RunGlyphsExport(const VtArguments &aArguments)
{
    runSourceExport(aArguments, TSourceFormat::sfGlyphs, QStringLiteral("Export Glyphs file"));
}

void RunDesignspaceExport(const VtArguments &aArguments)
{
    runSourceExport(aArguments, TSourceFormat::sfDesignspace, QStringLiteral("Export Designspace and UFOs"));
}

// The source exporters stay installed for the tool's whole run.
struct TSourceExportersInstaller {
    // Same pattern as the importer's installer: the constructor installs and the destructor
    // removes.
    TSourceExportersInstaller() { InitializeGlyphsExportUnit(); }
    ~TSourceExportersInstaller() { FinalizeGlyphsExportUnit(); }
};

// Defined after glyphsInstaller, so it is built later and destroyed earlier, which means the
// exporters are removed while the importer is still installed.
const TSourceExportersInstaller sourceExportersInstaller;

// Unused glyphs stay, so the result can be compared with its source glyph
// by glyph.
class TKeepEveryGlyph : public TFontExportSettings {
public:
    // Registers the object itself as the current export settings, so the override below takes
    // effect just by the object being alive.
    TKeepEveryGlyph() { SetFontExportSettings(this); }
    // Puts back null, not whatever was set before. Lifetimes of two such objects must therefore
    // not overlap, since the end of either would clear the registration.
    ~TKeepEveryGlyph() override { SetFontExportSettings(nullptr); }
    bool FontExportExcludeUnusedGlyphs() const override { return false; }
};

// Works in two stages with two documents: the source is opened and saved as a project, then that
// file is opened afresh and exported. The export thus depends on what the project file holds, not
// on what the first document had in memory.
void RunRoundtrip(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const QString folder = QFileInfo(aArguments.Positional()[1]).absoluteFilePath();
    // The folder has to exist already; it is not created here.
    if (!QDir(folder).exists())
        throw VtError(QStringLiteral("%1 is no folder").arg(folder));
    QString projectPath;
    {
        // The block destroys the source document before the project is opened, so only projectPath
        // passes from one stage to the next.
        TOpenedDocument source;
        source.Open(aArguments.Positional()[0]);
        source.Require();
        // With the folder /tmp/out and a calculated name of Demo, the path becomes
        // /tmp/out/Demo.qzp.
        projectPath = folder + u'/' + source.manager->FontContainer().CalcFileName() + QStringLiteral(".qzp");
        // The name must be set before saving, because SaveFontToProject is given no path.
        source.Project().SetFileName(projectPath);
        if (!source.manager->SaveFontToProject(false))
            throw VtError(QStringLiteral("saving %1 failed: %2").arg(projectPath, source.ui.Messages().join(u' ')));
    }
    TOpenedDocument project;
    project.Open(projectPath);
    project.Require();
    // Directs the desktop export into OUTDIR in place of the folder the project carries. It has to
    // be written before ExportFontDesktop is called.
    project.Project().ExportSettings().WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), folder);
    // Listed after the project was saved and before the export, so the .qzp counts as already
    // present and is not printed a second time among the exported files. Only names are compared,
    // not contents or times.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    // Must stay alive across the export call; its destructor clears the setting when the function
    // ends.
    const TKeepEveryGlyph keepEveryGlyph;
    if (!project.manager->ExportFontDesktop())
        throw VtError(QStringLiteral("export failed: %1").arg(project.ui.Messages().join(u' ')));
    QTextStream out(stdout);
    out << QDir::toNativeSeparators(projectPath) << '\n';
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (!before.contains(name))
            out << QDir::toNativeSeparators(folder + u'/' + name) << '\n';
}

// Runs one of two tests and reports the same seven keys for both, so a reader of the JSON needs no
// separate handling. Keys that do not apply to the desktop test are null.
void RunTest(const VtArguments &aArguments)
{
    aArguments.RequirePositional(1);
    const bool web = aArguments.HasFlag(QStringLiteral("--web"));
    // The two flags are equal when both or neither are given, so this one comparison rejects both
    // mistakes and lets exactly one flag through.
    if (web == aArguments.HasFlag(QStringLiteral("--desktop")))
        throw VtError(QStringLiteral("test takes one of --desktop and --web"));
    TOpenedDocument document;
    document.Open(aArguments.Positional()[0]);
    document.Require();
    QJsonObject report;
    if (web) {
        // The outcome is taken from the page requests recorded by the scripted user interface: an
        // empty list means that no page was asked for, and the messages then give the reason.
        document.manager->TestFontWOFF();
        if (document.ui.WebFontDemos.isEmpty())
            throw VtError(QStringLiteral("the web test failed: %1").arg(document.ui.Messages().join(u' ')));
        const TWebFontDemoRequest &page = document.ui.WebFontDemos.first();
        report.insert(QStringLiteral("file"), page.fFolder + u'/' + page.fFileName);
        report.insert(QStringLiteral("family"), page.fDisplayName);
        report.insert(QStringLiteral("caption"), page.fDisplayName);
        report.insert(QStringLiteral("colorWarning"), page.fColorFont);
        // The web branch registers no font with the system, so the value is fixed.
        report.insert(QStringLiteral("registered"), false);
        report.insert(QStringLiteral("axes"), page.fAxes);
        report.insert(QStringLiteral("instances"), page.fInstances);
        print(report);
        return;
    }
    TAppSettings &settings = document.ui.Settings();
    // Cut to 26 characters; with a five-digit number appended in the callback the family name has
    // at most 31. The callback looks for exactly this name, so the cut and the number must agree
    // with how the controller names the test font.
    QString fontName = document.manager->FontContainer().fGlobalMetrics.FontName().DefaultName().left(26);
    QString file;
    QString family;
    bool registered = false;
    // Called when the test font is shown, which is when its file and registration can be observed.
    // It captures the locals above by reference, so they must outlive the test, and they keep
    // their empty or false values if it is not called.
    document.ui.OnFontTest = [&](const TScriptedDocumentUI::TFontTestShown &) {
        // The identifier is read inside the callback, so it is the one in force for this test. An
        // ID of 7 gives 10007, hence the file pattern VX10007.* and a family ending in 10007.
        const QString number = QString::number(settings.FontTestID + 10000);
        family = fontName + number;
        const QStringList files = QDir::temp().entryList({QStringLiteral("VX") + number + QStringLiteral(".*")});
        if (!files.isEmpty())
            file = QDir::temp().absoluteFilePath(files.first());
        registered = QFontDatabase::families().contains(family);
    };
    // The callback has to be in place before this call, since file, family and registered are
    // filled only through it.
    document.manager->TestFontDesktop();
    if (document.ui.FontTests.isEmpty())
        throw VtError(QStringLiteral("the desktop test failed: %1").arg(document.ui.Messages().join(u' ')));
    const TScriptedDocumentUI::TFontTestShown &shown = document.ui.FontTests.first();
    report.insert(QStringLiteral("file"), file);
    report.insert(QStringLiteral("family"), family);
    report.insert(QStringLiteral("caption"), shown.fCaption);
    report.insert(QStringLiteral("colorWarning"), shown.fColorWarning);
    report.insert(QStringLiteral("registered"), registered);
    // Axes and instances come from the web page request; here they are null so that the keys are
    // still present.
    report.insert(QStringLiteral("axes"), QJsonValue::Null);
    report.insert(QStringLiteral("instances"), QJsonValue::Null);
    print(report);
}

// Constructing a registrar at static initialization makes the command known, so a new command
// needs only another such object. The fields are the name, the arguments, the help text, the
// options that take a value, and the function to run.
const VtCommandRegistrar openRegistrar({
    QStringLiteral("open"),
    QStringLiteral("PATH[#N]"),
    QStringLiteral("opens a font, project, backup, collection member, WOFF file or source as the program does and "
                   "prints {status,text,messages,state,fileName,projectFileName,export,glyphCount,masters,clean}; "
                   "exit 0 only when the load succeeded"),
    {},
    RunOpen,
});

const VtCommandRegistrar sourceDumpRegistrar({
    QStringLiteral("source-dump"),
    QStringLiteral("IN OUT.json"),
    QStringLiteral("opens IN as \"open\" does and writes the font with its masters' design coordinates, glyphs with "
                   "export options, OpenType types, automatic attachment, metric expressions, contour kinds, anchors "
                   "and component matrices, the lookups, pairs, glyph classes and feature variations, the status and "
                   "the messages to OUT.json; a failed load exits 1 with the status text and messages on stderr"),
    {},
    RunSourceDump,
});

// --master is listed because a value follows it; the other two source exports take no such option.
const VtCommandRegistrar ufoExportRegistrar({
    QStringLiteral("ufo-export"),
    QStringLiteral("IN OUT.ufo [--master NAME]"),
    QStringLiteral("opens IN as \"open\" does and writes its default master (or the master NAME) as a UFO 3 folder "
                   "through the UFO export worker"),
    {QStringLiteral("--master")},
    RunUfoExport,
});

const VtCommandRegistrar glyphsExportRegistrar({
    QStringLiteral("glyphs-export"),
    QStringLiteral("IN OUT.glyphs"),
    QStringLiteral("opens IN as \"open\" does and writes it as a Glyphs 3 file through the Glyphs export worker; "
                   "exit 4 when cancelled"),
    {},
    RunGlyphsExport,
});

const VtCommandRegistrar designspaceExportRegistrar({
    QStringLiteral("designspace-export"),
    QStringLiteral("IN OUT.designspace"),
    QStringLiteral("opens IN as \"open\" does and writes it as a designspace document with one UFO per master in "
                   "the folder masters beside it; exit 4 when cancelled"),
    {},
    RunDesignspaceExport,
});

const VtCommandRegistrar roundtripRegistrar({
    QStringLiteral("roundtrip"),
    QStringLiteral("IN OUTDIR"),
    QStringLiteral("opens IN, saves it as a project in OUTDIR, opens that project anew and exports it as a desktop "
                   "font into OUTDIR, unused glyphs kept; prints the project and the exported files"),
    {},
    RunRoundtrip,
});

// --web is a plain flag here, read with HasFlag, so the list of options with values stays empty.
const VtCommandRegistrar testRegistrar({
    QStringLiteral("test"),
    QStringLiteral("IN --desktop|--web"),
    QStringLiteral("tests IN as a temporary desktop font (shown while registered) or on a web test page and prints "
                   "{file,family,caption,colorWarning,registered,axes,instances}"),
    {},
    RunTest,
});

} // namespace

} // namespace vt::tool
