// Shared by the artwork reader tests: contours as short text, so that a table
// row states its expected points in one line.
#pragma once

#include "model/outlines/OutlineContours.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace vt::test {

// "x,y" for an on-curve point, "(x,y)" for a control point, at most three
// decimals; points separated by blanks, contours by " | ".
QString ContoursText(const TOutlineContours &aContours);

// A 24-bit BMP whose header declares the size, followed by only aDataBytes
// bytes of pixels (a loop writes them).
QByteArray BmpDeclaring(qint32 aWidth, qint32 aHeight, int aDataBytes);

// A PDF written object by object; the cross-reference sections are made
// from the offsets the objects landed at.
class TPDFBuilder {
public:
    TPDFBuilder() : fData("%PDF-1.5\n%\xe2\xe3\xcf\xd3\n") {}

    void Object(int aNumber, const QByteArray &aBody)
    {
        fOffsets[aNumber] = fData.size();
        fData += QByteArray::number(aNumber) + " 0 obj\n" + aBody + "\nendobj\n";
    }

    void Stream(int aNumber, const QByteArray &aEntries, const QByteArray &aBytes)
    {
        Object(aNumber, "<< /Length " + QByteArray::number(aBytes.size()) + " " + aEntries + " >>\nstream\n" +
                            aBytes + "\nendstream");
    }

    // Catalog 1, pages 2, page 3 with these entries.
    void Pages(const QByteArray &aPageEntries, const QByteArray &aPagesEntries = {})
    {
        Object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        Object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + aPagesEntries + " >>");
        Object(3, "<< /Type /Page /Parent 2 0 R " + aPageEntries + " >>");
    }

    // A classic section of the given objects (all when empty); answers its offset.
    qsizetype Section(const QByteArray &aTrailerEntries, QList<int> aObjects = {})
    {
        if (aObjects.isEmpty())
            aObjects = fOffsets.keys();
        const qsizetype offset = fData.size();
        fData += "xref\n";
        for (int number : aObjects) {
            fData += QByteArray::number(number) + " 1\n";
            fData += QByteArray::number(fOffsets[number]).rightJustified(10, '0') + " 00000 n \n";
        }
        fData += "trailer\n<< /Size 20 " + aTrailerEntries + " >>\n";
        return offset;
    }

    QByteArray Finish(qsizetype aStartXref)
    {
        return fData + "startxref\n" + QByteArray::number(aStartXref) + "\n%%EOF\n";
    }

    QByteArray Classic(const QByteArray &aTrailerEntries = "/Root 1 0 R")
    {
        return Finish(Section(aTrailerEntries));
    }

    qsizetype Size() const { return fData.size(); }
    qsizetype OffsetOf(int aNumber) const { return fOffsets[aNumber]; }

private:
    QByteArray fData;
    QMap<int, qsizetype> fOffsets;
};


} // namespace vt::test
