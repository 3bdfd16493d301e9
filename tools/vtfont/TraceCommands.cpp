// vtfont trace IMAGE: a raster image traced into contours as a picture
// import traces it, printed as JSON. The bitmap tracer is installed for every
// subcommand, so that "cmd ... ImportImage" traces pictures as well.
#include "OutlineJson.h"
#include "VtCommand.h"

#include "formats/artwork/BitmapToContours.h"
#include "formats/artwork/BitmapTracer.h"
#include "formats/artwork/GraphicsUtilsEx.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>
#include <algorithm>
#include <climits>
#include <cmath>

namespace vt::tool {

namespace {

// Turns the command line into trace options, loads one image, runs a single TBitmapToContours over
// it and prints one line of compact JSON. The options, the preview's suffix included, are checked
// before the image is loaded, so a mistyped value fails with exit code 2 before any work is done.
// The optional preview reuses the same tracer object, which is why printing, preview and the final
// error follow a fixed order. Two objects at namespace scope act during static initialisation: one
// installs the bitmap tracer, the other registers the command.
const QString kUsage = QStringLiteral(
    "IMAGE [--threshold T] [--resize R] [--smooth 0|1|2] [--erode N] [--invert] [--pixels] [--multiplier M] "
    "[--position X,Y] [--origin 0..8] [--position-type image|contours] [--max-points N] [--preview OUT]");

[[noreturn]] void badArgument(const QString &aOption, const QString &aValue)
{
    throw VtError(QStringLiteral("%1: \"%2\" is not allowed").arg(aOption, aValue), 2);
}

// The range applies only to text that was given; the default is returned unchecked. With
// --threshold, 255 passes while 256 and "12x" both end in badArgument.
int intOption(const VtArguments &aArguments, const QString &aOption, int aDefault, int aMinimum, int aMaximum)
{
    if (!aArguments.HasValue(aOption))
        return aDefault;
    const QString text = aArguments.Value(aOption);
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < aMinimum || value > aMaximum)
        badArgument(aOption, text);
    return value;
}

double doubleOption(const VtArguments &aArguments, const QString &aOption, double aDefault)
{
    if (!aArguments.HasValue(aOption))
        return aDefault;
    const QString text = aArguments.Value(aOption);
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Written as !(value > 0) rather than value <= 0 so that a NaN is refused too, as every
    // comparison with NaN is false. An infinity passes that test and is caught by isfinite.
    if (!ok || !(value > 0) || !std::isfinite(value))
        badArgument(aOption, text);
    return value;
}

TRasterTraceOptions traceOptions(const VtArguments &aArguments)
{
    TRasterTraceOptions options;
    options.Threshold = intOption(aArguments, QStringLiteral("--threshold"), 128, 0, 255);
    options.SmoothFilter = intOption(aArguments, QStringLiteral("--smooth"), 0, 0, 2);
    options.Erode = intOption(aArguments, QStringLiteral("--erode"), 0, -1000, 1000);
    options.InvertBitmap = aArguments.HasFlag(QStringLiteral("--invert"));
    options.ImportMode = aArguments.HasFlag(QStringLiteral("--pixels")) ? 1 : 0;
    options.Multiplier = doubleOption(aArguments, QStringLiteral("--multiplier"), 1);
    options.BitmapPositionOrigin = intOption(aArguments, QStringLiteral("--origin"), bpoLeftBottom, 0, 8);
    // Without --position the coordinates keep whatever TRasterTraceOptions starts with.
    if (aArguments.HasValue(QStringLiteral("--position"))) {
        const QString text = aArguments.Value(QStringLiteral("--position"));
        const QStringList parts = text.split(u',');
        bool okX = false;
        bool okY = false;
        // The count has to be checked before parts[1] is read. "10,-20" gives X 10 and Y -20; "10"
        // and "10,20,30" are refused here, and "10," has two parts but fails below because its
        // second one is empty.
        if (parts.size() != 2)
            badArgument(QStringLiteral("--position"), text);
        options.GlyphPositionX = parts[0].toInt(&okX);
        options.GlyphPositionY = parts[1].toInt(&okY);
        if (!okX || !okY)
            badArgument(QStringLiteral("--position"), text);
    }
    const QString type = aArguments.HasValue(QStringLiteral("--position-type"))
                             ? aArguments.Value(QStringLiteral("--position-type"))
                             : QStringLiteral("image");
    if (type != u"image" && type != u"contours")
        badArgument(QStringLiteral("--position-type"), type);
    // Only two spellings get past the check above, so anything but "image" is "contours" here.
    options.BitmapPositionType = type == u"image" ? bptImage : bptContours;
    return options;
}

// The placed contours' extent, y pointing up.
QJsonValue boxJson(TBitmapToContours &aTracer)
{
    // An aborted or empty trace gets null instead of a rectangle of zeros, which could be mistaken
    // for a real extent.
    if (aTracer.Aborted() || aTracer.Contours().Count() == 0)
        return QJsonValue::Null;
    const TDoubleRect box = aTracer.Contours().CalculateContourVisualBoundings();
    // Top and Bottom are sorted, so the array reads left, lower, right, upper whichever of the two
    // is larger: Top 700 and Bottom -10 give -10 second and 700 last.
    return QJsonArray{box.Left, std::min(box.Top, box.Bottom), box.Right, std::max(box.Top, box.Bottom)};
}

QString previewKind(const QString &aFileName)
{
    // Only the text after the last dot counts, in lower case, so "a.b.PNG" gives "png". The result
    // also selects the image format in writePreview.
    const QString kind = QFileInfo(aFileName).suffix().toLower();
    if (kind != u"png" && kind != u"pgm")
        throw VtError(QStringLiteral("\"%1\" is no png or pgm file").arg(aFileName), 2);
    return kind;
}

void writePreview(TBitmapToContours &aTracer, const QString &aFileName)
{
    const QString kind = previewKind(aFileName);
    const QImage &preview = aTracer.PreviewContours();
    // A pgm holds grey values only, so the preview is brought to 8-bit grey first; a png is
    // written in the format the tracer delivered.
    const QImage image = kind == u"pgm" ? preview.convertToFormat(QImage::Format_Grayscale8) : preview;
    if (!image.save(aFileName, kind.toUpper().toLatin1().constData()))
        throw VtError(QStringLiteral("cannot write \"%1\"").arg(aFileName));
}

void runTrace(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 1)
        throw VtError(QStringLiteral("usage: vtfont trace ") + kUsage, 2);
    const TRasterTraceOptions options = traceOptions(aArguments);
    const double resize = doubleOption(aArguments, QStringLiteral("--resize"), 1);
    const int maximumPoints = intOption(aArguments, QStringLiteral("--max-points"), 100000, 0, INT_MAX);
    const QString preview = aArguments.Value(QStringLiteral("--preview"));
    // The kind is thrown away here; the call is made for its error, so that a wrong suffix stops
    // the command before the trace instead of after it.
    if (!preview.isEmpty())
        previewKind(preview);
    QImage image;
    try {
        LoadBitmapFromFile(image, aArguments.Positional().first());
    } catch (const Exception &e) {
        // The loader raises the library's Exception; it is turned into the tool's VtError with the
        // same message.
        throw VtError(e.Message());
    }
    TBitmapToContours tracer;
    // All settings and the source bitmap have to be in place before the execute call below.
    ConfigureBitmapToContours(tracer, options);
    tracer.SetResize(resize);
    tracer.SetMaximumPointsInCountour(maximumPoints);
    tracer.ConversionBitmapOrg() = image;
    tracer.ExecuteWithoutMultiThreadingEx();
    // Status and message are taken now, because writePreview works on this tracer again and the
    // error at the end must tell of this trace.
    const bool succeeded = !tracer.Aborted();
    const QString message = succeeded ? QString() : tracer.ProgressTitle();
    const QJsonObject json{{QStringLiteral("status"), succeeded ? QStringLiteral("succeeded") : QStringLiteral("aborted")},
                           {QStringLiteral("message"), message},
                           {QStringLiteral("size"), QJsonArray{tracer.SourceWidth(), tracer.SourceHeight()}},
                           {QStringLiteral("box"), boxJson(tracer)},
                           {QStringLiteral("contours"), OutlineContoursJson(tracer.Contours())}};
    // An aborted trace is printed as well, with its message and a null box. The temporary stream
    // flushes when the statement ends, so the JSON is out before the preview starts.
    QTextStream(stdout) << QJsonDocument(json).toJson(QJsonDocument::Compact) << '\n';
    // The preview starts from the source again and empties the contours, so
    // it comes after they were printed.
    if (!preview.isEmpty())
        writePreview(tracer, preview);
    // Thrown last, so that the JSON and a requested preview are not lost when the trace was
    // aborted.
    if (!succeeded)
        throw VtError(message);
}

// The tracer stays installed for the tool's whole run.
struct TBitmapTracerInstaller {
    TBitmapTracerInstaller() { InitializeBitmapTracerUnit(); }
    ~TBitmapTracerInstaller() { FinalizeBitmapTracerUnit(); }
};

const TBitmapTracerInstaller installer;

// The list names the options that are read with a value; --invert and --pixels are read with
// HasFlag and stay out of it.
const VtCommandRegistrar traceCommand({
    QStringLiteral("trace"),
    kUsage,
    QStringLiteral("a raster image traced into contours (outlines, or pixel staircases with --pixels), as JSON"),
    {QStringLiteral("--threshold"), QStringLiteral("--resize"), QStringLiteral("--smooth"), QStringLiteral("--erode"),
     QStringLiteral("--multiplier"), QStringLiteral("--position"), QStringLiteral("--origin"),
     QStringLiteral("--position-type"), QStringLiteral("--max-points"), QStringLiteral("--preview")},
    &runTrace,
});

} // namespace

} // namespace vt::tool
