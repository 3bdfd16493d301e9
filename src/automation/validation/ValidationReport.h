// The validation report: a tree of TRecurReportList nodes (glyph, layer,
// finding and detail nodes, the root without caption) that the report builder
// fills and the wizard and the validation panel show, and the report's text
// file: one line per node, depth first, indented by two blanks per level,
// UTF-16 little-endian with a byte-order mark, every line ended by CR LF.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vt {

class TValidationDetails;

enum TValidationReportType : quint8 {
    vrtNone, vrtGlyph, vrtLayer, vrtDuplicateContour, vrtContourFewPoints, vrtScaled, vrtMissingExtremes,
    vrtRedundantPoints, vrtDuplicateKnots, vrtIntersecting, vrtIncorrectContourDirection, vrtIncompatibleLayer,
    vrtNoProblems
};

// The node's picture in the application's shared icon list; -1 for none.
int ValidationReportImageIndex(TValidationReportType aType);

class TRecurReportList {
public:
    TRecurReportList() = default;
    TRecurReportList(int aGlyphIndex, const QString &aCaption, TValidationReportType aType);
    TRecurReportList(const TRecurReportList &) = delete;
    TRecurReportList &operator=(const TRecurReportList &) = delete;

    // Appends a child and answers it; the overloads locate it by element, by
    // element and point, or by coordinate.
    TRecurReportList *Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType);
    TRecurReportList *Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType, int aElementIndex);
    TRecurReportList *Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType, int aElementIndex,
                          int aPointIndex);
    TRecurReportList *Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType,
                          const TCoordinatePoint &aCoordinate);
    // One plain child per string.
    void AddStringList(const QStringList &aStrings);
    // One detail child per located detail: by point, else coordinate, else
    // element; a detail located by none of them adds nothing.
    void AddValidationDetails(const TValidationDetails &aValidationDetails);
    void Clear() { fList.clear(); }

    TRecurReportList *Items(int aIndex) const;
    int Count() const { return int(fList.size()); }
    const QString &Caption() const { return fCaption; }
    TValidationReportType ValidationReportType() const { return fValidationReportType; }
    int ImageIndex() const { return ValidationReportImageIndex(fValidationReportType); }
    // The caption; finding nodes add their detail count, "Duplicate
    // contours (2)".
    QString DisplayString() const;

    int GlyphIndex = -1;
    TCoordinatePoint Coordinate;
    int ElementIndex = 0;
    int PointIndex = 0;
    TValidationDetailType HasValidData = dtUnknown;

private:
    TRecurReportList *append(std::unique_ptr<TRecurReportList> aNode);

    std::vector<std::unique_ptr<TRecurReportList>> fList;
    QString fCaption;
    TValidationReportType fValidationReportType = vrtNone;
};

// The text file's bytes for the root's children and their subtrees.
QByteArray ValidationReportText(const TRecurReportList &aRoot);
// Writes them to aFileName; raises when the file cannot be written.
void SaveValidationReport(const TRecurReportList &aRoot, const QString &aFileName);

} // namespace vt
