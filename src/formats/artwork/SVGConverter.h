// TSVGConverter: the shapes of an SVG document as closed cubic contours in
// SVG user units, turned so that y points up by the document's initial
// coordinate system (its viewBox, its height or the clipboard marker of
// Inkscape); no scaling into font units. It reads path, rect, circle,
// ellipse, polygon, g and use with defs, transforms and the whole path-data
// grammar; paint, style, text and every other element are ignored.
//
// One converter reads one document. XML and number errors raise; the
// contours made before stay in Contours. Content nested beyond the depth
// bound is left out with a warning (TWarningCollector).
#pragma once

#include "model/outlines/OutlineContours.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <vector>

class QIODevice;

namespace vt {

// The XML document does not parse; the text says where and why.
VT_DECLARE_EXCEPTION(ESVGError, Exception);

// An element of the parsed document, its attributes in document order.
struct TSVGElement {
    QString Name;
    QList<QPair<QString, QString>> Attributes;
    // Indexes into the document's element list.
    std::vector<int> Children;
};

class TSVGConverter {
public:
    enum TInitialCoordinateSystem { icsNone, icsBasedOnViewBox, icsBasedOnHeight, icsBasedOnInkscapeClipboard };

    void LoadFromFile(const QString &aFileName);
    void LoadFromStream(QIODevice &aStream);
    void LoadFromData(const QByteArray &aData);
    TOutlineContours &Contours() { return fContours; }

private:
    void parse(const QString &aText);
    void finish();
    const TSVGElement &element(int aIndex) const { return fElements[size_t(aIndex)]; }

    void processChildren(int aNode);
    void processElement(int aNode);
    void applyViewBox(const QString &aText);
    void applyHeight(const QString &aText);
    void applyInkscapeClipboard(const TSVGElement &aNode);
    void parseTransform(const QString &aText);
    void concat(const TCM &aMatrix);
    void processRect(const TSVGElement &aNode);
    void processCircle(const TSVGElement &aNode, bool aEllipse);
    void processPolygon(const QString &aPoints);
    void processUse(const TSVGElement &aNode);
    int findReferencedElement(const QString &aReference) const;
    void startContour();
    TCoordinatePoint currentPoint() const;
    void closeContour();

    // Path data (SVGConverter.path.cpp).
    void parsePathData(QString aText);
    // Executes one command letter with its argument sets from aPos on.
    void executeCommand(QChar aCommand, const QString &aText, qsizetype &aPos);
    void drawSegment(QChar aCommand, QChar aPrevious, const QString &aText, qsizetype &aPos);
    void ensureContour();
    void addArc(TCoordinatePoint aRadii, double aAngle, bool aLargeArc, bool aSweep, TCoordinatePoint aEnd);

    TOutlineContours fContours;
    std::vector<TSVGElement> fElements;
    int fRoot = -1;
    QChar fPrevCommand = u'-';
    TInitialCoordinateSystem fInitialCoordinateSystem = icsNone;
    TCM fTransformationMatrix;
    TContour *fCurrentContour = nullptr;
    bool fCurrentContourClosed = false;
    // The transformation current when each contour of fContours was started.
    std::vector<TCM> fTransformationMatrixList;
    TCM fRepositionMatrix;
    int fDepth = 0;
    int fDispatches = 0;
    // Elements beyond the depth bound, said in one warning at the end.
    int fLeftOut = 0;
    TCoordinatePoint fLastQuadraticControl{};
};

// The number scanners of path data, points, viewBox and the rest, exactly as
// the converter tokenises them.
namespace SVGNumbers {
QString ReadNumber(const QString &aText, qsizetype &aPos, bool aSkipTrailingBlanks);
double ReadValue(const QString &aText, qsizetype &aPos, bool aSkipTrailingBlanks);
TCoordinatePoint ReadCoordinatePair(const QString &aText, qsizetype &aPos);
bool StartsNumber(const QString &aText, qsizetype aPos);
void SkipBlanks(const QString &aText, qsizetype &aPos);
void SkipBlanksAndCommas(const QString &aText, qsizetype &aPos);
} // namespace SVGNumbers

} // namespace vt
