/*
 * Holds the validation findings as a tree and turns that tree into text. Each node owns its
 * children, and each Add overload builds on a simpler one, then records in HasValidData which of
 * the location fields are meaningful. For output the tree is walked recursively from the root,
 * whose own caption is not written, and the collected text is encoded to bytes before the file is
 * opened.
 */
#include "automation/validation/ValidationReport.h"

#include "framework/Exception.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QFile>

namespace vt {

// The table is indexed by the enum value, so its order must follow TValidationReportType. For
// example, vrtDuplicateContour is 3 and gives 117, while vrtLayer is 2 and gives -1. A type beyond
// the table also gives -1.
int ValidationReportImageIndex(TValidationReportType aType)
{
    static constexpr int kImages[] = {50, 127, -1, 117, 115, 127, 113, 114, 128, 118, 123, -1, 46};
    return aType < std::size(kImages) ? kImages[aType] : -1;
}

TRecurReportList::TRecurReportList(int aGlyphIndex, const QString &aCaption, TValidationReportType aType)
    : GlyphIndex(aGlyphIndex), fCaption(aCaption), fValidationReportType(aType)
{
}

TRecurReportList *TRecurReportList::append(std::unique_ptr<TRecurReportList> aNode)
{
    fList.push_back(std::move(aNode));
    // The node lives on the heap, so this pointer stays valid while the vector grows, until Clear
    // or the destruction of the parent.
    return fList.back().get();
}

TRecurReportList *TRecurReportList::Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType)
{
    return append(std::make_unique<TRecurReportList>(aGlyphIndex, aCaption, aType));
}

TRecurReportList *TRecurReportList::Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType,
                                        int aElementIndex)
{
    TRecurReportList *node = Add(aGlyphIndex, aCaption, aType);
    node->ElementIndex = aElementIndex;
    node->HasValidData = dtElement;
    return node;
}

TRecurReportList *TRecurReportList::Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType,
                                        int aElementIndex, int aPointIndex)
{
    // The inner call marks the node dtElement; the mark is then raised to dtPoint, and the element
    // index stays set.
    TRecurReportList *node = Add(aGlyphIndex, aCaption, aType, aElementIndex);
    node->PointIndex = aPointIndex;
    node->HasValidData = dtPoint;
    return node;
}

TRecurReportList *TRecurReportList::Add(int aGlyphIndex, const QString &aCaption, TValidationReportType aType,
                                        const TCoordinatePoint &aCoordinate)
{
    TRecurReportList *node = Add(aGlyphIndex, aCaption, aType);
    node->Coordinate = aCoordinate;
    node->HasValidData = dtCoordinate;
    return node;
}

void TRecurReportList::AddStringList(const QStringList &aStrings)
{
    for (const QString &text : aStrings)
        Add(-1, text, vrtNone);
}

void TRecurReportList::AddValidationDetails(const TValidationDetails &aValidationDetails)
{
    for (const auto &detail : aValidationDetails.TheList) {
        const TValidationDetailTypes kinds = detail->fDetailTypes;
        // The order matters when a detail carries several kinds: the first match wins, so each
        // detail yields at most one child.
        if (kinds.Contains(dtPoint))
            Add(-1, detail->TheCaption, vrtNone, detail->fElementIndex, detail->fPointIndex);
        else if (kinds.Contains(dtCoordinate))
            Add(-1, detail->TheCaption, vrtNone, detail->fCoordinatePoint);
        else if (kinds.Contains(dtElement))
            Add(-1, detail->TheCaption, vrtNone, detail->fElementIndex);
    }
}

TRecurReportList *TRecurReportList::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fList[size_t(aIndex)].get();
}

QString TRecurReportList::DisplayString() const
{
    switch (fValidationReportType) {
    case vrtNone:
    case vrtGlyph:
    case vrtLayer:
    case vrtIncompatibleLayer:
        return fCaption;
    default:
        return Format(QStringLiteral("%s (%d)"), {fCaption, Count()});
    }
}

namespace {

// Each child's line comes before its own subtree. Children of the root have depth 0 and no indent,
// their children get two blanks.
void appendLines(const TRecurReportList &aNode, int aDepth, QString &aText)
{
    for (int i = 0; i < aNode.Count(); ++i) {
        const TRecurReportList &child = *aNode.Items(i);
        aText += QString(2 * aDepth, QLatin1Char(' ')) + child.DisplayString() + QStringLiteral("\r\n");
        appendLines(child, aDepth + 1, aText);
    }
}

} // namespace

QByteArray ValidationReportText(const TRecurReportList &aRoot)
{
    QString text;
    appendLines(aRoot, 0, text);
    QByteArray bytes("\xFF\xFE", 2);
    // Two bytes for the mark and two per UTF-16 unit: 10 units need 22 bytes.
    bytes.reserve(2 + text.size() * 2);
    for (const QChar c : std::as_const(text)) {
        // Low byte first: U+0041 becomes 41 00. Characters outside the basic plane are two units
        // in a QString and pass through as such.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void SaveValidationReport(const TRecurReportList &aRoot, const QString &aFileName)
{
    QFile file(aFileName);
    const QByteArray bytes = ValidationReportText(aRoot);
    // The write is tried only if opening succeeded, and a short write counts as a failure too.
    // Truncate discards what an existing file held.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
}

} // namespace vt
