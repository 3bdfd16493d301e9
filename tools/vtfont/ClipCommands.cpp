// clip: the controller's clipboard commands on a clipboard in memory.
//   clip copy IN OUTDIR [--select ...] [--master NAME] [--contours N,...]
// copies the selected glyphs (or, with --contours, those elements of the
// single selected glyph's shown layer) and writes each placed format as
// OUTDIR/NN.bin in placing order (the Unicode text as NN.txt, UTF-8, format
// "text/plain") with manifest.json [{"format","mime","file","size"}].
//   clip paste IN CLIPDIR OUT.qzp [--select ...] [--master NAME]
//       [--special DEST[:GLYPHFLAGS[:METRICSFLAGS[:CHARFLAG]]]]
//       [--to-glyph [--color]] [--contours TARGET]
// puts CLIPDIR's formats back on the clipboard and pastes: glyphs (with
// --special through Paste Special, answered by a paste destination name and
// comma lists of flag names; omitted parts keep a plain paste's choices),
// into the selected glyph (--to-glyph, as colour members with --color), or
// contours into the layers of a selection target (--contours). Saves OUT and
// prints {"caption","messages"}.
#include "DocumentSession.h"
#include "VtCommand.h"

#include "document/ActionFields.h"
#include "document/ActionFontGlyphsFromStream.h"
#include "document/DocumentClipboard.h"
#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "framework/gui/utils.clipboard.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// Installs a memory clipboard for the life of one subcommand.
class TInstalledClipboard {
public:
    // The installed pointer refers to the member, which is already constructed when this body
    // runs. This object must therefore stay in place for as long as the clipboard is in use.
    TInstalledClipboard() { InstallDocumentClipboard(&fClipboard); }
    // The body runs before fClipboard is destroyed, so no pointer to a dead clipboard stays
    // installed.
    ~TInstalledClipboard() { InstallDocumentClipboard(nullptr); }
    // Copying is ruled out because the destructor of a copy would uninstall the clipboard while
    // the first object still needs it.
    TInstalledClipboard(const TInstalledClipboard &) = delete;
    TInstalledClipboard &operator=(const TInstalledClipboard &) = delete;
    TMemoryClipboard &operator*() { return fClipboard; }

private:
    TMemoryClipboard fClipboard;
};

void writeFile(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    // A count other than the full size is treated like a file that could not be opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(aData) != aData.size())
        throw VtError(QStringLiteral("cannot write %1").arg(aPath));
}

QByteArray readFile(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        throw VtError(QStringLiteral("cannot read %1").arg(aPath));
    return file.readAll();
}

// The text format's name already is a MIME type and is returned as it is; other formats are mapped
// by ClipboardFormatMime.
QString mimeOf(const QString &aFormat)
{
    return aFormat == TMemoryClipboard::kTextFormat ? aFormat : ClipboardFormatMime(aFormat);
}

// Exactly the listed elements of the single selected glyph's shown layer.
void selectElements(TTrueTypeFontManager &aManager, const QString &aList)
{
    // A null instance means there is no single selected glyph with a layer to work on, so --select
    // has to be applied before this is called.
    const std::unique_ptr<TLayerInstance> instance = aManager.GetSingleSelectedGlyphLayer();
    if (!instance)
        throw VtError(QStringLiteral("--contours needs one selected glyph with a shown layer"));
    TElementSelection &selection = instance->Layer()->Selection().ElementSelection();
    // Clearing first makes the list replace an earlier selection. A list with nothing between its
    // commas leaves nothing selected.
    selection.Clear();
    for (const QString &word : aList.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        // Trimming lets "0, 2" select elements 0 and 2, while "a" or "1.5" raises the error.
        const int element = word.trimmed().toInt(&ok);
        if (!ok)
            throw VtError(QStringLiteral("not an element number: %1").arg(word));
        selection.AddSelection(element);
    }
}

void RunClipCopy(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    // The verb is counted too: positional[0] is "copy", so IN is at 1 and OUTDIR at 2.
    if (positional.size() != 3)
        throw VtError(QStringLiteral("expected clip copy IN OUTDIR"));
    TDocumentSession session(positional[1]);
    // The master is shown before selectElements runs, since that function works on the layer being
    // shown.
    if (aArguments.HasValue(QStringLiteral("--master")))
        session.ShowMaster(aArguments.Value(QStringLiteral("--master")));
    if (aArguments.HasValue(QStringLiteral("--select")))
        session.SelectGlyphs(aArguments.Value(QStringLiteral("--select")));
    // Installed before the copy command, which takes no target of its own. Being declared after
    // the session, it is uninstalled before the session is destroyed.
    TInstalledClipboard clipboard;
    try {
        if (aArguments.HasValue(QStringLiteral("--contours"))) {
            selectElements(session.Manager(), aArguments.Value(QStringLiteral("--contours")));
            session.Manager().CopySelectedContours();
        } else {
            session.Manager().CopySelectedGlyphs();
        }
    } catch (const Exception &error) {
        // The document code reports failures as Exception. They are turned into VtError here, the
        // type this tool throws for its own failures.
        throw VtError(error.Message());
    }
    const QDir folder(positional[2]);
    // mkpath also makes missing parent folders and succeeds when the folder already exists. Files
    // from an earlier run are not removed, so the manifest, not the folder listing, tells which
    // files belong to this copy.
    if (!folder.mkpath(QStringLiteral(".")))
        throw VtError(QStringLiteral("cannot make %1").arg(positional[2]));
    QJsonArray manifest;
    int number = 0;
    for (const TMemoryClipboard::TEntry &entry : (*clipboard).Entries()) {
        const bool text = entry.fFormat == TMemoryClipboard::kTextFormat;
        // One counter serves both endings, so the number gives the placing order: a text entry in
        // third place becomes 02.txt between 01.bin and 03.bin. The width of 2 is a minimum, and
        // entry 100 becomes 100.bin.
        const QString file = QStringLiteral("%1.%2").arg(number++, 2, 10, QChar(u'0')).arg(text ? u"txt" : u"bin");
        writeFile(folder.filePath(file), entry.fData);
        manifest.append(QJsonObject{{QStringLiteral("format"), entry.fFormat},
                                    {QStringLiteral("mime"), mimeOf(entry.fFormat)},
                                    {QStringLiteral("file"), file},
                                    {QStringLiteral("size"), int(entry.fData.size())}});
    }
    // The file gets the indented form and standard output the compact one, with the same content.
    writeFile(folder.filePath(QStringLiteral("manifest.json")), QJsonDocument(manifest).toJson());
    std::fputs(QJsonDocument(manifest).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

// Rebuilds the entries in manifest order from "format" and "file" alone; "mime" and "size" are not
// read. File names are taken relative to the folder.
QList<TMemoryClipboard::TEntry> readClipDir(const QString &aFolder)
{
    const QDir folder(aFolder);
    const QJsonDocument manifest = QJsonDocument::fromJson(readFile(folder.filePath(QStringLiteral("manifest.json"))));
    // Text that does not parse gives a null document, so this test catches broken JSON as well as
    // an object at the top level. An empty array passes and yields no entries.
    if (!manifest.isArray())
        throw VtError(QStringLiteral("%1 holds no manifest.json array").arg(aFolder));
    QList<TMemoryClipboard::TEntry> entries;
    for (const QJsonValue &value : manifest.array()) {
        const QJsonObject item = value.toObject();
        entries.append({item.value(QStringLiteral("format")).toString(),
                        readFile(folder.filePath(item.value(QStringLiteral("file")).toString()))});
    }
    return entries;
}

template <typename E, typename Storage>
void parseSet(const QString &aName, const QString &aText, const QStringList &aNames, TEnumSet<E, Storage> &aSet)
{
    // The named flags replace the ones already in the set; they are not added to them.
    aSet.Clear();
    for (const QString &word : TActionFields::SplitList(aText))
        aSet.Include(E(TActionFields::EnumValue(aName, word, aNames)));
}

// DEST[:GLYPHFLAGS[:METRICSFLAGS[:CHARFLAG]]] over the plain paste's choices.
void applySpecial(const QString &aSpecial, TPasteSpecialOptions &aOptions)
{
    using TAction = TActionFontGlyphsFromStream;
    // Empty parts are kept, so that a position can be skipped: "DEST::FLAG" splits into three
    // parts, leaves the glyph flags alone and sets the metrics flags. There is always a parts[0],
    // even for an empty text.
    const QStringList parts = aSpecial.split(u':');
    aOptions.fDestination = TPasteDestination(
        TActionFields::EnumValue(QStringLiteral("--special"), parts[0], TAction::PasteDestinationNames()));
    if (parts.size() > 1 && !parts[1].isEmpty())
        parseSet(QStringLiteral("--special"), parts[1], TAction::GlyphPropertyFlagNames(),
                 aOptions.fGlyphPropertyFlags);
    if (parts.size() > 2 && !parts[2].isEmpty())
        parseSet(QStringLiteral("--special"), parts[2], TAction::MetricsPropertyFlagNames(),
                 aOptions.fMetricsPropertyFlags);
    // The last part is one name, not a comma list, because the option holds a single value.
    if (parts.size() > 3 && !parts[3].isEmpty())
        aOptions.fCharacterPropertyFlag = TCharacterPropertyFlag(
            TActionFields::EnumValue(QStringLiteral("--special"), parts[3], TAction::CharacterPropertyFlagNames()));
}

void RunClipPaste(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    if (positional.size() != 4)
        throw VtError(QStringLiteral("expected clip paste IN CLIPDIR OUT.qzp"));
    TDocumentSession session(positional[1]);
    TTrueTypeFontManager &manager = session.Manager();
    if (aArguments.HasValue(QStringLiteral("--master")))
        session.ShowMaster(aArguments.Value(QStringLiteral("--master")));
    if (aArguments.HasValue(QStringLiteral("--select")))
        session.SelectGlyphs(aArguments.Value(QStringLiteral("--select")));
    TInstalledClipboard clipboard;
    (*clipboard).Assign(readClipDir(positional[2]));
    // Remembered so that a step made by the paste can be told from what the session already had.
    const int stepsBefore = manager.UndoRedoRepeat().UndoCount();
    try {
        // The modes exclude each other and the first match wins: --contours before --to-glyph
        // before --special, then the plain paste. --color matters only together with --to-glyph.
        if (aArguments.HasValue(QStringLiteral("--contours"))) {
            manager.PasteSelectedContoursToGlyphLayer(
                ParseSelectionTarget(aArguments.Value(QStringLiteral("--contours"))));
        } else if (aArguments.HasFlag(QStringLiteral("--to-glyph"))) {
            manager.PasteSelectedGlyphsToGlyph(aArguments.HasFlag(QStringLiteral("--color")));
        } else if (aArguments.HasValue(QStringLiteral("--special"))) {
            const QString special = aArguments.Value(QStringLiteral("--special"));
            // Must be set before PasteSelectedGlyphs(true), which asks it for the options. It
            // refers to the local string and stays installed after this block, so it may be called
            // only during that paste. Returning true stands for OK.
            session.UI().OnPasteSpecial = [&special](bool, TPasteSpecialOptions &aOptions) {
                applySpecial(special, aOptions);
                return true;
            };
            manager.PasteSelectedGlyphs(true);
        } else {
            manager.PasteSelectedGlyphs(false);
        }
    } catch (const Exception &error) {
        throw VtError(error.Message());
    }
    // If the count did not grow, the current undo name would not belong to this paste, so the
    // caption is left empty. With 0 steps before and 1 after, the name of the new step is
    // reported.
    const bool stepMade = manager.UndoRedoRepeat().UndoCount() > stepsBefore;
    // The project is saved even when the paste made no step.
    session.SaveProject(positional[3]);
    const QJsonObject report{
        {QStringLiteral("caption"), stepMade ? manager.UndoRedoRepeat().GetCurrentUndoName() : QString()},
        {QStringLiteral("messages"), QJsonArray::fromStringList(session.UI().Messages())}};
    std::fputs(QJsonDocument(report).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
}

void RunClip(const VtArguments &aArguments)
{
    const QStringList &positional = aArguments.Positional();
    // An empty argument list gives an empty verb, which ends in the error below; indexing the
    // empty list would not be allowed.
    const QString verb = positional.isEmpty() ? QString() : positional[0];
    if (verb == u"copy")
        RunClipCopy(aArguments);
    else if (verb == u"paste")
        RunClipPaste(aArguments);
    else
        throw VtError(QStringLiteral("expected clip copy or clip paste"));
}

// The list of names near the end holds the options that take a value. --to-glyph and --color are
// queried with HasFlag and are left out of it; a new option with a value has to be added there.
const VtCommandRegistrar clipCommand({
    QStringLiteral("clip"),
    QStringLiteral("copy IN OUTDIR [--select ...] [--master NAME] [--contours N,...] | "
                   "paste IN CLIPDIR OUT.qzp [--select ...] [--master NAME] "
                   "[--special DEST[:GLYPHFLAGS[:METRICSFLAGS[:CHARFLAG]]]] [--to-glyph [--color]] "
                   "[--contours TARGET]"),
    QStringLiteral("copies glyphs or contours onto a clipboard in memory and writes its formats to a folder, "
                   "or puts a folder's formats back and pastes them"),
    {QStringLiteral("--select"), QStringLiteral("--master"), QStringLiteral("--contours"),
     QStringLiteral("--special")},
    RunClip,
});

} // namespace

} // namespace vt::tool
