// glyph-paint: one paint of the glyph edit canvas, as a glyph window would
// show it, into a PNG, with what the paint drew (captions, grid step,
// information texts, selection frame and handles) on stdout. The canvas is
// offscreen in the light Fusion look, with the default settings but a forced
// light glyph background.
#include "DocumentSession.h"
#include "VtCommand.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/OffscreenGlyphView.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStyle>

#include <cstdio>

namespace vt::tool {

namespace {

// Converts the whole text or throws: "12px" is an error, not 12. aWhat is the option name shown in
// the message.
double number(const QString &aText, const char *aWhat)
{
    bool ok = false;
    const double value = aText.toDouble(&ok);
    if (!ok)
        throw VtError(QStringLiteral("%1 is not a number: %2").arg(QLatin1String(aWhat), aText));
    return value;
}

// Requires exactly aCount parts. Empty parts are kept by the split, so "800x" passes the count of
// two and then fails in number() on its empty second part.
QList<double> numbers(const QString &aText, QChar aSeparator, int aCount, const char *aWhat)
{
    const QStringList parts = aText.split(aSeparator);
    if (parts.size() != aCount)
        throw VtError(QStringLiteral("%1 takes %2 values: %3").arg(QLatin1String(aWhat)).arg(aCount).arg(aText));
    QList<double> values;
    for (const QString &part : parts)
        values << number(part, aWhat);
    return values;
}

// Finds a glyph by index when the argument starts with '#', as in "#12", and by name otherwise. It
// returns a valid pointer or throws. A glyph whose own name starts with '#' can be reached by its
// index only.
TGlyphContainer *findGlyph(TFontContainer &aFont, const QString &aGlyph)
{
    TGlyphContainer *glyph = nullptr;
    if (aGlyph.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const int index = aGlyph.mid(1).toInt(&ok);
        // A malformed or out-of-range index leaves the pointer null, and so ends in the same error
        // as an unknown name.
        if (ok && aFont.ValidGlyphId(index))
            glyph = aFont.Items(index);
    } else {
        aFont.GlyphByName(aGlyph, glyph);
    }
    if (!glyph)
        throw VtError(QStringLiteral("no glyph %1").arg(aGlyph));
    return glyph;
}

QString handleKind(TGlyphPaintHandleKind aKind)
{
    // The switch has no default label, so a compiler can warn when a new kind is added; the return
    // below it gives every path a value.
    switch (aKind) {
    case phkResize:
        return QStringLiteral("resize");
    case phkRotate:
        return QStringLiteral("rotate");
    case phkSkew:
        return QStringLiteral("skew");
    case phkCentre:
        break;
    }
    return QStringLiteral("centre");
}

// Collects the result of the last paint, so it has to be called after Paint(). Zoom and scroll are
// the values passed in by the caller, while distances, origin and texts are read from the
// controller and the painter's report.
QJsonObject reportJson(const TOffscreenGlyphView &aView, const TGlyphContainer &aGlyph, double aZoom,
                       const TCoordinatePoint &aScroll)
{
    const TGlyphPaintReport &report = aView.Painter().Report();
    const TControllerGlyph &controller = aView.Controller();
    QJsonArray captions;
    for (const TGlyphPaintCaption &caption : report.Captions)
        captions << QJsonObject{{"text", caption.Text}, {"lineY", caption.LineY}, {"y", caption.TextY}};
    QJsonArray handles;
    for (const TGlyphPaintHandle &handle : report.Handles)
        handles << QJsonObject{{"kind", handleKind(handle.Kind)}, {"x", handle.Pos.x()}, {"y", handle.Pos.y()}};
    // The frame is written as left, top, left + width, top + height. QRect::right() and bottom()
    // are one less: a frame at 10,20 of size 30x40 is reported as 10,20,40,60, where they would
    // give 39 and 59.
    const QRect &f = report.Frame;
    const QSize size = aView.PaintBoxSize();
    // The keys are the same for every paint: a grid step that is not above zero and an absent
    // frame become null instead of being left out, so a reader of the output need not test for
    // missing keys.
    return QJsonObject{
        {"glyph", aGlyph.GetGlyphIndex()},
        {"name", aGlyph.Name()},
        {"size", QJsonArray{size.width(), size.height()}},
        {"zoom", aZoom},
        {"scroll", QJsonArray{aScroll.X, aScroll.Y}},
        {"origin", QJsonArray{report.Origin.x(), report.Origin.y()}},
        {"distances", QJsonObject{{"drag", controller.DragDist()},
                                  {"snap", controller.SnapDist()},
                                  {"work", controller.WorkDist()},
                                  {"margin", controller.SelectionMargin()}}},
        {"gridStep", report.GridStep > 0 ? QJsonValue(double(report.GridStep)) : QJsonValue()},
        {"captions", captions},
        {"info", QJsonArray::fromStringList(report.Info)},
        {"frame", report.HasFrame ? QJsonValue(QJsonArray{f.left(), f.top(), f.left() + f.width(), f.top() + f.height()})
                                  : QJsonValue()},
        {"handles", handles},
    };
}

// Settings come first, then the document, the project's lines and grid, the view and the
// selection, and last the paint. The options are checked along the way, and all of the checks come
// before the PNG is written, so a bad option leaves no new image behind.
void runGlyphPaint(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    // Style and palette belong to QApplication. When the running application object is of another
    // class, the cast gives null and the look is left alone.
    if (auto *application = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        application->setStyle(QStringLiteral("Fusion"));
        application->setPalette(application->style()->standardPalette());
    }
    shell::TAppSettings settings;
    settings.ForceLightGlyphBackground = true;
    // The one option does two things: it switches the filled outline on and sets its alpha, cut to
    // a whole number.
    if (aArguments.HasValue(QStringLiteral("--fill"))) {
        settings.FilledOutline = true;
        settings.GlyphFillAlpha = int(number(aArguments.Value(QStringLiteral("--fill")), "--fill"));
    }
    // The application settings now point at a local object, so they must be withdrawn before this
    // function is left.
    shell::SetAppSettings(&settings);
    // Withdraws the settings on every way out, exceptions included. Its place matters: declared
    // after the settings, it is destroyed before them, and declared before the session and the
    // view, it outlives both, so their destructors still find the settings in place.
    struct TWithdraw {
        ~TWithdraw() { shell::SetAppSettings(nullptr); }
    } withdraw;

    TDocumentSession session(aArguments.Positional()[0]);
    TFontContainer &font = session.Font();
    TGlyphContainer *glyph = findGlyph(font, aArguments.Positional()[1]);

    QSize size(800, 600);
    if (aArguments.HasValue(QStringLiteral("--size"))) {
        const QList<double> wh = numbers(aArguments.Value(QStringLiteral("--size")), QLatin1Char('x'), 2, "--size");
        size = QSize(int(wh[0]), int(wh[1]));
        // Tested after the cut to whole pixels, so that "0.9x600", which becomes 0x600, is refused
        // too.
        if (size.width() < 1 || size.height() < 1 || size.width() > 16384 || size.height() > 16384)
            throw VtError(QStringLiteral("--size must be 1x1 to 16384x16384"));
    }
    const int ppi = aArguments.HasValue(QStringLiteral("--ppi"))
                        ? int(number(aArguments.Value(QStringLiteral("--ppi")), "--ppi"))
                        : 96;
    if (ppi < 24 || ppi > 960)
        throw VtError(QStringLiteral("--ppi must be 24 to 960"));
    const int upm = font.UnitsPerEm();
    // By default the canvas height shows two ems. With 1000 units per em and a height of 600 the
    // zoom is 600 / 2000 = 0.3 pixels per unit.
    const double zoom = aArguments.HasValue(QStringLiteral("--zoom"))
                            ? number(aArguments.Value(QStringLiteral("--zoom")), "--zoom")
                            : size.height() / (2.0 * upm);
    if (!(zoom > 0))
        throw VtError(QStringLiteral("--zoom must be above 0"));
    // The default is in font units: a quarter em to the left and three quarters of the canvas
    // height vertically. For 1000 units per em, height 600 and zoom 0.3 this is -250 and -0.75 *
    // 600 / 0.3 = -1500. It depends on the zoom and so must follow it.
    TCoordinatePoint scroll{-upm / 4.0, -0.75 * size.height() / zoom};
    if (aArguments.HasValue(QStringLiteral("--scroll"))) {
        const QList<double> xy = numbers(aArguments.Value(QStringLiteral("--scroll")), QLatin1Char(','), 2, "--scroll");
        scroll = {xy[0], xy[1]};
    }

    // --lines and --grid change settings of a TVeltraneProject. For a project of another class the
    // cast gives null and both options are passed over.
    auto *project = dynamic_cast<TVeltraneProject *>(&session.Manager().Project());
    if (project && aArguments.HasValue(QStringLiteral("--lines")))
        project->Metrics().SetLines(TMetricReferenceLines(number(aArguments.Value(QStringLiteral("--lines")), "--lines")));
    if (project && aArguments.HasValue(QStringLiteral("--grid"))) {
        const QList<double> grid = numbers(aArguments.Value(QStringLiteral("--grid")), QLatin1Char(','), 2, "--grid");
        // Giving --grid also makes the grid visible. Both values are cut to whole numbers, the
        // first as units and the second as pixels.
        project->Grid().SetVisible(true);
        project->Grid().SetMinGridUnits(qint32(grid[0]));
        project->Grid().SetMinGridPixel(qint32(grid[1]));
    }

    TOffscreenGlyphView view(session.Manager(), nullptr, size, ppi);
    view.SetZoom(zoom);
    view.SetScroll(scroll);
    TControllerGlyph &controller = view.Controller();
    // The glyph is selected before anything else is set, because the selection steps further down
    // work on the controller's active layer.
    controller.SelectGlyph(glyph);
    const QString mode = aArguments.HasValue(QStringLiteral("--mode")) ? aArguments.Value(QStringLiteral("--mode"))
                                                                       : QStringLiteral("element");
    if (mode != QLatin1String("element") && mode != QLatin1String("point"))
        throw VtError(QStringLiteral("--mode is element or point"));
    controller.SetSelectionMode(mode == QLatin1String("point") ? smPoint : smElement);
    if (aArguments.HasValue(QStringLiteral("--point-mode"))) {
        const QString pointMode = aArguments.Value(QStringLiteral("--point-mode"));
        if (pointMode != QLatin1String("move") && pointMode != QLatin1String("resize"))
            throw VtError(QStringLiteral("--point-mode is move or resize"));
        controller.SetPointSelectionMode(pointMode == QLatin1String("move") ? psmMove : psmResize);
    }
    // Without an active layer there is nothing to select, and the paint goes on with no selection.
    if (aArguments.HasFlag(QStringLiteral("--select-all")) && controller.ActiveLayer()) {
        TGlyphLayerSelection &selection = controller.ActiveLayer()->Selection();
        // The selection has to match the mode set above: points in point mode, whole elements
        // otherwise.
        if (mode == QLatin1String("point"))
            selection.SelectAllPoints();
        else
            selection.SelectAllElements();
        // The selection was changed directly on the layer, so bounding boxes worked out for the
        // former one no longer hold.
        controller.ActiveLayer()->InvalidateSelectionBoundingBoxes();
    }
    view.Controller().SetHideMode(aArguments.HasFlag(QStringLiteral("--glyph-only")) ? hmPermanent : hmNone);
    // The image is held by reference, so the view must stay alive until it is saved.
    const QImage &canvas = view.Paint();
    // The format is given explicitly, so the file is a PNG whatever its extension. The report
    // follows only after a successful save.
    if (!canvas.save(aArguments.Positional()[2], "PNG"))
        throw VtError(QStringLiteral("cannot write %1").arg(aArguments.Positional()[2]));
    // Compact JSON has no line breaks, so with the newline added below each run prints exactly one
    // line.
    const QByteArray json = QJsonDocument(reportJson(view, *glyph, zoom, scroll)).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
    std::fputc('\n', stdout);
}

// The last list holds the options that take a value. --select-all and --glyph-only are missing
// from it because they are plain flags, read with HasFlag.
const VtCommandRegistrar glyphPaintCommand({
    QStringLiteral("glyph-paint"),
    QStringLiteral("FONT[#N] GLYPH OUT.png [--size WxH] [--ppi N] [--zoom Z] [--scroll X,Y] [--mode element|point] "
                   "[--select-all] [--point-mode move|resize] [--lines N] [--grid UNITS,PIXELS] [--fill ALPHA] "
                   "[--glyph-only]"),
    QStringLiteral("paints a glyph's edit canvas into a PNG and prints what the paint drew"),
    {QStringLiteral("--size"), QStringLiteral("--ppi"), QStringLiteral("--zoom"), QStringLiteral("--scroll"),
     QStringLiteral("--mode"), QStringLiteral("--point-mode"), QStringLiteral("--lines"), QStringLiteral("--grid"),
     QStringLiteral("--fill")},
    runGlyphPaint,
});

} // namespace

} // namespace vt::tool
