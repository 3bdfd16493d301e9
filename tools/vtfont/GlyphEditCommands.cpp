// snap, smarttext and freedraw: the glyph editor's engine without a window,
// for the oracle tests. snap runs one mouse move of a drag per case on a
// glyph's default-master outline at 96 ppi; smarttext fills a text run and
// writes it back; freedraw plays brush strokes and writes the tracing bitmap.
#include "ImportedFont.h"
#include "RawSfnt.h"
#include "VtCommand.h"

#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "document/project/EditorSettings.h"
#include "document/project/GuideLineSettings.h"
#include "gui/glyphedit/DragData.h"
#include "gui/glyphedit/FreeDrawLayer.h"
#include "gui/glyphedit/SnapPasses.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace vt::tool {

namespace {

// Writes the UTF-8 bytes with their explicit length, so no text conversion takes place, and ends
// the document with a newline.
void printJson(const QJsonDocument &aDocument)
{
    const QByteArray json = aDocument.toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// A parse failure shows as a null document, which is turned into an error with the file name and
// the parser's message. Whether the top level is an array or an object is left to the caller.
QJsonDocument readJson(const QString &aFileName)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(ReadWholeFile(aFileName), &error);
    if (document.isNull())
        throw VtError(QStringLiteral("%1: %2").arg(aFileName, error.errorString()));
    return document;
}

// A missing key or a value that is no array becomes an empty array here, so it fails the size
// check instead of passing as the origin.
TCoordinatePoint pointOf(const QJsonValue &aValue)
{
    const QJsonArray pair = aValue.toArray();
    if (pair.size() != 2)
        throw VtError(QStringLiteral("a point is [x, y]"));
    return {pair[0].toDouble(), pair[1].toDouble()};
}

// --- snap ------------------------------------------------------------------------

// The path elements of an outline in order: the contours "outlines" lists.
QList<int> contourElements(const TOutlineBase &aOutline)
{
    // Elements that are not paths are skipped, so contour numbers and element indexes can differ:
    // with path, non-path, path the list is [0, 2], and contour 1 is element 2.
    QList<int> elements;
    for (int e = 0; e < aOutline.Elements().Count(); ++e)
        if (aOutline.Elements()[e]->AsPath())
            elements << e;
    return elements;
}

// [contour, point] as the element index and point index; raises for one
// the outline does not have.
TPointSelectionItem pointRef(const TOutlineBase &aOutline, const QJsonValue &aValue)
{
    const QJsonArray pair = aValue.toArray();
    const QList<int> elements = contourElements(aOutline);
    // The value -1 stands for every malformed case: a list that is not a pair, or an entry that is
    // not a whole number. The range check then rejects it together with numbers that are really
    // out of range.
    const int contour = pair.size() == 2 ? pair[0].toInt(-1) : -1;
    if (contour < 0 || contour >= elements.size())
        throw VtError(QStringLiteral("no such contour in %1").arg(QString::fromUtf8(QJsonDocument(pair).toJson())));
    const int element = elements[contour];
    // The index is checked against the contour's own point count, so callers can use the returned
    // pair to index the outline without a further test.
    const int point = pair[1].toInt(-1);
    if (point < 0 || point >= aOutline.Elements()[element]->AsPath()->Contour().Count())
        throw VtError(QStringLiteral("no such point in contour %1").arg(contour));
    return {element, point};
}

// The kind and the length of the entry must both fit. An empty or non-array entry gives an empty
// kind and ends in the error branch, as does ["h"] without its position.
void addGuides(TGuideLineSettings &aGuides, const QJsonArray &aList)
{
    for (const QJsonValue &value : aList) {
        const QJsonArray guide = value.toArray();
        const QString kind = guide.at(0).toString();
        if (kind == QLatin1String("h") && guide.size() == 2) {
            aGuides.Horizontal().Add(guide[1].toDouble());
        } else if (kind == QLatin1String("v") && guide.size() == 2) {
            aGuides.Vertical().Add(guide[1].toDouble());
        } else if (kind == QLatin1String("d") && guide.size() == 4) {
            const TPoint through{guide[1].toInt(), guide[2].toInt()};
            // The same point is passed twice because a case gives one point and an angle, not two
            // points.
            aGuides.Diagonal().Add(through, through, gtDiagonalAngle, guide[3].toDouble());
        } else {
            throw VtError(QStringLiteral("a guide is [\"h\", y], [\"v\", x] or [\"d\", x, y, degrees]"));
        }
    }
}

// A glyph by name, or by index when the value is a number.
TGlyphContainer &glyphNamed(TFontContainer &aFont, const QJsonValue &aName)
{
    TGlyphContainer *glyph = nullptr;
    // Only a JSON number counts as an index. The string "5" is looked up as a glyph name, and a
    // number outside the font falls through to the error.
    if (aName.isDouble() && aName.toInt() >= 0 && aName.toInt() < aFont.Count())
        return *aFont[aName.toInt()];
    if (aName.isString() && aFont.GlyphByName(aName.toString(), glyph))
        return *glyph;
    throw VtError(QStringLiteral("no glyph %1").arg(aName.isString() ? aName.toString()
                                                                      : QString::number(aName.toDouble())));
}

// Runs one case with its own drag, selection, guides and grid, so that only the font is shared
// between cases. The passes object is given the drag and pointers to the other locals; these must
// stay alive until the run is over, and the results are then read back from the drag.
QJsonObject snapCase(TFontContainer &aFont, const QJsonObject &aCase)
{
    TOutlineBase &outline = *glyphNamed(aFont, aCase.value(QStringLiteral("glyph"))).Layers().MainOutline();

    TDragData drag;
    // Keys a case leaves out take defaults: a snap distance of 6, a zoom of 1, and false for the
    // switches such as "outline", "shift" and "alt".
    drag.InitSnapDistance(aCase.value(QStringLiteral("snap")).toDouble(6));
    TGlyphSnapPasses passes(drag);
    passes.fZoom = aCase.value(QStringLiteral("zoom")).toDouble(1);
    passes.fPPI = 96;
    passes.fOutline = &outline;
    passes.fElementsSnapTo = aCase.value(QStringLiteral("outline")).toBool();
    passes.fMode = GM_MovePointsStarted;
    TPointSelection selection;
    // Each pair goes through pointRef, so a selection that names a point the outline lacks raises
    // before the drag begins.
    for (const QJsonValue &item : aCase.value(QStringLiteral("selected")).toArray())
        selection.AddSelection(pointRef(outline, item));
    passes.fPointSelection = &selection;
    TGuideLineSettings guides;
    // Showing and snapping are switched on even when the case lists no guides; the lists are then
    // simply empty.
    guides.SetShowGuidelines(true);
    guides.SetSnapGuideLines(true);
    addGuides(guides, aCase.value(QStringLiteral("guides")).toArray());
    passes.fGuideLines = &guides;
    TGridSettings grid;
    // Without a "grid" object the settings keep their constructed state, and the canvas size and
    // scroll position are not set either. With one, "scroll" is required, because pointOf raises
    // when it is missing.
    if (const QJsonObject gridCase = aCase.value(QStringLiteral("grid")).toObject(); !gridCase.isEmpty()) {
        grid.SetVisible(true);
        grid.SetSnapToGrid(true);
        grid.SetMinGridUnits(gridCase.value(QStringLiteral("units")).toInt());
        grid.SetMinGridPixel(gridCase.value(QStringLiteral("pixels")).toInt());
        const QJsonArray canvas = gridCase.value(QStringLiteral("canvas")).toArray();
        passes.fCanvasWidth = canvas.at(0).toInt();
        passes.fCanvasHeight = canvas.at(1).toInt();
        passes.fScrollPos = pointOf(gridCase.value(QStringLiteral("scroll")));
    }
    passes.fGrid = &grid;

    const bool shift = aCase.value(QStringLiteral("shift")).toBool();
    TShiftState modifiers;
    if (shift)
        modifiers |= Qt::ShiftModifier;
    if (aCase.value(QStringLiteral("alt")).toBool())
        modifiers |= Qt::AltModifier;
    // From here the calls follow a mouse drag: start, take hold of a point if the case names one,
    // set the modifiers, move to the target. The snap passes come after that, as they work on the
    // finished move.
    drag.StartFrom(pointOf(aCase.value(QStringLiteral("start"))));
    // Only an array counts as a dragged point, so leaving "drag" out or setting it to null drags
    // without one. The point handed over is the contour's own, found by the checked indexes.
    if (const QJsonValue dragged = aCase.value(QStringLiteral("drag")); dragged.isArray()) {
        const TPointSelectionItem ref = pointRef(outline, dragged);
        drag.SnapSelectedPoint(outline.Elements()[ref.ElementIndex]->AsPath()->Contour()[ref.PointIndex]);
    }
    drag.UpdateShift(modifiers);
    drag.MoveTo(pointOf(aCase.value(QStringLiteral("to"))));
    // A missing or non-string mode means "point"; any other string than the two known ones is an
    // error.
    const QString mode = aCase.value(QStringLiteral("mode")).toString(QStringLiteral("point"));
    if (mode == QLatin1String("point"))
        passes.RunPointDrag();
    else if (mode == QLatin1String("lines"))
        passes.RunLineDrag();
    else
        throw VtError(QStringLiteral("mode is \"point\" or \"lines\", not %1").arg(mode));

    // Point sources are listed with their coordinates, and every other kind is reported just as
    // "line", so the output does not tell a guide from a grid line.
    QJsonArray sources;
    for (const TSnapSource *source : drag.SnapSources()) {
        if (source->SnapElement() == sePoint)
            sources.append(QJsonArray{QStringLiteral("point"), source->Point1().X, source->Point1().Y});
        else
            sources.append(QJsonArray{QStringLiteral("line")});
    }
    // Everything here is read from the drag after the passes have run, so it shows the move as
    // they left it.
    return QJsonObject{
        {"end", QJsonArray{drag.PointEndUnits().X, drag.PointEndUnits().Y}},
        {"diff", QJsonArray{drag.DiffUnits().X, drag.DiffUnits().Y}},
        {"sources", sources},
        {"width", drag.WidthUnits()},
        {"height", drag.HeightUnits()},
        {"length", drag.LenghtUnits()},
        {"angle", drag.AngleDegrees()},
    };
}

void runSnap(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const auto imported = ImportFontFile(aArguments.Positional()[0], fgnNever);
    const QJsonDocument cases = readJson(aArguments.Positional()[1]);
    if (!cases.isArray())
        throw VtError(QStringLiteral("%1 holds no JSON array").arg(aArguments.Positional()[1]));
    // Results keep the order of the cases, so they can be matched by index. Printing waits until
    // the loop is done, so one bad case raises and no partial array is printed.
    QJsonArray results;
    for (const QJsonValue &c : cases.array())
        results.append(snapCase(imported->font, c.toObject()));
    printJson(QJsonDocument(results));
}

// --- smarttext ---------------------------------------------------------------------

QJsonArray itemsJson(const TSmartText &aText)
{
    QJsonArray items;
    for (int i = 0; i < aText.Count(); ++i) {
        const TSmartChar &item = aText[i];
        // There is no default branch: a new character type needs its own case here, or its items
        // would be missing from the output without an error.
        switch (item.fCharType) {
        case ctChar:
            items.append(QJsonObject{{"t", "char"}, {"cp", item.fCodePoint}});
            break;
        case ctGlyph:
            items.append(QJsonObject{{"t", "glyph"}, {"name", item.fGlyphName}});
            break;
        case ctNewline:
            items.append(QJsonObject{{"t", "newline"}});
            break;
        case ctPlaceholder:
            items.append(QJsonObject{{"t", "placeholder"}});
            break;
        case ctEmpty:
            items.append(QJsonObject{{"t", "empty"}});
            break;
        }
    }
    return items;
}

// Reads the same item objects that itemsJson writes, with one exception: "empty" is only an output
// type and is refused here.
void addItems(TSmartText &aText, const QJsonArray &aItems)
{
    for (const QJsonValue &value : aItems) {
        const QJsonObject item = value.toObject();
        const QString type = item.value(QStringLiteral("t")).toString();
        if (type == QLatin1String("char"))
            aText.AddChar(item.value(QStringLiteral("cp")).toInt(), true);
        else if (type == QLatin1String("glyph"))
            aText.AddGlyph(item.value(QStringLiteral("name")).toString(), true);
        else if (type == QLatin1String("newline"))
            aText.AddNewline();
        else if (type == QLatin1String("placeholder"))
            aText.AddPlaceholder();
        else
            throw VtError(QStringLiteral("an item is a char, glyph, newline or placeholder, not \"%1\"").arg(type));
    }
}

void runSmartText(const VtArguments &aArguments)
{
    aArguments.RequirePositional(0);
    TSmartText text;
    // If both options are given, --text wins and the items file is not read.
    if (aArguments.HasValue(QStringLiteral("--text")))
        text.AddText(aArguments.Value(QStringLiteral("--text")));
    else if (aArguments.HasValue(QStringLiteral("--items")))
        addItems(text, readJson(aArguments.Value(QStringLiteral("--items"))).array());
    else
        throw VtError(QStringLiteral("smarttext needs --text TEXT or --items FILE.json"));
    // The run is written out as text and parsed into a fresh object. Comparing "items" with
    // "reread" shows whether the written form brings back the same items.
    TSmartText reread;
    reread.AddText(text.Text());
    printJson(QJsonDocument(QJsonObject{{"items", itemsJson(text)}, {"text", text.Text()},
                                        {"reread", itemsJson(reread)}}));
}

// --- freedraw ----------------------------------------------------------------------

TShiftState shiftOf(const QJsonValue &aValue)
{
    return aValue.toBool() ? TShiftState(Qt::ShiftModifier) : TShiftState();
}

// A step is an array that starts with its name, for example ["move", false, 10, 20] for a move
// without Shift. "start" and "move" need their exact length and otherwise end in the unknown-step
// error; the other steps ignore extra entries.
void playStep(TFreeDrawLayer &aLayer, const QJsonArray &aStep)
{
    const QString name = aStep.at(0).toString();
    if (name == QLatin1String("start") && aStep.size() == 5)
        aLayer.Start(aStep[1].toInt(), aStep[2].toBool(), aStep[3].toDouble(), aStep[4].toDouble());
    else if (name == QLatin1String("move") && aStep.size() == 4)
        aLayer.Move(shiftOf(aStep[1]), aStep[2].toDouble(), aStep[3].toDouble());
    else if (name == QLatin1String("undo"))
        aLayer.RemoveLastStroke();
    else if (name == QLatin1String("inc"))
        aLayer.GlobalInc();
    else if (name == QLatin1String("dec"))
        aLayer.GlobalDec();
    else if (name == QLatin1String("clear"))
        aLayer.Clear();
    else
        throw VtError(QStringLiteral("unknown free-draw step %1").arg(QString::fromUtf8(QJsonDocument(aStep).toJson())));
}

// Binary PGM is a short text header followed by one byte per pixel, row by row from the top. A
// bitmap 2 wide and 3 high gives the header "P5", "2 3", "255" and then 6 bytes.
void writePgm(const QString &aFileName, const QImage &aBitmap)
{
    QByteArray bytes = QStringLiteral("P5\n%1 %2\n255\n").arg(aBitmap.width()).arg(aBitmap.height()).toLatin1();
    for (int y = 0; y < aBitmap.height(); ++y) {
        // Rows are fetched one at a time because QImage may lay them out with its own stride. The
        // cast to QRgb relies on the bitmap having 32-bit pixels.
        const QRgb *line = reinterpret_cast<const QRgb *>(aBitmap.constScanLine(y));
        // qGray weighs the channels as (11 r + 16 g + 5 b) / 32, so white gives 255 and pure red
        // gives 2805 / 32 = 87.
        for (int x = 0; x < aBitmap.width(); ++x)
            bytes.append(char(qGray(line[x])));
    }
    WriteWholeFile(aFileName, bytes);
}

void runFreeDraw(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    bool ok = false;
    const int unitsPerEm = aArguments.Positional()[0].toInt(&ok);
    // The ok flag is needed for a precise test of the argument: text that is no whole number is
    // refused, as are values such as 15 or 16385 just outside the limits.
    if (!ok || unitsPerEm < 16 || unitsPerEm > 16384)
        throw VtError(QStringLiteral("units per em must be 16 to 16384"));
    TFreeDrawLayer layer;
    // All steps act on one layer in file order, since steps such as "undo" depend on the strokes
    // before them. A file whose top level is no array plays no steps.
    for (const QJsonValue &step : readJson(aArguments.Positional()[1]).array())
        playStep(layer, step.toArray());
    const TFreeDrawTracing tracing = layer.TracingBitmap(unitsPerEm);
    writePgm(aArguments.Positional()[2], tracing.fBitmap);
    // The pixels go to the file and the values that come with the bitmap go to standard output.
    // Printing last means that a failed write reports no values.
    printJson(QJsonDocument(
        QJsonObject{{"a", tracing.fA}, {"multiplier", tracing.fMultiplier}, {"size", tracing.fSize}}));
}

const VtCommandRegistrar snapCommand({
    QStringLiteral("snap"),
    QStringLiteral("FONT[#N] CASES.json"),
    QStringLiteral("one snapped drag move per case on a glyph's default-master outline (guides, grid, outline points)"),
    {},
    runSnap,
});

// Both options take a value, so both are listed here; the handler accepts no positional arguments.
const VtCommandRegistrar smartTextCommand({
    QStringLiteral("smarttext"),
    QStringLiteral("--text TEXT | --items FILE.json"),
    QStringLiteral("the glyph editor's text run: its items, written back, and read again"),
    {QStringLiteral("--text"), QStringLiteral("--items")},
    runSmartText,
});

const VtCommandRegistrar freeDrawCommand({
    QStringLiteral("freedraw"),
    QStringLiteral("UPM SCRIPT.json OUT.pgm"),
    QStringLiteral("plays free-draw brush steps and writes the tracing bitmap as binary PGM"),
    {},
    runFreeDraw,
});

} // namespace

} // namespace vt::tool
