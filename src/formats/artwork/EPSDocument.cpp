/*
 * Cuts the bounding box and the drawing part out of an EPS or Illustrator text by searching for
 * its DSC comments. Both loaders end in read, which inflates packed private data, if there is any,
 * and reads the result in place of the outer text. It then takes the header token, the box and the
 * markers around the drawing, in that order. A text without the PostScript header, or a file that
 * cannot be opened, leaves no valid box and empty contents.
 */
#include "formats/artwork/EPSDocument.h"

#include "formats/artwork/PDFFilters.h"
#include "formats/artwork/PDFUnit.h"

#include <QFile>

namespace vt {

using namespace PDFUnit;

namespace {

qsizetype findForward(const QByteArray &aText, qsizetype aFrom, const char *aMarker)
{
    return FindText(aText, aFrom, aMarker, TSearchDirection::Forward);
}

qsizetype findLast(const QByteArray &aText, const char *aMarker)
{
    return FindText(aText, aText.size() - 1, aMarker, TSearchDirection::Backward);
}

} // namespace

void TEPSDocument::Clear()
{
    fBoxValid = false;
    fContents.clear();
}

void TEPSDocument::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return Clear();
    LoadFromStream(file.readAll());
}

void TEPSDocument::LoadFromStream(const QByteArray &aText)
{
    read(aText, false);
}

void TEPSDocument::read(const QByteArray &aText, bool aUnpacked)
{
    Clear();
    const qsizetype header = findForward(aText, 0, "%!PS-Adobe-");
    if (header < 0)
        return;
    // The unpacked text is read once: its own marker, if any, is not
    // followed again.
    static const QByteArray kCompressed = "%AI12_CompressedData";
    // Everything after the marker goes to the inflater, which stops at the end of the zlib stream
    // by itself.
    const qsizetype packed = findForward(aText, 0, kCompressed);
    if (packed > 0 && !aUnpacked)
        return read(InflateArtworkStream(aText.mid(packed + kCompressed.size())), true);
    qsizetype pos = header;
    fHeader = ReadToken(aText, pos);
    qsizetype start = readBoundingBox(aText, pos);
    const qsizetype beginProlog = findForward(aText, start, "%%BeginProlog");
    const qsizetype endProlog = findForward(aText, start, "%%EndProlog");
    if (endProlog > start) {
        if (beginProlog > 0 && findForward(aText, beginProlog, "/C/rcurveto") >= 0)
            fRelativeCurve = true;
        start = endProlog;
    }
    const qsizetype endSetup = findForward(aText, endProlog, "%%EndSetup");
    if (endSetup > start)
        start = endSetup;
    // A marker moves start forward or not at all. A missing one gives -1, from which the next
    // search begins at 0.
    const qsizetype endPageSetup = findForward(aText, endSetup >= 0 ? endSetup : endProlog, "%%EndPageSetup");
    if (endPageSetup > start)
        start = endPageSetup;
    qsizetype end = findLast(aText, "%%PageTrailer");
    if (end < 0)
        end = findLast(aText, "%%Trailer");
    if (end < 0)
        end = findLast(aText, "%%EOF");
    if (end < 0)
        end = aText.size();
    // With "%%EndProlog" at 500, "%%EndSetup" at 800 and the trailer at 5000, the contents are the
    // 4200 bytes from 800. They begin with the marker itself, a comment to PostScript.
    if (start >= 0 && end > start)
        fContents = aText.mid(start, end - start);
}

qsizetype TEPSDocument::readBoundingBox(const QByteArray &aText, qsizetype aFrom)
{
    qsizetype pos = findForward(aText, aFrom, "%%BoundingBox:");
    if (pos < 0)
        return -1;
    pos += 14;
    SkipWhitespace(aText, pos);
    TNumberToken values[4];
    for (int i = 0; i < 4; ++i) {
        // "(atend)" defers the box to the trailer, which is not searched.
        if ((i > 0 && !SkipWhitespace(aText, pos)) || !ReadNumber(aText, pos, values[i]))
            return pos;
    }
    // Reached with all four numbers read, so a broken box leaves fBoxValid false.
    fBoxLeft = values[0].Value();
    fBoxBottom = values[1].Value();
    fBoxRight = values[2].Value();
    fBoxTop = values[3].Value();
    fBoxValid = true;
    return pos;
}

} // namespace vt
