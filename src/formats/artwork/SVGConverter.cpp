/*
 * Turns the markup of an SVG document into contours in two phases: the XML becomes a flat element
 * list, then a walk from the root draws the shapes with their raw coordinates. The matrix in force
 * when a contour starts is recorded beside it, and this matrix and the flip that turns y upwards
 * are applied only at the end. A coordinate marker found late in the walk thus still governs
 * contours already made. The contour list and the matrix list must grow in step. The number
 * scanners are shared with the path data code and move a position through the text.
 */
#include "formats/artwork/SVGConverter.h"

#include "framework/UnitWarningCollector.h"
#include "framework/ValueFormat.h"

#include <QFile>
#include <QXmlStreamReader>

#include <cmath>
#include <numbers>

namespace vt {

using namespace SVGNumbers;

namespace {

// Nested groups and chains of use elements end here; it also ends a use
// that refers to itself. Artwork exported from drawing programs nests groups
// dozens of levels deep, so the bound leaves room for that; the recursion it
// allows stays a small part of the stack.
constexpr int kMaxDepth = 256;
// Use elements that each refer to a group of several more multiply within
// the depth bound; a document asking for more dispatches than this is
// refused rather than drawn into the memory.
constexpr int kMaxDispatches = 1 << 20;

// Names are compared whole and with their prefix, without regard to case: "viewbox" matches
// "viewBox", but "svg:rect" is not "rect".
bool sameName(const QString &aName, QLatin1StringView aExpected)
{
    return aName.compare(aExpected, Qt::CaseInsensitive) == 0;
}

// The value of the last attribute of that name, or aDefault.
double attributeNumber(const TSVGElement &aNode, QLatin1StringView aName, double aDefault)
{
    double value = aDefault;
    // The loop runs on after a match, so of two spellings such as "x" and "X" the later one
    // counts.
    for (const auto &[name, text] : aNode.Attributes)
        if (sameName(name, aName))
            value = StrToFloatInvariant(text);
    return value;
}

bool isBlank(QChar aChar)
{
    // Every code unit up to the space counts, so tabs, line ends and other control characters are
    // blanks; a no-break space is not.
    return aChar.unicode() <= u' ';
}

} // namespace

namespace SVGNumbers {

void SkipBlanks(const QString &aText, qsizetype &aPos)
{
    while (aPos < aText.size() && isBlank(aText[aPos]))
        ++aPos;
}

void SkipBlanksAndCommas(const QString &aText, qsizetype &aPos)
{
    while (aPos < aText.size() && (isBlank(aText[aPos]) || aText[aPos] == u','))
        ++aPos;
}

// Takes the longest token that can be one number and leaves the position behind it. "10-5.5.5"
// gives "10", "-5.5" and ".5" in three calls, while "1e-5" stays one token because its "-" follows
// the "e". Where no number stands the token is empty and only blanks are passed.
QString ReadNumber(const QString &aText, qsizetype &aPos, bool aSkipTrailingBlanks)
{
    if (aPos >= aText.size())
        return {};
    SkipBlanks(aText, aPos);
    const qsizetype start = aPos;
    bool period = false;
    while (aPos < aText.size()) {
        const QChar c = aText[aPos];
        // "-" after a number starts the next one, a second "." as well;
        // "E" and "+" are not part of a number here.
        const bool taken = c == u'e' || (c >= u'0' && c <= u'9') ||
                           (c == u'-' && (aPos == start || aText[aPos - 1] == u'e')) || (c == u'.' && !period);
        if (!taken)
            break;
        period = period || c == u'.';
        ++aPos;
    }
    const QString token = aText.mid(start, aPos - start);
    // Callers that look at the next character for a comma, a command or another number need the
    // blanks gone; parseTransform keeps them, since there a blank is the separator.
    if (aSkipTrailingBlanks)
        SkipBlanks(aText, aPos);
    return token;
}

double ReadValue(const QString &aText, qsizetype &aPos, bool aSkipTrailingBlanks)
{
    return StrToFloatInvariant(ReadNumber(aText, aPos, aSkipTrailingBlanks));
}

// Separators are skipped before, between and after the numbers. From "10,20 30,40" the first call
// returns (10, 20) and stops at the "3", which is where StartsNumber has to look. At the end of
// the text the result is a default point and nothing is read.
TCoordinatePoint ReadCoordinatePair(const QString &aText, qsizetype &aPos)
{
    if (aPos >= aText.size())
        return {};
    SkipBlanksAndCommas(aText, aPos);
    TCoordinatePoint point;
    point.X = ReadValue(aText, aPos, true);
    SkipBlanksAndCommas(aText, aPos);
    point.Y = ReadValue(aText, aPos, true);
    SkipBlanksAndCommas(aText, aPos);
    return point;
}

// Looks at the one character at the position, so blanks must have been skipped before. Each
// character accepted here is also taken by ReadNumber as the start of a token; the loops that
// repeat while this holds therefore advance on each round and end.
bool StartsNumber(const QString &aText, qsizetype aPos)
{
    if (aPos >= aText.size())
        return false;
    const QChar c = aText[aPos];
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

} // namespace SVGNumbers

void TSVGConverter::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ESVGError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    LoadFromStream(file);
}

void TSVGConverter::LoadFromStream(QIODevice &aStream)
{
    LoadFromData(aStream.readAll());
}

void TSVGConverter::LoadFromData(const QByteArray &aData)
{
    QString text = QString::fromUtf8(aData);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // All line ends first become a single "\n", then "\r\n". Replacing "\n" directly would turn an
    // existing "\r\n" into "\r\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // An XML declaration has to be the very first thing in a document, so blanks in front of it
    // would make the parser fail. Line numbers in parse errors count from the first character
    // kept.
    qsizetype first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    // Blank input is no error; it just yields no contours.
    if (first == last)
        return;
    parse(text.mid(first, last - first));
    if (fRoot < 0 || !sameName(element(fRoot).Name, QLatin1StringView("svg")))
        return;
    // Parse errors are raised before this point, when no contour exists yet. From here on contours
    // may already be made, and they need finish() on the failing way out too.
    try {
        // The order of the two attributes does not matter: applyViewBox replaces what the height
        // has set, and applyHeight does nothing once a viewBox has been read. A clipboard marker
        // met later in the walk replaces either.
        for (const auto &[name, value] : element(fRoot).Attributes) {
            if (sameName(name, QLatin1StringView("viewBox")))
                applyViewBox(value);
            else if (sameName(name, QLatin1StringView("height")))
                applyHeight(value);
        }
        processChildren(fRoot);
    } catch (...) {
        // What was made before the error stays, in the same coordinates.
        finish();
        throw;
    }
    finish();
    if (fLeftOut > 0)
        TWarningCollector::Add(QStringLiteral("%1 elements nested more than %2 levels deep are left out.")
                                   .arg(fLeftOut)
                                   .arg(kMaxDepth));
}

// The document as a flat list of elements, so that neither parsing nor
// freeing a deeply nested document recurses.
void TSVGConverter::parse(const QString &aText)
{
    // Elements are linked by index and not by pointer, because fElements moves its contents as it
    // grows. The stack holds the elements whose end tag is still to come, so its top is the parent
    // of the next start tag.
    QXmlStreamReader reader(aText);
    std::vector<int> open;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            TSVGElement node;
            // The qualified name keeps the prefix, which the later comparisons with
            // "inkscape:clipboard" and "xlink:href" depend on.
            node.Name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                node.Attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            const int index = int(fElements.size());
            fElements.push_back(std::move(node));
            if (!open.empty())
                fElements[size_t(open.back())].Children.push_back(index);
            else if (fRoot < 0)
                fRoot = index;
            open.push_back(index);
        } else if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.pop_back();
        }
    }
    if (reader.hasError())
        throw ESVGError(QStringLiteral("%1 (line %2, column %3)")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber()));
}

void TSVGConverter::finish()
{
    // The contour's own matrix comes first, the flip second. With a viewBox height of 100 and
    // translate(0,10), a point at y = 20 goes to 30 and then to 70; in the other order it would
    // end at 90.
    for (int i = 0; i < fContours.Count(); ++i) {
        fContours.Items(i)->TransMatrix(fTransformationMatrixList[size_t(i)]);
        fContours.Items(i)->TransMatrix(fRepositionMatrix);
    }
    fTransformationMatrixList.clear();
}

// The markers of this level are read before its elements are drawn. This happens on each level
// that is walked, so a marker inside a group counts as well, and the last one read decides for the
// whole document.
void TSVGConverter::processChildren(int aNode)
{
    for (int child : element(aNode).Children)
        if (sameName(element(child).Name, QLatin1StringView("inkscape:clipboard")))
            applyInkscapeClipboard(element(child));
    for (int child : element(aNode).Children)
        processElement(child);
}

void TSVGConverter::processElement(int aNode)
{
    // Only the element at the bound is counted; what lies below it is not visited.
    if (fDepth > kMaxDepth) {
        ++fLeftOut;
        return;
    }
    // The count runs over the whole document and is not reduced on return. Ten levels of groups
    // that each use the next one four times already make 4^10 = 1048576 dispatches, far within the
    // depth bound.
    if (++fDispatches > kMaxDispatches)
        throw ESVGError(QStringLiteral("The document draws more than %1 elements.").arg(kMaxDispatches));
    // Puts back the parent's matrix and depth on every way out, exceptions included, so that a
    // sibling never inherits this element's transform. It has to be set up before the transform is
    // parsed.
    struct TRestore {
        TSVGConverter &fConverter;
        TCM fMatrix;
        ~TRestore()
        {
            fConverter.fTransformationMatrix = fMatrix;
            --fConverter.fDepth;
        }
    } restore{*this, fTransformationMatrix};
    ++fDepth;
    const TSVGElement &node = element(aNode);
    // The transform has to be in force before anything is drawn, because startContour records the
    // current matrix; groups and uses hand it down to what they contain.
    for (const auto &[name, value] : node.Attributes)
        if (sameName(name, QLatin1StringView("transform")))
            parseTransform(value);
    // Names without a branch are passed over with all their content. This also holds for defs,
    // whose shapes are drawn only when a use refers to them.
    const QString &name = node.Name;
    if (sameName(name, QLatin1StringView("path"))) {
        for (const auto &[attribute, value] : node.Attributes)
            if (sameName(attribute, QLatin1StringView("d")))
                parsePathData(value);
    } else if (sameName(name, QLatin1StringView("rect"))) {
        processRect(node);
    } else if (sameName(name, QLatin1StringView("circle"))) {
        processCircle(node, false);
    } else if (sameName(name, QLatin1StringView("ellipse"))) {
        processCircle(node, true);
    } else if (sameName(name, QLatin1StringView("polygon"))) {
        for (const auto &[attribute, value] : node.Attributes)
            if (sameName(attribute, QLatin1StringView("points")))
                processPolygon(value);
    } else if (sameName(name, QLatin1StringView("g"))) {
        processChildren(aNode);
    } else if (sameName(name, QLatin1StringView("use"))) {
        processUse(node);
    }
}

// y' = H - y: the height of the viewBox; its origin is not applied.
void TSVGConverter::applyViewBox(const QString &aText)
{
    if (fInitialCoordinateSystem == icsBasedOnInkscapeClipboard)
        return;
    qsizetype pos = 0;
    // Passes over the origin and the width to reach the fourth number. "0 0 200 100" and
    // "0,0,200,100" both give 100, which maps y = 30 to 70.
    for (int i = 0; i < 3; ++i) {
        ReadNumber(aText, pos, true);
        if (pos < aText.size() && aText[pos] == u',')
            ++pos;
    }
    const double height = ReadValue(aText, pos, true);
    fRepositionMatrix = MatrixFromValues(0, height, 1, -1, 0, 0);
    fInitialCoordinateSystem = icsBasedOnViewBox;
}

// y' = H / 2 - y: the vertical middle of the drawing lands on the baseline.
void TSVGConverter::applyHeight(const QString &aText)
{
    if (fInitialCoordinateSystem != icsNone)
        return;
    qsizetype pos = 0;
    // Reading stops at the first character that is not part of a number, so "100mm" counts as 100
    // user units, and y = 50 lands on 0.
    const double height = ReadValue(aText, pos, true);
    fRepositionMatrix = MatrixFromValues(0, height / 2, 1, -1, 0, 0);
    fInitialCoordinateSystem = icsBasedOnHeight;
}

void TSVGConverter::applyInkscapeClipboard(const TSVGElement &aNode)
{
    bool hasMin = false, hasMax = false;
    TCoordinatePoint min{}, max{};
    for (const auto &[name, value] : aNode.Attributes) {
        qsizetype pos = 0;
        if (sameName(name, QLatin1StringView("min"))) {
            min = ReadCoordinatePair(value, pos);
            hasMin = true;
        } else if (sameName(name, QLatin1StringView("max"))) {
            max = ReadCoordinatePair(value, pos);
            hasMax = true;
        }
    }
    // Both corners are needed, as the matrix takes x from one and y from the other. With min
    // "10,20" and max "110,80" the point (5, 30) becomes (15, 50).
    if (!hasMin || !hasMax)
        return;
    fRepositionMatrix = MatrixFromValues(min.X, max.Y, 1, -1, 0, 0);
    fInitialCoordinateSystem = icsBasedOnInkscapeClipboard;
}

void TSVGConverter::concat(const TCM &aMatrix)
{
    // The new matrix is the right-hand factor and the outer ones stay on the left. Matrix products
    // do not commute, so swapping the two would change every nested transform.
    fTransformationMatrix = MatrixMultiply(fTransformationMatrix, aMatrix);
}

// Handles a list such as "translate(10,20) scale(2)" from left to right, one function per round.
// Each round moves on by at least one character, so malformed text cannot keep the loop going. The
// function names are compared with their case, unlike element names.
void TSVGConverter::parseTransform(const QString &aText)
{
    qsizetype pos = 0;
    while (pos < aText.size()) {
        SkipBlanksAndCommas(aText, pos);
        const qsizetype start = pos;
        while (pos < aText.size() && !isBlank(aText[pos]) && aText[pos] != u'(')
            ++pos;
        const QString name = aText.mid(start, pos - start);
        if (pos < aText.size())
            ++pos;
        int count = 0;
        if (name == u"matrix")
            count = 6;
        else if (name == u"translate" || name == u"scale")
            count = 2;
        else if (name == u"rotate" || name == u"skewX" || name == u"skewY")
            count = 1;
        // Values that are not given stay 0, so translate(10) moves along x only.
        double v[6] = {0, 0, 0, 0, 0, 0};
        int read = 0;
        while (read < count) {
            // Blanks after a value are kept unless it is the last one, because the check below
            // needs to see the separator. In "10 20" the first read stops at the blank, which is
            // then stepped over.
            const bool last = read == count - 1;
            v[read++] = ReadValue(aText, pos, last);
            if (last || pos >= aText.size() || !(isBlank(aText[pos]) || aText[pos] == u','))
                break;
            ++pos;
        }
        // The ")".
        if (count > 0 && pos < aText.size())
            ++pos;
        TCM m;
        const double radians = v[0] * std::numbers::pi / 180;
        if (name == u"matrix") {
            // The arguments go in as offsets, scales, then the two mixed terms: matrix(1 0 0 1 30
            // 40) has its offsets 30 and 40 in v[4] and v[5].
            m = MatrixFromValues(v[4], v[5], v[0], v[3], v[1], v[2]);
        } else if (name == u"translate") {
            m = MatrixFromValues(v[0], v[1], 1, 1, 0, 0);
        } else if (name == u"scale") {
            // A single factor applies to both axes; taking the unread v[1] would flatten the shape
            // to height 0.
            m = MatrixFromValues(0, 0, v[0], read >= 2 ? v[1] : v[0], 0, 0);
        } else if (name == u"rotate") {
            m[0] = std::cos(radians);
            m[1] = -std::sin(radians);
            m[3] = std::sin(radians);
            m[4] = std::cos(radians);
        } else if (name == u"skewX" && v[0] > -89.9 && v[0] < 89.9) {
            // The tangent grows without bound towards 90 degrees, so steeper angles leave the
            // matrix as constructed.
            m[1] = std::tan(radians);
        } else if (name == u"skewY" && v[0] > -89.9 && v[0] < 89.9) {
            m[3] = std::tan(radians);
        }
        concat(m);
    }
}

void TSVGConverter::processRect(const TSVGElement &aNode)
{
    const double x = attributeNumber(aNode, QLatin1StringView("x"), 0);
    const double y = attributeNumber(aNode, QLatin1StringView("y"), 0);
    const double width = attributeNumber(aNode, QLatin1StringView("width"), -1);
    const double height = attributeNumber(aNode, QLatin1StringView("height"), -1);
    // A missing size defaults to -1 and ends here as well. The check precedes startContour, so
    // that no empty contour is added.
    if (width <= 0 || height <= 0)
        return;
    startContour();
    fCurrentContour->AddNewPointDouble(x, y, true);
    fCurrentContour->AddNewPointDouble(x + width, y, true);
    fCurrentContour->AddNewPointDouble(x + width, y + height, true);
    fCurrentContour->AddNewPointDouble(x, y + height, true);
}

void TSVGConverter::processCircle(const TSVGElement &aNode, bool aEllipse)
{
    const double cx = attributeNumber(aNode, QLatin1StringView("cx"), 0);
    const double cy = attributeNumber(aNode, QLatin1StringView("cy"), 0);
    // A circle reads one radius and uses it for both axes. A missing radius counts as 0 and draws
    // nothing.
    const double rx = attributeNumber(aNode, aEllipse ? QLatin1StringView("rx") : QLatin1StringView("r"), 0);
    const double ry = aEllipse ? attributeNumber(aNode, QLatin1StringView("ry"), 0) : rx;
    if (rx <= 0 || ry <= 0)
        return;
    startContour();
    fCurrentContour->AsEllipse(cx, cy, rx, ry);
}

void TSVGConverter::processPolygon(const QString &aPoints)
{
    qsizetype pos = 0;
    const TCoordinatePoint first = ReadCoordinatePair(aPoints, pos);
    startContour();
    fCurrentContour->AddNewCoordinatePoint(first, true, {});
    while (StartsNumber(aPoints, pos))
        fCurrentContour->AddNewCoordinatePoint(ReadCoordinatePair(aPoints, pos), true, {});
    // A list that repeats its first point at the end, such as "0,0 10,0 10,10 0,0", keeps three
    // points.
    closeContour();
}

void TSVGConverter::processUse(const TSVGElement &aNode)
{
    const double x = attributeNumber(aNode, QLatin1StringView("x"), 0);
    const double y = attributeNumber(aNode, QLatin1StringView("y"), 0);
    QString reference;
    for (const auto &[name, value] : aNode.Attributes)
        if (sameName(name, QLatin1StringView("xlink:href")) || sameName(name, QLatin1StringView("href")))
            reference = value;
    const int target = findReferencedElement(reference);
    if (target < 0)
        return;
    // The offset comes after the use's own transform, which processElement has already applied,
    // and before that of the target. The caller's TRestore takes it back.
    concat(MatrixFromValues(x, y, 1, 1, 0, 0));
    processElement(target);
}

// Only direct children of a defs element can be referenced; the walk goes
// depth first through everything else, without recursion.
int TSVGConverter::findReferencedElement(const QString &aReference) const
{
    std::vector<std::pair<int, size_t>> walk{{fRoot, 0}};
    while (!walk.empty()) {
        // These names refer into the vector, so they must not be used after emplace_back, which
        // may move its contents. The position is therefore advanced before the child is pushed.
        auto &[node, next] = walk.back();
        const std::vector<int> &children = element(node).Children;
        if (next >= children.size()) {
            walk.pop_back();
            continue;
        }
        const int child = children[next++];
        if (!sameName(element(child).Name, QLatin1StringView("defs"))) {
            walk.emplace_back(child, 0);
            continue;
        }
        // The id is compared with its case and with a "#" in front, so only references within the
        // document match. Of equal ids the first in document order is taken.
        for (int candidate : element(child).Children)
            for (const auto &[name, value] : element(candidate).Attributes)
                if (name == u"id" && u'#' + value == aReference)
                    return candidate;
    }
    return -1;
}

void TSVGConverter::startContour()
{
    // Adds one matrix for one contour; finish() pairs the two lists by index.
    fTransformationMatrixList.push_back(fTransformationMatrix);
    fCurrentContour = new TContour(bcCubicCFF);
    fContours.Add(fCurrentContour);
    fCurrentContourClosed = false;
}

// The point from which the next segment or relative move starts, still untransformed. After a
// close it is the start of the contour: in "M10 10 h5 v5 z m20 0" the second contour begins at
// (30, 10), not at (35, 15).
TCoordinatePoint TSVGConverter::currentPoint() const
{
    if (!fCurrentContour || fCurrentContour->Count() == 0)
        return {};
    if (fCurrentContourClosed)
        return fCurrentContour->First()->Coordinate;
    return fCurrentContour->Last()->Coordinate;
}

void TSVGConverter::closeContour()
{
    if (!fCurrentContour)
        return;
    // Contours close by themselves, so an end point lying on the start would be a doubled point.
    fCurrentContour->DeleteLastPointIfEqualToFirst();
    fCurrentContourClosed = true;
}

} // namespace vt
