// vtfont artwork FILE: the contours the outline import reads from a vector
// file before it places them, as JSON. The artwork readers are installed for
// every subcommand, so that "cmd ... ImportImage" reads vector files as well.
#include "OutlineJson.h"
#include "VtCommand.h"

#include "document/OutlineArtwork.h"
#include "formats/artwork/ArtworkReaders.h"
#include "formats/ufo/UFOThreads.h"
#include "model/outlines/OutlineContours.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace vt::tool {

namespace {

// As the import action decides: a PDF's own paths only when its page has
// real content and its Illustrator stream is next to nothing.
constexpr qsizetype kStreamThreshold = 30;

const QString kNotSupported = QStringLiteral("Vector data format not supported.");
const QString kInvalidVector =
    QStringLiteral("Vector data format is either not valid or contains unsupported features.");

struct TArtworkRead {
    QString Source;
    bool BoundingBoxValid = false;
    TDoubleRect BoundingBox{};
    TOutlineContours Contours;
};

QByteArray fileBytes(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VtError(kInvalidVector);
    return file.readAll();
}

void readDocumentContent(const TArtworkDocument &aDocument, const QString &aSource, TArtworkRead &aRead)
{
    aRead.Source = aSource;
    aRead.BoundingBoxValid = aDocument.BoundingBoxValid;
    aRead.BoundingBox = aDocument.BoundingBox;
    OutlineArtworkReaders()->ContentToContours(aDocument.Content, aDocument.BoundingBox, aDocument.RelativeCurves,
                                               aRead.Contours);
}

// EPS text without a valid box is refused with the message of a file of its
// own, or of the Illustrator stream of a PDF.
void readEPS(const QByteArray &aText, const QString &aMessage, TArtworkRead &aRead)
{
    const TArtworkDocument eps = OutlineArtworkReaders()->ReadEPS(aText);
    if (!eps.BoundingBoxValid)
        throw VtError(aMessage);
    readDocumentContent(eps, QStringLiteral("eps"), aRead);
}

void readPDF(const QString &aFileName, TArtworkRead &aRead)
{
    const TArtworkDocument pdf = OutlineArtworkReaders()->ReadPDF(aFileName);
    if (!pdf.BoundingBoxValid)
        return readEPS(fileBytes(aFileName), kInvalidVector, aRead);
    if (pdf.Content.size() > kStreamThreshold && pdf.Illustrator.size() < kStreamThreshold)
        return readDocumentContent(pdf, QStringLiteral("content"), aRead);
    readEPS(pdf.Illustrator, kNotSupported, aRead);
    aRead.Source = QStringLiteral("illustrator");
}

QJsonValue boxJson(const TArtworkRead &aRead)
{
    if (!aRead.BoundingBoxValid)
        return QJsonValue::Null;
    const TDoubleRect &box = aRead.BoundingBox;
    return QJsonArray{box.Left, box.Bottom, box.Right, box.Top};
}

void runArtwork(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 1)
        throw VtError(QStringLiteral("usage: vtfont artwork FILE"), 2);
    const QString fileName = aArguments.Positional().first();
    const QString kind = QFileInfo(fileName).suffix().toLower();
    TArtworkRead read;
    if (kind == u"svg") {
        read.Source = QStringLiteral("svg");
        OutlineArtworkReaders()->ReadSVG(fileName, read.Contours);
    } else if (kind == u"pdf" || kind == u"ai") {
        readPDF(fileName, read);
    } else if (kind == u"eps" || kind == u"ps") {
        readEPS(fileBytes(fileName), kInvalidVector, read);
    } else {
        throw VtError(QStringLiteral("\"%1\" is no svg, pdf, ai, eps or ps file").arg(fileName), 2);
    }
    const QJsonObject json{{QStringLiteral("kind"), kind},
                           {QStringLiteral("source"), read.Source},
                           {QStringLiteral("boundingBox"), boxJson(read)},
                           {QStringLiteral("contours"), OutlineContoursJson(read.Contours)}};
    QTextStream(stdout) << QJsonDocument(json).toJson(QJsonDocument::Compact) << '\n';
}

// The readers, glyph files through the UFO reader, and the UFO import stay
// installed for the tool's whole run.
struct TArtworkReadersInstaller {
    TArtworkReadersInstaller()
    {
        InitializeArtworkUnit();
        InitializeUFOUnit();
    }
    ~TArtworkReadersInstaller()
    {
        FinalizeUFOUnit();
        FinalizeArtworkUnit();
    }
};

const TArtworkReadersInstaller installer;

const VtCommandRegistrar artworkCommand({
    QStringLiteral("artwork"),
    QStringLiteral("FILE"),
    QStringLiteral("the contours an outline import reads from an svg, pdf, ai, eps or ps file, as JSON"),
    {},
    &runArtwork,
});

} // namespace

} // namespace vt::tool
