// The controller's opening and importing: the kind of a path, the loaders of
// each kind on their progress workers, the export settings seeded from what
// the source held, templates for new documents and the names of a new
// project.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/controller/ControllerTexts.h"
#include "document/controller/FontPathKind.h"
#include "document/controller/SourceFormatThreads.h"
#include "document/project/ProjectThreads.h"
#include "document/project/VeltraneProject.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "framework/weblinks.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/utils.readerwriter.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "framework/utils.streams.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "sfnt/io/FontLoadThread.h"
#include "sfnt/woff/WOFFImporter.h"

#include <QBuffer>
#include <QUrl>
#include <QtEndian>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <new>

namespace vt {

namespace {

// A project newer than the program: a newer major format cannot be read
// (Yes visits the download page, No gives up), a newer minor one may be
// (Yes visits the page, No reads it anyway, Cancel gives up).
TNewerFormatAnswer AskNewerFormat(TDocumentUI &aUI, TNewerFormatQuestion aQuestion, const QString &aMessage,
                                  bool aOfferYes)
{
    const bool minor = aQuestion == TNewerFormatQuestion::nfqNewerMinor;
    const TMsgDlgButtons buttons =
        aOfferYes ? (minor ? TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}
                           : TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo})
                  : (minor ? TMsgDlgButtons{TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel} : TMsgDlgButtons{TMsgDlgBtn::mbNo});
    switch (aUI.Ask(aMessage, buttons)) {
    case TMsgDlgBtn::mbYes:
        return TNewerFormatAnswer::nfaYes;
    case TMsgDlgBtn::mbNo:
        return TNewerFormatAnswer::nfaNo;
    // Any answer other than Yes or No counts as Cancel, even for the major question, which shows
    // no Cancel button.
    default:
        return TNewerFormatAnswer::nfaCancel;
    }
}

const QString kTTF = QStringLiteral("options.ttf");
const QString kWOFF = QStringLiteral("options.woff");

// Both export sections.
void writeBoth(TMemIniFileEx &aSettings, const QString &aKey, int aValue)
{
    aSettings.WriteInteger(kTTF, aKey, aValue);
    aSettings.WriteInteger(kWOFF, aKey, aValue);
}

// Loads the file into memory so that the parsers can seek in a QBuffer; a file that cannot be
// opened throws EStreamReadError, which LoadFontFromFileEx and LoadFontFromCollection turn into
// their own message.
QByteArray readWholeFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EStreamReadError(Format(QStringLiteral("Cannot open file \"%s\". %s"), {aFileName, file.errorString()}));
    return file.readAll();
}

// The failure a loaded font with no masters or no default master gives;
// empty when it has both.
QString masterProblem(const TFontContainer &aFont, const QString &aPath)
{
    if (aFont.FontMasters().Count() == 0)
        return Format(QStringLiteral("%s has no masters."), {aPath});
    if (!aFont.FontMasters().DefaultMaster())
        return Format(QStringLiteral("%s has no default master."), {aPath});
    return QString();
}

void removeAllGlyphOutlines(TFontContainer &aFont)
{
    for (int g = 0; g < aFont.Count(); ++g) {
        TGlyphLayers &layers = aFont.Items(g)->Layers();
        for (int l = 0; l < layers.Count(); ++l)
            layers.Items(l)->Outline()->Clear();
    }
}

// The outline-scale step over one glyph, uniform about (0, 0): outlines and
// advance widths of every layer.
void scaleGlyph(TGlyphContainer &aGlyph, double aFactor)
{
    TGlyphLayers &layers = aGlyph.Layers();
    for (int l = 0; l < layers.Count(); ++l) {
        TGlyphLayerMaster *layer = layers.Items(l);
        // Outline and width take the same factor to keep their proportion: with 1000 / 2048 =
        // 0.48828125, an advance width of 1024 becomes 500.
        layer->Outline()->ScaleOutline(aFactor);
        layer->Metrics().InitAW(layer->Metrics().AdvanceWidth() * aFactor);
    }
}

// Whole seconds since 1904-01-01 00:00 UTC.
qint64 openTypeNow()
{
    // OpenType counts its created and modified times from this epoch; both ends are in UTC, so the
    // local time zone does not shift the result.
    const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch.secsTo(QDateTime::currentDateTimeUtc());
}

// A file that opened with parts left out says which, naming the file.
void showReadWarnings(TDocumentUI &aUI, const QString &aFileName, const QStringList &aWarnings)
{
    if (aWarnings.isEmpty())
        return;
    aUI.ShowMessage(Format(QStringLiteral("The file %s was opened, but not all of it could be read:\n\n%s"),
                           {aFileName, aWarnings.join(u'\n')}));
}

} // namespace

// Wraps LoadFontFromFile so that its exceptions come back as an error status with a message for
// the user. The first matching handler wins, so the general Exception handler has to stay after
// the specific ones.
TActionStatus TTrueTypeFontManager::LoadFontFromFileEx(const QString &aFileName)
{
    const QString expanded = QFileInfo(aFileName).absoluteFilePath();
    TActionStatus status;
    try {
        status = LoadFontFromFile(aFileName);
    } catch (const FontExceptionComplete &error) {
        // This message is already a full sentence that names the file, as masterProblem builds it,
        // so it gets no prefix.
        status.Error(error.Message());
    } catch (const FontException &error) {
        status.Error(Format(QStringLiteral("Cannot open file %s. %s"), {expanded, error.Message()}));
    } catch (const std::bad_alloc &) {
        status.Error(Format(
            QStringLiteral("Cannot open file %s. The system is out of memory. Close some applications and try again."),
            {expanded}));
    } catch (const EStreamReadError &) {
        status.Error(Format(QStringLiteral("Cannot read font data from file %s."), {expanded}));
    } catch (const EReadError &) {
        status.Error(Format(QStringLiteral("Cannot read font data from file %s."), {expanded}));
    } catch (const EReadException &) {
        status.Error(Format(QStringLiteral("Cannot read font data from file %s."), {expanded}));
    } catch (const Exception &) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("LoadFontFromFileEx"));
        status.Error(Format(QStringLiteral("%s cannot be identified as a font file."), {expanded}));
    }
    return status;
}

// Chooses the loader by the kind of path and, after a successful load, checks the masters and
// names the document. Some failures come back in the status, others as exceptions, so a caller
// that wants only a status uses LoadFontFromFileEx.
TActionStatus TTrueTypeFontManager::LoadFontFromFile(const QString &aFileName)
{
    TExceptionHandler::StoreInfo(QStringLiteral("FileOpen.Font"), aFileName);
    TActionStatus status;
    QString path = aFileName;
    const TFontPathKind kind = FontPathKind(path);

    TVeltraneProject &project = ProjectFile(*this);
    // Set before any loader runs: LoadFontFromProject takes no path and relies on the project's
    // file name, and LoadFontFromStreamEx names that file in its read warnings.
    project.SetState(psProjectFromFont);
    project.SetFileName(path);

    switch (kind) {
    case TFontPathKind::Missing: status.Error(Format(QStringLiteral("File not found: %s"), {aFileName})); break;
    case TFontPathKind::UnknownFolder:
        status.Error(Format(QStringLiteral("%s cannot be identified as a font folder."), {aFileName}));
        break;
    case TFontPathKind::UFO: status = ImportFontFromUfo(path); break;
    case TFontPathKind::Project: status = LoadFontFromProject(); break;
    case TFontPathKind::WOFF: status = ImportFontFromWoff(path); break;
    case TFontPathKind::Designspace: status = ImportFontFromDesignSpace(path); break;
    case TFontPathKind::Glyphs: status = ImportFontFromGlyphs(path); break;
    case TFontPathKind::GlyphsPackage: status = ImportFontFromGlyphsPackage(path); break;
    case TFontPathKind::Sfnt: {
        QByteArray bytes = readWholeFile(path);
        // QBuffer refers to the byte array rather than copying it, so bytes has to outlive stream;
        // both live to the end of this case.
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        status = LoadFontFromStreamEx(stream);
        break;
    }
    case TFontPathKind::Backup: {
        QByteArray bytes = readWholeFile(path);
        const qint64 offset = BackupFontOffset(bytes, path);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        // The font in a backup starts at the offset BackupFontOffset found, and
        // LoadFontFromStreamEx reads from the stream's current position.
        stream.seek(offset);
        status = LoadFontFromStreamEx(stream);
        break;
    }
    }

    if (status.Succeeded()) {
        const QString problem = masterProblem(*fFontContainer, aFileName);
        if (!problem.isEmpty())
            throw FontExceptionComplete(problem);
        // The loaders write export settings, which must not count as user edits, so the dirty
        // state is cleared after them.
        project.ClearDirtyAfterLoad();
        SetFilename(path);
    }
    return status;
}

// Loads member aIndex of a font collection. Data that is no collection, has an unknown version or
// holds no fonts returns the untouched status, which LoadFontFromCollection recognises as arInit;
// a bad index is an error status, and a truncated file throws.
TActionStatus TTrueTypeFontManager::LoadFontFromCollectionStream(QIODevice &aStream, int aIndex)
{
    TActionStatus status;
    const QByteArray head = aStream.read(12);
    if (head.size() < 12 || !head.startsWith("ttcf"))
        return status;
    TByteReader reader(head);
    reader.Skip(4);
    const quint32 version = reader.ReadUInt32();
    // Versions 1.0 and 2.0 both put the offset table straight after the count; what 2.0 adds
    // follows that table and is not read here.
    if (version != 0x00010000 && version != 0x00020000)
        return status;
    const quint32 count = reader.ReadUInt32();
    if (count == 0)
        return status;
    // Valid indexes run from 0 to count - 1; testing for a negative index first means the cast
    // sees no value that would wrap around.
    if (aIndex < 0 || quint32(aIndex) >= count) {
        status.Error(Format(QStringLiteral("Font collection index out of bounds %d"), {aIndex}));
        return status;
    }
    fFontIndex = aIndex;
    // The offset table and the member's offset must lie inside the stream.
    const qint64 entry = aStream.pos() + qint64(aIndex) * 4;
    // The stream stands at byte 12 after the header if it began at 0, so member 3 has its entry at
    // 12 + 3 * 4 = 24, and the stream must hold at least 28 bytes.
    if (entry + 4 > aStream.size() || !aStream.seek(entry))
        throw EStreamReadError(QStringLiteral("collection offset table cut short"));
    const QByteArray offsetBytes = aStream.read(4);
    // The offset is a big-endian 32-bit number; holding it in 64 bits keeps the sum offset + 12
    // from overflowing.
    const qint64 offset = qFromBigEndian<quint32>(offsetBytes.constData());
    if (offset + 12 > aStream.size() || !aStream.seek(offset))
        throw EStreamReadError(QStringLiteral("collection member outside the file"));
    // The whole stream is passed on, not a slice, because the table offsets of a collection member
    // count from the start of the collection file.
    return LoadFontFromStreamEx(aStream);
}

TActionStatus TTrueTypeFontManager::LoadFontFromCollection(const QString &aFileName, int aIndex)
{
    const QString expanded = QFileInfo(aFileName).absoluteFilePath();
    TActionStatus status;
    try {
        QByteArray bytes = readWholeFile(aFileName);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        status = LoadFontFromCollectionStream(stream, aIndex);
        // A status still at arInit means the stream was no readable collection or the load gave no
        // verdict, so it gets an error text here instead of reaching the caller blank.
        if (status.fResult == TActionResult::arInit)
            status.Error(Format(QStringLiteral("Failed to load font %d from collection %s."), {aIndex, expanded}));
    } catch (const EStreamReadError &) {
        status.Error(Format(QStringLiteral("Cannot read font data from file %s."), {expanded}));
        return status;
    } catch (const Exception &) {
        TExceptionHandler::StoreCaughtException(QStringLiteral("LoadFontFromCollection"));
        status.Error(Format(QStringLiteral("%s cannot be identified as a font collection file."), {expanded}));
        return status;
    }
    if (!status.Succeeded())
        return status;
    TVeltraneProject &project = ProjectFile(*this);
    project.SetState(psProjectFromFont);
    project.SetFileName(aFileName);
    // A member is checked as a single font is.
    const QString problem = masterProblem(*fFontContainer, aFileName);
    if (!problem.isEmpty()) {
        status.Error(problem);
        return status;
    }
    project.ClearDirtyAfterLoad();
    SetFilename(aFileName);
    return status;
}

// The common path for sfnt data, reached from plain fonts, backups, collection members and
// unpacked WOFF files. It imports on a progress worker, then seeds the export settings so that a
// later export resembles the source.
TActionStatus TTrueTypeFontManager::LoadFontFromStreamEx(QIODevice &aStream)
{
    TActionStatus status;
    TFontLoadThread thread(aStream, UI().Settings().FontOpenFriendlyGlyphNames ? fgnAlways : fgnAuto,
                           *fFontContainer);
    UI().RunProgress(thread, SnippetText(SLoadFontFile), true, status);
    if (!status.Succeeded())
        return status;
    // The importer belongs to the thread object, so this reference is good only while the local
    // thread exists.
    const TOpenTypeImporter &importer = thread.OpenTypeImporter();
    TVeltraneProject &project = ProjectFile(*this);
    // Glyphs that could not be read are left empty, and colour or variation
    // data the model cannot hold is dropped: the font opens, but the user
    // learns of it before exporting over the file.
    showReadWarnings(UI(), project.FileName(), importer.ImportWarnings());
    TMemIniFileEx &settings = project.ExportSettings();
    settings.BeginUpdate();
    writeBoth(settings, QStringLiteral("contours"), 0);
    // This and the kerning setting go to the options.ttf section alone: psnames is turned off when
    // the source had no PostScript names, kerning is turned on when the importer reports legacy
    // kerning.
    if (!importer.HasPostscriptNames())
        settings.WriteInteger(kTTF, QStringLiteral("psnames"), 0);
    if (importer.LegacyKern())
        settings.WriteInteger(kTTF, QStringLiteral("kerning"), 1);
    // The same value ForceFont and the UFO import write for CFF outlines; for other fonts the
    // setting keeps its value.
    if (importer.FontWasCFF())
        writeBoth(settings, QStringLiteral("outlinefmt"), 1);
    // A font with both colour tables keeps both: "COLR only" would make the
    // next export drop the SVG documents.
    const bool colr = importer.FontTableCOLR() != nullptr;
    const bool svg = importer.FontTableSVG() != nullptr;
    // Both tables give 4, COLR alone 1, SVG with a CPAL palette 3 and SVG without one 2; 0 means
    // no colour table, and then the setting is not written.
    int color = 0;
    if (colr && svg)
        color = 4;
    else if (colr)
        color = 1;
    else if (svg)
        color = importer.FontTableCPAL() ? 3 : 2;
    if (color != 0)
        writeBoth(settings, QStringLiteral("color"), color);
    // Ends the batch opened by BeginUpdate without notifying, since these values come from the
    // file and not from the user.
    settings.EndUpdateNoNotify();
    project.ClearDirtyAfterLoad();
    return status;
}

// Imports directly on the calling thread, with no progress run and no status; exceptions go to the
// caller, with the update closed on the way out.
void TTrueTypeFontManager::LoadFontFromStream(QIODevice &aStream, TBezierCurve aConvertTo, bool aIncludeOutlines)
{
    TVeltraneProject &project = ProjectFile(*this);
    fFontContainer->BeginUpdate();
    // The destructor closes the update on each way out, including an exception from the importer;
    // being declared before the importer, the guard is destroyed after it.
    struct TEnd {
        TFontContainer &font;
        ~TEnd() { font.EndUpdate(); }
    } end{*fFontContainer};
    TOpenTypeImporter importer(*fFontContainer);
    importer.SetFixGlyphNames(fgnAlways);
    importer.ImportFromStream(aStream, TImportContext::Normal);
    if (!aIncludeOutlines)
        removeAllGlyphOutlines(*fFontContainer);
    // Only bcCubicCFF triggers a conversion; with another value the curves stay as imported and
    // the hinting setting is switched on in both sections.
    if (aConvertTo == bcCubicCFF)
        ForceFont(aConvertTo);
    else
        writeBoth(project.ExportSettings(), QStringLiteral("hinting"), 1);
    project.ClearDirtyAfterLoad();
}

void TTrueTypeFontManager::ForceFont(TBezierCurve)
{
    TGlobalMetrics &global = fFontContainer->fGlobalMetrics;
    // Read before the next line overwrites it, as the factor needs the old size: 2048 units give
    // 1000 / 2048 = 0.48828125, 1000 units give 1, and a size of 0 or less falls back to 1.
    const int unitsPerEm = global.UnitsPerEm();
    global.SetUnitsPerEm(1000);
    const double factor = unitsPerEm > 0 ? 1000.0 / unitsPerEm : 1.0;
    fFontContainer->BeginUpdate();
    try {
        // The conversion covers the whole font before any scaling, so its 0.5 argument applies to
        // outlines still in the source's units.
        for (int g = 0; g < fFontContainer->Count(); ++g)
            fFontContainer->Items(g)->Layers().ForceCompatibleCurves(bcCubicCFF, 0.5);
        for (int g = 0; g < fFontContainer->Count(); ++g)
            scaleGlyph(*fFontContainer->Items(g), factor);
        // These are fixed values for a 1000-unit em, not scaled ones, and replace what the source
        // had: 750 above and 250 below the baseline add up to 1000. A font with no default master
        // skips them.
        if (TFontMaster *master = fFontContainer->FontMasters().DefaultMaster()) {
            TVariationMetrics &m = master->Metrics();
            m.SetTypoAscender(750);
            m.SetTypoDescender(-250);
            m.SetTypoLineGap(0);
            m.SetWinAscent(800);
            m.SetWinDescent(-200);
            m.SetxHeight(450);
            m.SetCapHeight(680);
            m.SetStrikeoutPosition(250);
            m.SetStrikeoutSize(50);
            m.SetUnderlineThickness(50);
            m.SetSubscriptXSize(700);
            m.SetSubscriptYSize(650);
            m.SetSubscriptXOffset(0);
            m.SetSubscriptYOffset(140);
            m.SetSuperscriptXSize(700);
            m.SetSuperscriptYSize(650);
            m.SetSuperscriptXOffset(100);
            m.SetSuperscriptYOffset(350);
            m.SetUnderlinePosition(-75);
            // The extended metrics repeat the typographic ascender, descender and line gap set
            // above, so change both sets together.
            TMetricsExtended &ex = master->MetricsEx();
            ex.SetAscender(750);
            ex.SetDescender(-250);
            ex.SetLineGap(0);
        }
    } catch (...) {
        fFontContainer->EndUpdate();
        throw;
    }
    fFontContainer->EndUpdate();
    writeBoth(ProjectFile(*this).ExportSettings(), QStringLiteral("outlinefmt"), 1);
}

TActionStatus TTrueTypeFontManager::LoadFontFromProject()
{
    TActionStatus status;
    TVeltraneProject &project = ProjectFile(*this);
    project.SetOnNewerFormat(
        [this](TNewerFormatQuestion aQuestion, const QString &aMessage, bool aOfferYes) {
            return AskNewerFormat(UI(), aQuestion, aMessage, aOfferYes);
        });
    TProjectLoadThread thread(project);
    UI().RunProgress(thread, SnippetText(SLoadFontProject), true, status);
    // A block that could not be read or does not match its checksum leaves
    // the project open but not whole: the user learns of it before saving
    // over the file.
    if (status.Succeeded())
        showReadWarnings(UI(), project.FileName(), project.Warnings());
    return status;
}

TActionStatus TTrueTypeFontManager::ImportFontFromUfo(const QString &aFileName)
{
    TActionStatus status;
    std::unique_ptr<TSourceImportThread> thread =
        CreateSourceImporter(TSourceFormat::sfUFO, *fFontContainer, aFileName);
    UI().RunProgress(*thread, SnippetText(SLoadUFO), true, status);
    if (!status.Succeeded())
        return status;
    for (const QString &warning : std::as_const(thread->fWarnings))
        UI().ShowMessage(warning);
    TVeltraneProject &project = ProjectFile(*this);
    // Replaces the file name LoadFontFromFile set with one calculated from the font, which works
    // only now that the import has filled the container.
    project.SetFileName(fFontContainer->CalcFileName() + QStringLiteral(".ufo"));
    UpdateAutoMetricsOption();
    if (thread->fFontWasCFF) {
        TMemIniFileEx &settings = project.ExportSettings();
        settings.BeginUpdate();
        writeBoth(settings, QStringLiteral("outlinefmt"), 1);
        settings.EndUpdate();
    }
    return status;
}

TActionStatus TTrueTypeFontManager::ImportFontFromDesignSpace(const QString &aFileName)
{
    TActionStatus status;
    std::unique_ptr<TSourceImportThread> thread =
        CreateSourceImporter(TSourceFormat::sfDesignspace, *fFontContainer, aFileName);
    UI().RunProgress(*thread, SnippetText(SLoadDesignspace), true, status);
    if (status.Succeeded())
        UpdateAutoMetricsOption();
    return status;
}

// Turns on automatic metrics when the default master has a zero horizontal size for both subscript
// and superscript, a sign that the source gave none. One non-zero size is enough to leave the
// option alone, and it is never switched off here.
void TTrueTypeFontManager::UpdateAutoMetricsOption()
{
    TMemIniFileEx &settings = ProjectFile(*this).ExportSettings();
    settings.BeginUpdate();
    const TFontMaster *master = fFontContainer->FontMasters().DefaultMaster();
    if (master && master->Metrics().SubscriptXSize() == 0 && master->Metrics().SuperscriptXSize() == 0)
        settings.WriteBool(QStringLiteral("options"), QStringLiteral("autometrics"), true);
    settings.EndUpdate();
}

TActionStatus TTrueTypeFontManager::ImportFontFromGlyphs(const QString &aFileName)
{
    return ImportFontFromGlyphsGeneric(SnippetText(SImportGlyphsFile), false, aFileName);
}

TActionStatus TTrueTypeFontManager::ImportFontFromGlyphsPackage(const QString &aFileName)
{
    return ImportFontFromGlyphsGeneric(SnippetText(SImportGlyphsPackage), true, aFileName);
}

TActionStatus TTrueTypeFontManager::ImportFontFromGlyphsGeneric(const QString &aCaption, bool aPackage,
                                                                const QString &aSource)
{
    TActionStatus status;
    std::unique_ptr<TSourceImportThread> thread =
        CreateSourceImporter(TSourceFormat::sfGlyphs, *fFontContainer, aSource);
    // The handler and the two source fields are set before RunProgress, as the import needs them
    // while it runs; the handler captures this, so the manager must outlive the run.
    thread->fOnMessage = [this](TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol) {
        GlyphsCompilerMessage(aLevel, aMessage, aLine, aCol);
    };
    thread->fSource = aSource;
    thread->fAsPackage = aPackage;
    UI().RunProgress(*thread, aCaption, true, status);
    if (!status.Succeeded())
        return status;
    for (const QString &warning : std::as_const(thread->fWarnings))
        UI().ShowMessage(warning);
    TMemIniFileEx &settings = ProjectFile(*this).ExportSettings();
    settings.BeginUpdate();
    writeBoth(settings, QStringLiteral("contours"), 0);
    // A source with palettes gets the colour setting 3, the one LoadFontFromStreamEx uses for SVG
    // with CPAL; one without keeps its colour setting and gets an initial palette.
    if (!fFontContainer->Palettes().empty())
        writeBoth(settings, QStringLiteral("color"), 3);
    else
        fFontContainer->InitPalette();
    settings.EndUpdate();
    return status;
}

void TTrueTypeFontManager::GlyphsCompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine,
                                                 int aCol)
{
    if (aLevel != cmlError)
        return;
    // The compiler output's line form of an error.
    const QString text = aLine > 0 && aCol > 0
                             ? Format(QStringLiteral("%s (%u: %u): %s"), {QStringLiteral("[Error]"), aLine, aCol, aMessage})
                             : Format(QStringLiteral("%s : %s"), {QStringLiteral("[Error]"), aMessage});
    UI().ShowError(text);
}

// Unpacks the WOFF file into plain sfnt data in memory and hands that to the same loader as other
// sfnt fonts, so settings and warnings are treated alike.
TActionStatus TTrueTypeFontManager::ImportFontFromWoff(const QString &aFileName)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    try {
        TWOFFImporter importer;
        importer.LoadWOFFFromFile(aFileName);
        importer.SaveTTFToStream(stream);
    } catch (const EWOFFException &error) {
        // LoadFontFromFileEx has no handler that names the WOFF type, so the error is rethrown as
        // FontException, whose message is shown after the path.
        throw FontException(error.Message());
    }
    // Writing left the position at the end of the buffer; without this the loader would find
    // nothing to read.
    stream.seek(0);
    return LoadFontFromStreamEx(stream);
}

// The template a new font comes from is a font of its own, with its maker's
// names: a new font keeps none of them. It carries the family the user
// typed, the style chosen, the defaults the user switched on and the note
// of how it was made; every other name is empty.
void TTrueTypeFontManager::InitializeNewProjectProperties(const QString &aDefaultName,
                                                          TFontSubfamilyStyle aFontSubfamily)
{
    const qint64 now = openTypeNow();
    TGlobalMetrics &global = fFontContainer->fGlobalMetrics;
    for (TSingleNameList *list :
         {&global.FontName(), &global.NameCopyright(), &global.NameTrademark(), &global.NameDescription(),
          &global.NameLicense(), &global.NameLicenseURL(), &global.NameVendor(), &global.NameVendorURL(),
          &global.NameDesigner(), &global.NameDesignerURL(), &global.NameSample(),
          &global.NamePaletteBackgroundLight(), &global.NamePaletteBackgroundDark(),
          &global.NameVarPostScriptPrefix()})
        list->Clear();
    // Must come after the clearing above and before the defaults below, because ExpandNameTemplate
    // reads this name for its family placeholder.
    global.FontName().SetDefaultName(aDefaultName);
    QString style = QStringLiteral("Regular");
    switch (aFontSubfamily) {
    case fsfsItalic: style = QStringLiteral("Italic"); break;
    case fsfsBold: style = QStringLiteral("Bold"); break;
    case fsfsBoldItalic: style = QStringLiteral("Bold Italic"); break;
    default: break;
    }
    // Regular adds nothing to the file name: Demo gives Demo.ttf and Demo.qzp, while Demo in bold
    // italic gives Demo Bold Italic.ttf and Demo Bold Italic.qzp.
    const QString base = style == QLatin1String("Regular") ? aDefaultName : aDefaultName + u' ' + style;
    SetFilename(base + QStringLiteral(".ttf"));
    fProject->SetFileName(base + QStringLiteral(".qzp"));
    global.SetCreated(now);
    global.SetModified(now);
    global.SetFontRevision(DoubleToFixedRec(1.0));
    const TAppSettings &settings = UI().Settings();
    // The embedding permission the user chose for new fonts (1: view, 2:
    // print, 3: edit); anything else is installable.
    switch (settings.DefaultPersFontEmbeddingItemIndex) {
    case 1: global.SetFontEmbedding(8); break;
    case 2: global.SetFontEmbedding(4); break;
    case 3: global.SetFontEmbedding(2); break;
    default: global.SetFontEmbedding(0); break;
    }
    // A blank vendor ID claims no vendor.
    const QString vendorID = settings.DefaultVendorIDIncluded ? settings.DefaultPersVendorIDText : QString();
    // A tag has exactly four characters: AB is padded with two spaces, and ABCDE is cut to ABCD.
    global.SetVendID(StringToTag(vendorID.left(4).leftJustified(4, QLatin1Char(' '))));
    // The template's named instances stay, but lose these names and all get the chosen style as
    // their style name.
    for (const auto &instance : fFontContainer->VarInstances()) {
        for (TSingleNameList *list :
             {&instance->StyleName(), &instance->NamePostScript(), &instance->NameTypographicFamily(),
              &instance->NameTypographicSubfamily(), &instance->NameFontFamily(), &instance->NameFontSubfamily(),
              &instance->NameUniqueFontID(), &instance->NameFullFontName(), &instance->NameVersion(),
              &instance->NameCompatibleFull(), &instance->NamePostScriptCIDFindfontName(), &instance->NameWWSFamily(),
              &instance->NameWWSSubfamily()})
            list->Clear();
        instance->StyleName().SetDefaultName(style);
    }
    for (const auto &master : fFontContainer->FontMasters())
        master->SetName(style);
    // The rows hold references into the settings and the global names, so filling a row's name
    // changes the font itself even though the array is const. The last field says whether
    // placeholders are expanded; the vendor rows are taken literally.
    const struct {
        bool included;
        const QString &text;
        TSingleNameList &name;
        bool expand;
    } defaults[] = {
        {settings.DefaultNamingCopyrightIncluded, settings.DefaultNamingCopyrightText, global.NameCopyright(), true},
        {settings.DefaultNamingTrademarkIncluded, settings.DefaultNamingTrademarkText, global.NameTrademark(), true},
        {settings.DefaultNamingFontDesignerIncluded, settings.DefaultNamingFontDesignerText, global.NameDesigner(),
         true},
        {settings.DefaultNamingFontDesignerLinkIncluded, settings.DefaultNamingFontDesignerLinkText,
         global.NameDesignerURL(), true},
        {settings.DefaultNamingLicenseAgreementIncluded, settings.DefaultNamingLicenseAgreementText,
         global.NameLicense(), true},
        {settings.DefaultNamingLicenseAgreementLinkIncluded, settings.DefaultNamingLicenseAgreementLinkText,
         global.NameLicenseURL(), true},
        {settings.DefaultVendorIncluded, settings.DefaultPersVendorText, global.NameVendor(), false},
        {settings.DefaultVendorURLIncluded, settings.DefaultPersVendorURLText, global.NameVendorURL(), false},
    };
    for (const auto &entry : defaults)
        if (entry.included && !entry.text.isEmpty())
            entry.name.SetDefaultName(entry.expand ? ExpandNameTemplate(entry.text) : entry.text);
    // The product's own name and version, as the about box shows them: the
    // Qt application name is the executable's, and no version is set on it.
    global.NameDescription().SetDefaultName(QStringLiteral("This font was created using %1 from %2")
                                                .arg(TSystemUtils::AppNameVersion(),
                                                     QUrl(WebPageAddress(wpHome, false)).host()));
}

// Placeholders match in any letter case, and text without them comes back unchanged. The family
// goes in first, so a year placeholder inside the family name is expanded as well.
QString TTrueTypeFontManager::ExpandNameTemplate(const QString &aTemplate) const
{
    QString text = aTemplate;
    text.replace(QStringLiteral("<font family>"), fFontContainer->fGlobalMetrics.FontName().DefaultName(),
                 Qt::CaseInsensitive);
    text.replace(QStringLiteral("<year>"), QString::number(QDate::currentDate().year()), Qt::CaseInsensitive);
    return text;
}

} // namespace vt
