// undo-run: runs a script of edits, undos and redos on a font through a
// document controller, for the oracle tests of the undo history. Each script
// line appends "ok" or "error: <message>" to DIR/log.txt (blank lines and
// lines starting with "#" are skipped):
//   select I...            the glyph selection becomes these glyph indexes
//   move TARGET DX DY      every point of the affected layers selected, then
//                          the points are moved
//   clear TARGET           the outlines are cleared
//   type TARGET N          the OpenType glyph type becomes N
//   undo [N], redo [N]     replay N steps (1 by default)
//   save                   the history's saved position is here
//   corrupt                flips a byte of the newest undo step's first item
//   dump NAME I...         DIR/NAME.json: the history's step names, the
//                          Modified state and the glyphs' records, default
//                          master points and instructions
//   history NAME           every undo step's stored items as
//                          DIR/NAME/u<step>-<item>.bin and DIR/NAME/index.json
//   svg I FILE             glyph I's colour layers as an SVG document with the
//                          current palette (FILE relative to DIR)
// TARGET is a selection target by number (2 glyphs, 3 the shown layer) or by
// name (stGlyphs, stActiveLayer, ...).
#include "DocumentSession.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/ActionGlyphTypeChange.h"
#include "document/ActionOutlineMovePoints.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Exception.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vt::tool {

namespace {

// Interprets a script one line at a time against a single open document. RunUndoScript splits each
// line into words, Run picks the command by the first word, and a command that cannot go on
// throws, which the caller logs before it takes the next line. The document, its glyph selection
// and its undo history live across lines, so an edit works on the glyphs an earlier select line
// left, and what a failed line did before it threw stays done. The edits build an action through
// the manager and hand it to perform; dump, history and svg write files from the current state.
class TUndoScript {
public:
    TUndoScript(const QString &aFont, const QString &aDir);
    // Raises on a failed line; the caller logs it.
    void Run(const QStringList &aWords);

private:
    int number(const QString &aWord) const;
    TSelectionTarget target(const QString &aWord) const;
    void requireWords(const QStringList &aWords, int aMin, int aMax) const;
    void selectPoints(TSelectionTarget aTarget);
    void perform(TActionBase &aAction);
    void select(const QStringList &aWords);
    void move(const QStringList &aWords);
    void clear(const QStringList &aWords);
    void type(const QStringList &aWords);
    void corrupt();
    void dump(const QStringList &aWords);
    void history(const QStringList &aWords);
    void svg(const QStringList &aWords);
    void writeJson(const QString &aPath, const QJsonDocument &aDocument) const;

    QString fDir;
    TDocumentSession fSession;
    // Refers into fSession, so it must be declared after it: members are initialised in
    // declaration order and destroyed in reverse.
    TTrueTypeFontManager &fManager;
};

TUndoScript::TUndoScript(const QString &aFont, const QString &aDir)
    : fDir(aDir), fSession(aFont), fManager(fSession.Manager())
{
}

// The whole word has to be an integer: "-5" passes, "2.5" and "3x" throw.
int TUndoScript::number(const QString &aWord) const
{
    bool ok = false;
    const int value = aWord.toInt(&ok);
    if (!ok)
        throw VtError(QStringLiteral("not a number: %1").arg(aWord));
    return value;
}

TSelectionTarget TUndoScript::target(const QString &aWord) const
{
    return ParseSelectionTarget(aWord);
}

// The limits count the command word too, so "move" with its three arguments needs 4. aWords must
// not be empty, which RunUndoScript ensures by skipping blank lines.
void TUndoScript::requireWords(const QStringList &aWords, int aMin, int aMax) const
{
    if (aWords.size() < aMin || aWords.size() > aMax)
        throw VtError(QStringLiteral("wrong number of arguments for %1").arg(aWords.first()));
}

void TUndoScript::Run(const QStringList &aWords)
{
    const QString &command = aWords.first();
    if (command == u"select")
        select(aWords);
    else if (command == u"move")
        move(aWords);
    else if (command == u"clear")
        clear(aWords);
    else if (command == u"type")
        type(aWords);
    else if (command == u"undo" || command == u"redo") {
        requireWords(aWords, 1, 2);
        // "undo" alone takes one step and "undo 3" three. The number is passed on as given,
        // without a range check here.
        const int count = aWords.size() > 1 ? number(aWords[1]) : 1;
        if (command == u"undo")
            fManager.PerformUndo(count);
        else
            fManager.PerformRedo(count);
    } else if (command == u"save") {
        requireWords(aWords, 1, 1);
        fManager.UndoRedoRepeat().ClearModifiedProperty();
    } else if (command == u"corrupt") {
        requireWords(aWords, 1, 1);
        corrupt();
    } else if (command == u"dump")
        dump(aWords);
    else if (command == u"history")
        history(aWords);
    else if (command == u"svg")
        svg(aWords);
    else
        throw VtError(QStringLiteral("unknown command: %1").arg(command));
}

// Replaces the selection rather than adding to it; "select" without indexes leaves it empty. The
// old selection is dropped first, so if the third index of a line is invalid, the line fails with
// the first two glyphs selected.
void TUndoScript::select(const QStringList &aWords)
{
    TSelectedGlyphList &selection = fManager.SelectedGlyphList();
    selection.Clear();
    for (int i = 1; i < aWords.size(); ++i) {
        const int glyph = number(aWords[i]);
        if (!fManager.FontContainer().ValidGlyphId(glyph))
            throw VtError(QStringLiteral("no glyph %1").arg(glyph));
        selection.SetSelected(glyph, true);
    }
}

// The layer targets work on the shown master's layer, the others on every
// layer of a glyph.
void TUndoScript::selectPoints(TSelectionTarget aTarget)
{
    TFontContainer &font = fManager.FontContainer();
    TFontMaster *shown = fManager.ShownMaster();
    const TSelectedGlyphList &selection = fManager.SelectedGlyphList();
    for (int i = 0; i < selection.Count(); ++i) {
        // Items(i) of the selection is a glyph index, while i only counts the selected glyphs, so
        // the font has to be asked with the former.
        TGlyphLayers &layers = font.Items(selection.Items(i))->Layers();
        for (int l = 0; l < layers.Count(); ++l) {
            TGlyphLayerMaster &layer = *layers.Items(l);
            // Only stGlyphs reaches the layers of all masters; every other target value selects
            // points in the shown master's layer alone. Layers passed over keep the point
            // selection they had.
            if (aTarget == stGlyphs || layer.Master() == shown)
                layer.Selection().SelectAllPoints();
        }
    }
}

void TUndoScript::perform(TActionBase &aAction)
{
    fManager.PerformSelectionAction(aAction);
}

void TUndoScript::move(const QStringList &aWords)
{
    requireWords(aWords, 4, 4);
    const TSelectionTarget t = target(aWords[1]);
    // Both numbers are parsed before any point is selected, so a bad word leaves the point
    // selection as it was. "move 2 10 -5" gives the offset (10, -5).
    const TCoordinatePoint offset{double(number(aWords[2])), double(number(aWords[3]))};
    // The points have to be selected before the action is performed, since the move applies to
    // selected points.
    selectPoints(t);
    auto action = fManager.CreateAction(atOutlineMovePoints, t);
    // The cast is unchecked and relies on atOutlineMovePoints creating exactly this class, so the
    // two must be changed together. The type command has the same tie.
    static_cast<TActionOutlineMovePoints &>(*action).SetOffset(offset);
    perform(*action);
}

void TUndoScript::clear(const QStringList &aWords)
{
    requireWords(aWords, 2, 2);
    // Unlike move, this needs no point selection, as whole outlines are emptied.
    auto action = fManager.CreateAction(atOutlineMakeEmpty, target(aWords[1]));
    perform(*action);
}

void TUndoScript::type(const QStringList &aWords)
{
    requireWords(aWords, 3, 3);
    const TSelectionTarget t = target(aWords[1]);
    const int value = number(aWords[2]);
    // Checked before the cast to the enum below, so that no number outside gotUnassigned to
    // gotAuto reaches the action.
    if (value < gotUnassigned || value > gotAuto)
        throw VtError(QStringLiteral("not a glyph type: %1").arg(value));
    auto action = fManager.CreateAction(atGlyphTypeChange, t);
    static_cast<TActionGlyphTypeChange &>(*action).SetOpenTypeType(TGlyphOpenTypeType(value));
    perform(*action);
}

void TUndoScript::corrupt()
{
    const TUndoRedoList &steps = fManager.UndoRedoRepeat().UndoList();
    // IsEmpty comes first because Newest() is dereferenced right after it, and an existing step
    // can still hold no items.
    if (steps.IsEmpty() || steps.Newest()->Count() == 0)
        throw VtError(QStringLiteral("no undo item to corrupt"));
    QBuffer &stream = steps.Newest()->UndoRedoRepeatItems(0)->UndoRedoRepeatMemoryStream();
    if (stream.buffer().isEmpty())
        throw VtError(QStringLiteral("the undo item is empty"));
    // Inverts all eight bits, so the byte is sure to change: 0x78 becomes 0x87. The item is
    // altered in place and keeps its length, and a second "corrupt" on the same item restores it.
    stream.buffer()[0] = char(~stream.buffer()[0]);
}

// Describes one glyph in two ways: its complete saved record as bytes, and the default master's
// points and instructions in readable form, so that a difference in the record can be traced to
// the outline.
QJsonObject glyphJson(TGlyphContainer &aGlyph)
{
    QBuffer record;
    record.open(QIODevice::WriteOnly);
    aGlyph.SaveGlyphToStreamVX14(record);
    QJsonArray contours;
    QByteArray instructions;
    // Without a default master layer the points and instructions stay empty, while the record is
    // still filled.
    if (TGlyphLayerMaster *main = aGlyph.Layers().DefaultMaster()) {
        const TOutlineElements &elements = main->Outline()->Elements();
        for (int e = 0; e < elements.Count(); ++e) {
            const TOutlinePath *path = elements[e]->AsPath();
            // Elements that are no paths are left out, so a position in "points" need not equal
            // the element's position: path, other, path gives two entries.
            if (!path)
                continue;
            QJsonArray points;
            const TContour &contour = path->Contour();
            for (int p = 0; p < contour.Count(); ++p)
                points.append(QJsonArray{contour[p]->Coordinate.X, contour[p]->Coordinate.Y, contour[p]->OnCurve});
            contours.append(points);
        }
        instructions = main->Outline()->InstructionStream();
    }
    // JSON strings cannot carry arbitrary bytes, so both byte arrays go out as hex, two digits a
    // byte; 0x0A becomes "0a".
    return QJsonObject{{"record", QString::fromLatin1(record.data().toHex())},
                       {"points", contours},
                       {"instructions", QString::fromLatin1(instructions.toHex())}};
}

// The glyph's colour layers as an SVG document with the current palette; a
// relative FILE lands in DIR like the dumps.
void TUndoScript::svg(const QStringList &aWords)
{
    requireWords(aWords, 3, 3);
    TFontContainer &font = fManager.FontContainer();
    const int index = number(aWords[1]);
    // The index comes straight from the script, so it is checked before the font is asked for the
    // glyph.
    if (!font.ValidGlyphId(index))
        throw VtError(QStringLiteral("no glyph %1").arg(index));
    // filePath joins a relative name to DIR but returns an absolute one unchanged.
    const QString path = QDir(fDir).filePath(aWords[2]);
    WriteWholeFile(path, font.ColorGlyphToSVG(index, false, false));
}

void TUndoScript::dump(const QStringList &aWords)
{
    // NAME is required and the glyph list may be empty. The upper limit, 1048576 words, is in
    // effect none.
    requireWords(aWords, 2, 1 << 20);
    const TkvcUndoRedoRepeatStreamer &history = fManager.UndoRedoRepeat();
    QJsonArray undoNames, redoNames;
    for (int i = 0; i < history.UndoCount(); ++i)
        undoNames.append(history.UndoNames(i));
    for (int i = 0; i < history.RedoCount(); ++i)
        redoNames.append(history.RedoNames(i));
    QJsonObject glyphs;
    TFontContainer &font = fManager.FontContainer();
    // Words 0 and 1 are the command and NAME. An invalid index throws before writeJson, so such a
    // line writes no dump at all.
    for (int i = 2; i < aWords.size(); ++i) {
        const int index = number(aWords[i]);
        if (!font.ValidGlyphId(index))
            throw VtError(QStringLiteral("no glyph %1").arg(index));
        // Keyed by glyph index, so an index given twice appears once.
        glyphs.insert(QString::number(index), glyphJson(*font.Items(index)));
    }
    const QJsonObject result{{"undoNames", undoNames},
                             {"redoNames", redoNames},
                             {"modified", history.Modified()},
                             {"glyphs", glyphs}};
    writeJson(fDir + u'/' + aWords[1] + QStringLiteral(".json"), QJsonDocument(result));
}

void TUndoScript::history(const QStringList &aWords)
{
    requireWords(aWords, 2, 2);
    const QString folder = fDir + u'/' + aWords[1];
    // mkpath also succeeds when the folder is already there, and nothing here empties it, so files
    // of an earlier, longer history can remain; index.json lists just the current ones.
    if (!QDir().mkpath(folder))
        throw VtError(QStringLiteral("cannot make %1").arg(folder));
    const TUndoRedoList &steps = fManager.UndoRedoRepeat().UndoList();
    QJsonArray index;
    for (int s = 0; s < steps.Count(); ++s) {
        const TUndoRedoRepeatItemList &step = *steps.UndoRedoRepeatItemListItems(s);
        for (int i = 0; i < step.Count(); ++i) {
            const TUndoRedoRepeatItem &item = *step.UndoRedoRepeatItems(i);
            // Item 1 of step 0 becomes u0-1.bin. The bytes are written as the history holds them;
            // "compressed" in the index tells how to read them.
            WriteWholeFile(QStringLiteral("%1/u%2-%3.bin").arg(folder).arg(s).arg(i), item.StoredBytes());
            index.append(QJsonObject{{"step", s},
                                     {"name", step.UndoRedoRepeatName()},
                                     {"item", i},
                                     {"compressed", item.IsCompressed()},
                                     {"crc", double(item.StoredCrc())}});
        }
    }
    writeJson(folder + QStringLiteral("/index.json"), QJsonDocument(index));
}

void TUndoScript::writeJson(const QString &aPath, const QJsonDocument &aDocument) const
{
    WriteWholeFile(aPath, aDocument.toJson(QJsonDocument::Compact));
}

// The framework's own exceptions carry their text as a QString, so they are looked for first; any
// other standard exception gives its what() text.
QString errorText(const std::exception &aError)
{
    if (const auto *own = dynamic_cast<const Exception *>(&aError))
        return own->Message();
    return QString::fromUtf8(aError.what());
}

// Errors in the set-up, up to opening the log, leave this function and fail the command. Errors in
// script lines are only logged, so the command itself still ends normally and a caller has to read
// the log.
void RunUndoScript(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    const QString dir = aArguments.Positional()[2];
    if (!QDir().mkpath(dir))
        throw VtError(QStringLiteral("cannot make %1").arg(dir));
    QFile script(aArguments.Positional()[1]);
    if (!script.open(QIODevice::ReadOnly | QIODevice::Text))
        throw VtError(QStringLiteral("cannot read %1").arg(script.fileName()));
    // The script is read in full before the font is opened. Text mode turns CR LF into LF, so
    // splitting at LF is enough.
    const QStringList lines = QString::fromUtf8(script.readAll()).split(u'\n');
    TUndoScript run(aArguments.Positional()[0], dir);
    QFile log(dir + QStringLiteral("/log.txt"));
    // Append keeps what is there, so a second run into the same DIR adds its lines after those of
    // the first.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw VtError(QStringLiteral("cannot write %1").arg(log.fileName()));
    for (const QString &line : lines) {
        // Runs of spaces and tabs collapse into one space, so "move  2  10 -5" still gives four
        // words. There is no quoting, so names cannot contain spaces.
        const QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
        // Skipped lines write nothing, so the log's third line belongs to the third command, not
        // to the third line of the script. Run relies on this check for its first word.
        if (words.isEmpty() || words.first().startsWith(u'#'))
            continue;
        QString result = QStringLiteral("ok");
        try {
            run.Run(words);
        } catch (const std::exception &error) {
            result = QStringLiteral("error: ") + errorText(error);
        }
        log.write(result.toUtf8() + '\n');
        // Flushed after each line, so the results so far are on disk even if a later command
        // brings the process down.
        log.flush();
    }
}

// The empty list means that no option of this command takes a value; everything comes from the
// three positionals.
const VtCommandRegistrar undoRunCommand({
    QStringLiteral("undo-run"),
    QStringLiteral("FONT SCRIPT DIR"),
    QStringLiteral("runs a script of edits, undos and redos on FONT; per line \"ok\" or \"error: ...\" in DIR/log.txt"),
    {},
    RunUndoScript,
});

} // namespace

} // namespace vt::tool
