/*
 * Reads a font project from its block container into the font container, the metadata and two
 * settings objects, and writes them back as four blocks. The file's major version decides how the
 * FONT block is read, and blocks of older formats are then laid over the font where they are
 * present. The font container must be assigned before loading or saving. Change handlers and font
 * notifications set four dirty flags, which are folded into one state. Progress is a running
 * percentage that both directions advance by fixed weights.
 */
#include "document/project/VeltraneProject.h"

#include "document/FontContainer.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "framework/helpers.inifiles.h"
#include "framework/utils.exceptionhandler.h"
#include "layout/AnchorManager.h"
#include "layout/OpenTypeFeatureSet.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "sfnt/io/UnnamedFile.h"

#include "model/vocabulary/FontDataTypes.ansi.h"

#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>

namespace vt {

namespace {

// The first format whose FONT block is the font's own project stream; older
// ones hold an sfnt font and keep outlines, properties, names, anchors and
// layout in blocks of their own.
constexpr quint16 kFirstProjectStreamFormat = 15;

TBlockTagRec Tag(const char *aTag)
{
    return TBlockTagRec::FromText(aTag);
}

// The folder part of a path written on another system: up to the last
// backslash, which stays only after a drive colon or another backslash.
QString FolderOfWindowsPath(const QString &aPath)
{
    const qsizetype slash = aPath.lastIndexOf(u'\\');
    if (slash < 0)
        return QString();
    // Without its backslash "C:" would no longer name the drive's root, so "C:\a.ttf" gives "C:\"
    // while "C:\fonts\a.ttf" gives "C:\fonts".
    if (slash > 0 && (aPath[slash - 1] == u':' || aPath[slash - 1] == u'\\'))
        return aPath.left(slash + 1);
    return aPath.left(slash);
}

// The notes of older projects: text lines as a text file holds them, with a
// byte-order mark deciding UTF-16 or UTF-8 and the system code page without.
QStringList ReadTextLines(QIODevice &aStream)
{
    const QByteArray bytes = aStream.readAll();
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = AnsiToString(bytes);
    }
    // The pair is tried first, so that CR LF counts as one line break and not as two.
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A closing line break leaves an empty piece behind it. Just that one is dropped: "a\n\n"
    // gives "a" and one blank line, and empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TVeltraneProject::TVeltraneProject()
    : fExportSettings(std::make_unique<TMemIniFileEx>()),
      fSettings(std::make_unique<TVeltraneProjectSettings>()),
      fMeta(std::make_unique<TVeltraneProjectMeta>())
{
    for (const char *section : {"options.ttf", "options.woff"}) {
        const QString name = QString::fromLatin1(section);
        const bool ttf = name == QLatin1String("options.ttf");
        fExportSettings->WriteInteger(name, QStringLiteral("instances"), 0);
        fExportSettings->WriteInteger(name, QStringLiteral("psnames"), ttf ? 1 : 0);
        fExportSettings->WriteInteger(name, QStringLiteral("hinting"), 2);
        fExportSettings->WriteInteger(name, QStringLiteral("files"), 0);
    }
    // Connected after the defaults are written, so that filling them in does not mark a new
    // project as changed.
    fExportSettings->SetOnChange([this](TMemIniFileEx &) {
        fExportSettingsDirty = true;
        RecalcDirty();
    });
    fSettings->SetOnChange([this](TObjectEx *) {
        fSettingsDirty = true;
        RecalcDirty();
    });
}

TVeltraneProject::~TVeltraneProject() = default;

QString TVeltraneProject::Name() const
{
    // A project made from a font shows the file name with its extension; a saved one loses only
    // the last suffix, so "Sans.v2.ext" shows as "Sans.v2".
    switch (fState) {
    case psProjectFromFont: return QFileInfo(fFileName).fileName();
    case psProjectFromIges: return QStringLiteral("New Font Project");
    default: return QFileInfo(fFileName).completeBaseName();
    }
}

int TVeltraneProject::OpenContours() const
{
    return fExportSettings->ReadInteger(QStringLiteral("options.ttf"), QStringLiteral("opencontours"), 0);
}

void TVeltraneProject::SetOpenContours(int aValue)
{
    fExportSettings->WriteInteger(QStringLiteral("options.ttf"), QStringLiteral("opencontours"), aValue);
}

void TVeltraneProject::DoProgress(const QString &aText, bool aForced, int aPercent)
{
    // Stored even when nobody listens, because StepProgress counts on from this value.
    fProgress = aPercent;
    if (fOnProgress)
        fOnProgress(this, aText, aForced, aPercent);
}

void TVeltraneProject::StepProgress(int aWeight)
{
    // The sum is not clamped. In a complete load the weights come to 100: 5 after the font, 15 in
    // ReadBlocks and 80 in ReadOlderBlocks. A new step has to take its weight from the others.
    DoProgress(QStringLiteral("Processing"), false, fProgress + aWeight);
}

void TVeltraneProject::RecalcDirty()
{
    // fIsDirty is derived here from the four flags, so code that changes one of them has to call
    // this afterwards.
    fIsDirty = fSettingsDirty || fExportSettingsDirty || fFontDirty || fFontDirtyOutsideHistory;
}

void TVeltraneProject::FontDirtyChanged(bool aValue)
{
    fFontDirty = aValue;
    RecalcDirty();
}

void TVeltraneProject::FontChangedOutsideHistory()
{
    // Kept apart from fFontDirty, which FontDirtyChanged may set back to false. This flag stays up
    // until a save or ClearDirtyAfterLoad takes it down.
    fFontDirtyOutsideHistory = true;
    RecalcDirty();
}

void TVeltraneProject::ClearDirtyAfterLoad()
{
    // LoadFromFile does not do this itself. Reading and upgrading write to the settings objects,
    // whose change handlers may raise the flags, so the call belongs after the load.
    fSettingsDirty = fExportSettingsDirty = fFontDirty = fFontDirtyOutsideHistory = false;
    RecalcDirty();
}

void TVeltraneProject::CreateBackup()
{
    if (!QFileInfo::exists(fFileName))
        return;
    const QFileInfo info(fFileName);
    // Only the last suffix is exchanged, in the same folder: "/a/Sans.v2.ext" gives
    // "/a/Sans.v2.bck".
    const QString backup = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bck");
    TSystemUtils::ReplaceFileEx(fFileName, backup);
}

// Must run only once on the same settings: a second pass would take "C:\work\fonts", already a
// folder, and cut it to "C:\work". ReadOlderBlocks therefore calls it only for files below format
// 15.
void TVeltraneProject::UpgradeExportSettings()
{
    fExportSettings->BeginUpdate();
    for (const char *section : {"options.ttf", "options.woff"}) {
        const QString name = QString::fromLatin1(section);
        const QString path = fExportSettings->ReadString(name, QStringLiteral("path"), QString());
        if (!path.isEmpty())
            fExportSettings->WriteString(name, QStringLiteral("path"), FolderOfWindowsPath(path));
        // These values replace whatever the older file held for the three keys, in both sections.
        fExportSettings->WriteInteger(name, QStringLiteral("components"), 2);
        fExportSettings->WriteInteger(name, QStringLiteral("contours"), 0);
        fExportSettings->WriteInteger(name, QStringLiteral("files"), 0);
    }
    fExportSettings->EndUpdate();
}

// --- loading -----------------------------------------------------------------------

void TVeltraneProject::LoadFromFile()
{
    fProjectIsLoading = true;
    fState = psSavedProject;
    fAborted = false;
    fProgress = 0;
    LogAssert(fFontContainer != nullptr, QStringLiteral("Internal error: FontContainer not assigned"));
    if (!fFontContainer) {
        fProjectIsLoading = false;
        RaiseError(QStringLiteral("Internal error: FontContainer not assigned"));
    }
    LogInfo(Format(QStringLiteral("Opening project file: %s"), {fFileName}));
    TExceptionHandler::StoreInfo(QStringLiteral("FileOpen.Project"), fFileName);

    TVeltraneProjectFile file;
    file.SetOnNewerFormat(fOnNewerFormat);
    // Tells the handler below whether BeginUpdate was reached. A file that does not open or has no
    // FONT block fails before it, and EndUpdate would then have no partner.
    bool bracketOpen = false;
    try {
        if (!file.LoadFromFile(fFileName)) {
            // The container's own reason (a damaged block names itself), when it has one.
            QString message = Format(QStringLiteral("Could not open font project %s"), {fFileName});
            if (!file.LastError().isEmpty())
                message += u'\n' + file.LastError();
            RaiseError(message);
        }
        // Assigned before any block is read, because ReadOlderBlocks appends its own warning to
        // this list.
        fWarnings = file.Warnings();
        fFileVersion = file.Version();
        QIODevice *font = file.GetStream(Tag("FONT"));
        if (!font)
            RaiseError(QStringLiteral("Project does not contain a valid font!"));
        fFontContainer->BeginUpdate();
        bracketOpen = true;
        ReadFontBlock(file, *font);
        // An abort is not an error: the remaining blocks are skipped and the function returns
        // normally, with the font only partly filled. Callers have to look at the abort state
        // themselves.
        if (!fAborted) {
            StepProgress(5);
            ReadBlocks(file);
        }
    } catch (...) {
        if (bracketOpen)
            fFontContainer->EndUpdate();
        file.Close();
        fProjectIsLoading = false;
        throw;
    }
    fFontContainer->EndUpdate();
    file.Close();
    fProjectIsLoading = false;
}

void TVeltraneProject::ReadFontBlock(TVeltraneProjectFile &aFile, QIODevice &aStream)
{
    if (aFile.Version().VerMajor >= kFirstProjectStreamFormat) {
        fFontContainer->LoadFromProjectStreamEx(
            aStream, [](TFontContainer &aFont, QIODevice &aNames) { aFont.LoadFontNamesFromStream(aNames); });
        return;
    }
    TOpenTypeImporter importer(*fFontContainer);
    importer.SetFixGlyphNames(fgnNever);
    importer.SetAllowNonZeroOffset(true);
    // The importer takes the whole block as bytes, so reading starts at its beginning wherever the
    // stream stands.
    aStream.seek(0);
    importer.ImportFromBytes(aStream.readAll(), 0, TImportContext::FromProject);
}

void TVeltraneProject::ReadBlocks(TVeltraneProjectFile &aFile)
{
    // Blocks are optional here: one that is absent leaves its object as it was, and the progress
    // step is taken all the same.
    if (QIODevice *meta = aFile.GetStream(Tag("META")))
        fMeta->LoadFromStream(*meta);
    if (QIODevice *exportSettings = aFile.GetStream(Tag("XPRT")))
        LoadIniFromStream(*fExportSettings, *exportSettings);
    StepProgress(5);
    if (QIODevice *notes = aFile.GetStream(Tag("NOTE"))) {
        // The list is kept even if there is no default master. The master's note gets the lines
        // joined with CR LF, whatever line ends the block used.
        fUserNotesLegacy = ReadTextLines(*notes);
        if (TFontMaster *master = fFontContainer->FontMasters().DefaultMaster())
            master->SetNote(fUserNotesLegacy.join(QStringLiteral("\r\n")));
    }
    StepProgress(5);
    if (QIODevice *settings = aFile.GetStream(Tag("PSET")))
        fSettings->LoadFromStream(*settings);
    StepProgress(5);
    ReadOlderBlocks(aFile);
}

// Runs for every format, since the presence of a block decides whether it is read. The font must
// already be in place: the outlines and properties go into its glyphs, and the property reader is
// given the glyph count. An abort is noticed between blocks, not by this function within one.
void TVeltraneProject::ReadOlderBlocks(TVeltraneProjectFile &aFile)
{
    if (QIODevice *names = aFile.GetStream(Tag("PROP")))
        fFontContainer->LoadFontNamesFromStream(*names);
    StepProgress(5);
    if (fAborted)
        return;
    if (QIODevice *outlines = aFile.GetStream(Tag("LUTL")))
        fFontContainer->LoadGlyphOutlinesFromStreamVX13(*outlines, true);
    StepProgress(45);
    if (fAborted)
        return;
    if (QIODevice *properties = aFile.GetStream(Tag("GLYF")))
        fFontContainer->LoadGlyphPropsFromStreamVX13(*properties, fFontContainer->Count());
    StepProgress(5);
    if (fAborted)
        return;
    if (QIODevice *anchors = aFile.GetStream(Tag("ANCH"))) {
        // A damaged anchor block costs the old anchors, not the project.
        try {
            TAnchorManager manager(&fFontContainer->GetFeatureSet());
            manager.LoadFromStream(*anchors);
        } catch (const Exception &error) {
            // Only the framework's own exceptions end here; others travel on to LoadFromFile,
            // which closes the update and the file and throws them again.
            fWarnings << QStringLiteral("The anchors of the older project format (block \"ANCH\") were not read: %1")
                             .arg(error.Message());
        }
    }
    StepProgress(5);
    if (fAborted)
        return;
    if (QIODevice *kerning = aFile.GetStream(Tag("KERN")))
        fFontContainer->GetFeatureSet().LoadFromProjectStreamEx(*kerning);
    StepProgress(20);
    if (fAborted)
        return;
    const quint16 major = aFile.Version().VerMajor;
    if (major < kFirstProjectStreamFormat)
        fFontContainer->FixLSB();
    // Two limits apply. A format 14 file is converted and marked as older; a file from 15 up to
    // just below cFormatMajor is only marked. An aborted load returns before this point and keeps
    // psSavedProject.
    if (major < TVeltraneProjectFile::cFormatMajor)
        fState = psOlderProject;
    if (major < kFirstProjectStreamFormat)
        UpgradeExportSettings();
}

// --- saving --------------------------------------------------------------------------

bool TVeltraneProject::SaveToFile()
{
    fProgress = 0;
    DoProgress(QStringLiteral("Save"), false, 0);
    TVeltraneProjectFile file;
    // The separate blocks of older formats are not written again; their contents went into the
    // font container during the load.
    for (const char *tag : {"META", "FONT", "XPRT", "PSET"})
        file.AddFileFromCallback(Tag(tag), [this](const TBlockTagRec &aTag, QIODevice &aStream) {
            WriteBlock(aTag, aStream);
        });
    // The project is written whole into an unnamed file beside its file
    // and put in place in one step: a failed save, a full disk or a killed
    // program leaves the former project as it was, and a folder that refuses
    // the new file refuses the save. A project that is a symbolic link keeps
    // the link; the file it names is replaced.
    TUnnamedFile target(fFileName);
    // The container is built completely in memory first, so an exception while a block is being
    // written comes before the target receives a byte.
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    file.SaveToStream(bytes);
    file.Close();
    target.Write(bytes.data());
    target.Publish();
    // State and flags change only after publishing, so an exception in any step above leaves the
    // project marked as changed.
    fState = psSavedProject;
    DoProgress(QStringLiteral("Done"), true, 100);
    fSettingsDirty = fExportSettingsDirty = fFontDirty = fFontDirtyOutsideHistory = false;
    if (fOnFontModifiedClearNeeded)
        fOnFontModifiedClearNeeded(this);
    // Comes after the handler, so that a flag changed in it is counted too.
    RecalcDirty();
    // Failures leave as exceptions; the result is never false.
    return true;
}

void TVeltraneProject::WriteBlock(const TBlockTagRec &aTag, QIODevice &aStream)
{
    if (aTag == Tag("META")) {
        fMeta->SaveToStream(aStream);
    } else if (aTag == Tag("FONT")) {
        LogAssert(fFontContainer != nullptr, QStringLiteral("Internal Error: FontContainer not assigned"));
        if (!fFontContainer)
            RaiseError(QStringLiteral("Internal Error: FontContainer not assigned"));
        // The font's own 0 to 100 is scaled to 45 points on top of the starting value: 40 percent
        // adds 18. DoProgress stores the sum, and the StepProgress call after the save goes on
        // from there.
        fFontContainer->SetOnProgress([this](TFontContainer *, const QString &, int aPercent, bool) {
            DoProgress(QStringLiteral("Processing"), false,
                       int(std::lround(aPercent * 0.45)) + fBeforeFontSaveProgress);
        });
        // The font outlives this project's save; its handler must not.
        struct TProgressReset {
            TFontContainer *font;
            // Done in a destructor so that the handler, which captures this project, is also
            // removed when saving the font throws.
            ~TProgressReset() { font->SetOnProgress({}); }
        } reset{fFontContainer};
        fFontContainer->SaveToProjectStreamEx(aStream);
        StepProgress(5);
    } else if (aTag == Tag("XPRT")) {
        SaveIniToStream(*fExportSettings, aStream);
        StepProgress(5);
    } else if (aTag == Tag("PSET")) {
        fSettings->SaveToStream(aStream);
        StepProgress(5);
    }
}

} // namespace vt
