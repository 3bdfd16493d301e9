// The small value types every model unit passes around: points and rectangles
// in font units, the 16.16 fixed value of font tables, glyph reference heights,
// the parameter records of the transformation tools, variation locations, font
// statistics, a changed-property record and the drawing options of outline
// previews. Project streams store them raw (little-endian), font tables
// big-endian.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <array>

namespace vt {

struct TCM;

// A 32-bit ARGB colour (blue in the low byte, alpha in the top byte).
using TAlphaColor = quint32;

// The platform's integer point and rectangle (Right and Bottom are plain
// coordinates, not exclusive ends) and its single-precision point.
struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};

struct TPointF {
    float X = 0;
    float Y = 0;
    bool operator==(const TPointF &) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect &) const = default;
};

// The coordinate of an outline point, always in font units.
struct TCoordinatePoint {
    double X = 0;
    double Y = 0;

    static TCoordinatePoint Zero() { return {0, 0}; }
    void Init() { X = 0; Y = 0; }
    // Both coordinates rounded (ties to even).
    TPoint AsPoint() const;
    TPointF AsPointF() const { return {float(X), float(Y)}; }
    TCoordinatePoint Round() const;
    TCoordinatePoint Add(const TCoordinatePoint &p) const { return {X + p.X, Y + p.Y}; }
    TCoordinatePoint Subtract(const TCoordinatePoint &p) const { return {X - p.X, Y - p.Y}; }
    // X and Y each within 1e-7.
    bool IsEqual(const TCoordinatePoint &p) const;
};

// A rectangle in font units. Normalized, Left <= Right and Top <= Bottom; outline
// code keeps Top as the smaller y value.
struct TDoubleRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;

    static TDoubleRect Create(const TCoordinatePoint &p1, const TCoordinatePoint &p2, bool normalize);
    TCoordinatePoint TopLeft() const { return {Left, Top}; }
    TCoordinatePoint BottomRight() const { return {Right, Bottom}; }
    void SetTopLeft(const TCoordinatePoint &p) { Left = p.X; Top = p.Y; }
    void SetBottomRight(const TCoordinatePoint &p) { Right = p.X; Bottom = p.Y; }
    void NormalizeRect();
    // Edges included.
    bool Contains(const TPoint &p) const;
    bool Contains(const TCoordinatePoint &p) const;
    bool Contains(const TRect &r) const;
    bool Contains(const TDoubleRect &r) const;
    TCoordinatePoint CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
    // All four sides rounded to whole units.
    TDoubleRect Rounded() const;
    bool operator==(const TDoubleRect &) const = default;
};

// A 16.16 fixed value as stored in font tables: Major + Minor / 65536.
struct TFixedRec {
    quint16 Minor = 0;
    qint16 Major = 0;

    static TFixedRec FromRaw(qint32 raw) { return {quint16(quint32(raw) & 0xFFFF), qint16(quint32(raw) >> 16)}; }
    qint32 Raw() const { return qint32((quint32(quint16(Major)) << 16) | Minor); }

    // The range markers standing for minus and plus infinity.
    void SetIsMin() { Major = -32768; Minor = 0; }
    void SetIsMax() { Major = 32767; Minor = 65535; }
    bool Equals(const TFixedRec &v) const { return Major == v.Major && Minor == v.Minor; }

    // "-INF", "INF" or the value with up to ten decimals, '.' as separator.
    QString ToStringDec() const;
    // "-INF", "INF" or the value with up to five decimals in the user's locale.
    QString ToStringUI() const;
    // Major, a dot and three decimals of the minor part ("1.500").
    QString ToFontVersionString() const;
};

bool FixedRecIsMin(const TFixedRec &v);
bool FixedRecIsMax(const TFixedRec &v);
bool SameFixedVersion(qint32 a, qint32 b);
double FixedRecToDouble(const TFixedRec &v);
TFixedRec DoubleToFixedRec(double x);
// Minor / 65.536 rounded, at most 999.
int FixedRecMinorDecimals(const TFixedRec &v);
// A decimal outside 0..999 becomes 0; Minor := d x 65.536 rounded.
void SetFixedRecMinorDecimals(TFixedRec &v, int decimals);

// The reference heights measured for one glyph, depending on its name suffix.
struct TGlyphMetrics {
    int CapHeightR = 0;
    int xHeightR = 0;
    int BaseR = 0;
    TMetricsOrigins fMetricsOrigin;
    QString Suffix;

    void Init();
    void SetDefaultCap(int v);
    void SetDefaultX(int v);
    void SetCap(int v);
    void SetX(int v);
    void SetBase(int v);
    int CapHeight() const { return CapHeightR; }
    int xHeight() const { return xHeightR; }
    int Base() const { return fMetricsOrigin.Contains(moSuffixBase) ? BaseR : 0; }
};

// Transformation tool records; angles in radians. Their matrices are built
// from the identity (see FontDataTypes.matrix.h).
struct TSkewRecord {
    TCoordinatePoint PerformPoint;
    double AngleX = 0;
    double AngleY = 0;

    TCM Matrix() const;
    void RoundToDegrees();
};

struct TResizeRecord {
    double ScaleX = 1;
    double ScaleY = 1;
    TWorkingPoint V2ActiveWorkingPoint = wpNone;
    TDoubleRect V2BoundingRectOrg;
    TCoordinatePoint V2PointOrgFrom;
    TCoordinatePoint V2PointOrgTo;
    TCoordinatePoint V2PointNewTo;

    TCM Matrix() const;
    TDoubleRect VisibleBoundingRect() const;
};

struct TRotateRecord {
    TCoordinatePoint PerformPoint;
    double TheAngle = 0;

    TCM Matrix() const;
};

struct TSelectionMetrics {
    bool Valid = false;
    TCoordinatePoint WorkingPoint;
    double Width = 0;
    double Height = 0;
    double ScaleX = 1;
    double ScaleY = 1;
    double Angle = 0;
    double SkewX = 0;

    void Init();
};

struct TCrossArea {
    TCoordinatePoint Point1;
    TCoordinatePoint Point2;
    TCoordinatePoint Point3;
};

struct TSlantData {
    int SlantOffset = 0;
    double SlantAngle = 0;
};

// The font's box and the glyphs that set each side.
struct TBoundingBoxInfo {
    TDoubleRect BoundingBox;
    int xMinIndex = -1;
    int xMaxIndex = -1;
    int yMinIndex = -1;
    int yMaxIndex = -1;

    void Init();
};

// Values computed over all glyphs for maxp, hhea, vhea and OS/2, each extreme
// with the index of the glyph that sets it.
struct TCalculatedProperties {
    int TotalPoints = 0;
    int MaxPoints = 0;
    int MaxContours = 0;
    int MaxCompositePoints = 0;
    int MaxCompositeContours = 0;
    int MaxComponentElements = 0;
    int MaxComponentDepth = 0;
    int MaxPointsIndex = -1;
    int MaxContoursIndex = -1;
    int MaxCompositePointsIndex = -1;
    int MaxCompositeContoursIndex = -1;
    int MaxComponentElementsIndex = -1;
    int MaxComponentDepthIndex = -1;
    int AdvanceWidthMax = 0;
    int MinLeftSideBearing = 0;
    int MinRightSideBearing = 0;
    int MaxXExtent = 0;
    int AdvanceWidthMaxIndex = -1;
    int MinLeftSideBearingIndex = -1;
    int MinRightSideBearingIndex = -1;
    int MaxXExtentIndex = -1;
    int AdvanceHeightMax = 0;
    int MinTopSideBearing = 0;
    int MinBottomSideBearing = 0;
    int MaxYExtent = 0;
    int AdvanceHeightMaxIndex = -1;
    int MinTopSideBearingIndex = -1;
    int MinBottomSideBearingIndex = -1;
    int MaxYExtentIndex = -1;
    int MaxSizeOfInstructions = 0;
    int MaxSizeOfInstructionsIndex = -1;
    int FirstCharacter = 0;
    int LastCharacter = 0;
    int FirstCharacterIndex = -1;
    int LastCharacterIndex = -1;
    int AvgCharWidth = 0;
    TBoundingBoxInfo BoundingBoxInfo;
    int BreakChar = 0;

    // Leaves the first and last character and their indices alone.
    void Init();
};

// The ten PANOSE bytes.
struct TPanose {
    quint8 FamilyType = 0;
    quint8 SerifStyle = 0;
    quint8 Weight = 0;
    quint8 Proportion = 0;
    quint8 Contrast = 0;
    quint8 StrokeVariation = 0;
    quint8 ArmStyle = 0;
    quint8 Letterform = 0;
    quint8 Midline = 0;
    quint8 XHeight = 0;
    bool operator==(const TPanose &) const = default;
};

// Digit aPosition (1 to 10) of a PANOSE value; any other position raises.
quint8 &PanoseDigit(TPanose &aPanose, int aPosition);
quint8 PanoseDigit(const TPanose &aPanose, int aPosition);

struct TUnicodeRanges {
    quint32 Range1 = 0;
    quint32 Range2 = 0;
    quint32 Range3 = 0;
    quint32 Range4 = 0;
};

struct TCodePageRanges {
    quint32 Range1 = 0;
    quint32 Range2 = 0;
};

// One edited font property on its way from a panel to the undoable action.
struct TChangedFontData {
    TUniversalFontProperty FontProperty = ufpUndefined;
    TFontPropertyType PropertyType = fptText;
    QString ValueText;
    bool ValueBoolean = false;
    qint64 ValueInteger = 0;
    double ValueDouble = 0;
    TFixedRec ValueFixed;
    std::array<qint64, 4> ValueRanges{};
    TPanose ValuePanose;
    int Index = 0;

    void Init();
};

struct TAutoMetricsData {
    int LeftSideBearing = 0;
    int RightSideBearing = 0;
    int AdvanceWidth = 0;
    int VerticalOffset = 0;
    int AdvanceHeight = 0;
};

struct TEncodingEntryRecord {
    quint16 PlatformID = 0;
    quint16 PlatformSpecificEncodingID = 0;
};

struct TPlatformSpecificEncoding {
    quint16 Code = 0;
    QString Script;
};

// The fill rule InitEx gives new drawing options.
extern TGlyphOutlineMode DefaultGlyphOutlineMode;

struct TOutlineDrawOptions {
    TGlyphDrawMode GlyphDrawMode = gdmMonochrome;
    TGlyphOutlineMode GlyphOutlineMode = gomFMX_Winding;
    TOpenContourMode OpenContourMode = ocmClose;
    bool EditMode = false;
    TAlphaColor LineColor = 0xFF000000;
    TAlphaColor FillColor = 0xFF000000;
    TAlphaColor NodeColor = 0xFF000000;
    bool FillOutline = true;
    bool DrawLine = true;
    int PaletteIndex = 0;
    float PenWidth = 1;
    float StrokeWidth = 10;
    bool FillBackground = false;
    TAlphaColor BackgroundColor = 0;
    bool IncludeLayerTag = false;
    TAlphaColor GlyphTagColor = 0;
    TAlphaColor LayerTagColor = 0;
    bool ShowMetrics = false;
    int AdvanceWidth = 0;
    int SlantOffset = 0;
    double SlantAngle = 0;
    bool ShowNodes = false;
    float NodeRadiusOn = 2;
    float NodeRadiusOff = 1.5f;
    bool ShowUnderline = false;
    int UnderlineThickness = 0;
    int UnderlinePosition = 0;
    bool ShowStrikethrough = false;
    int StrikethroughSize = 0;
    int StrikethroughPosition = 0;

    // Resets everything but the slant; the pen is 0.7 pixel at 96 pixels per
    // inch scaled to aCurrentPPI, at least 1.
    void InitEx(int aCurrentPPI);
};

// The colours of a drawn glyph run: highlighted glyphs, else with
// ColorMarks marks and bases apart, else one colour; KeepOptionColors keeps
// the drawing options' fill colour instead.
struct TDrawColorRecord {
    bool ColorMarks = false;
    TAlphaColor NormalColor = 0;
    TAlphaColor HighlightColor = 0;
    TAlphaColor BaseColor = 0;
    TAlphaColor MarkColor = 0;
    bool KeepOptionColors = false;
};
void InitDrawColorRecord(TDrawColorRecord &record);

// A normalized location in the design space, one coordinate per axis in axis
// order, each in -1..1.
class TVarTuple : public QList<double> {
public:
    using QList<double>::QList;

    int Count() const { return int(size()); }
    void Assign(const TVarTuple &source) { *this = source; }
    // Same count and every pair closer than one F2Dot14 step (0.999 / 16384).
    bool Equals(const TVarTuple &other) const;
    // Every coordinate within 1e-4 of 0; an empty tuple is default.
    bool IsDefault() const;
    // Fewer than two coordinates away from 0.
    bool OnAxis() const;
    // Raises EArgumentOutOfRangeException when other has fewer coordinates.
    double Distance(const TVarTuple &other) const;
    double DistanceToDefault() const;
    QString ToLogString() const;

    // Font tables: aAxisCount big-endian F2Dot14 values, no count.
    void LoadFromStream(QIODevice &stream, int aAxisCount);
    void SaveToStream(QIODevice &stream) const;
    // Project streams: a raw int32 count, then raw doubles.
    void LoadFromStreamEx2(QIODevice &stream);
    void SaveToStreamEx2(QIODevice &stream) const;
    // Older project streams: a raw int32 count, then big-endian F2Dot14 values.
    void LoadFromStreamExOld(QIODevice &stream);
};

int CompareVarTuples(const TVarTuple &a, const TVarTuple &b);

class TSingleList : public QList<float> {
public:
    using QList<float>::QList;

    int Count() const { return int(size()); }
    // The index of an exactly equal entry, or the index of the appended value.
    int AddUnique(double value);
    void Assign(const TSingleList &source) { *this = source; }
    // Raises EArgumentOutOfRangeException on an empty list.
    float Pop();
    bool ValidIndex(int index) const { return index >= 0 && index < Count(); }
};

// A location in user-space axis coordinates, one per axis in axis order.
class TVarCoordinates : public TSingleList {
public:
    using TSingleList::TSingleList;

    bool Equals(const TVarCoordinates &other) const;
    bool Less(const TVarCoordinates &other) const;
    bool More(const TVarCoordinates &other) const;

    // Project streams: a raw int32 count, then raw singles.
    void LoadFromStreamVX14(QIODevice &stream);
    void SaveToStreamVX14(QIODevice &stream) const;
    // The fvar instance coordinates: big-endian Fixed values, no count.
    void SaveToFontStream(QIODevice &stream) const;
};

int CompareVarCoordinates(const TVarCoordinates &a, const TVarCoordinates &b);

using TCoordinatePointList = QList<TCoordinatePoint>;

// Plain rows of font tables.
struct THmtxMetrics {
    quint16 advanceWidth = 0;
    qint16 leftSideBearing = 0;
};

struct TVmtxMetrics {
    quint16 advanceHeight = 0;
    qint16 topSideBearing = 0;
};

struct TGaspRange {
    int Index = 0;
    int RangeMaxPPEM = 0;
    int RangeGaspBehavior = 0;
    bool Selected = false;
};

struct TKerningPairEx {
    quint16 Left = 0;
    quint16 Right = 0;
    qint16 Value = 0;
};

struct TIndexToLocation {
    quint32 Offset = 0;
};

struct TCharacterToGlyphIndexMapping {
    int Character = 0;
    quint16 GlyphIndex = 0;
};

namespace fdt {

// 16 bytes: X then Y as raw doubles.
TCoordinatePoint ReadCoordinatePoint(QIODevice &stream);
void WriteCoordinatePoint(QIODevice &stream, const TCoordinatePoint &p);
// 32 bytes: Left, Top, Right, Bottom as raw doubles.
TDoubleRect ReadDoubleRect(QIODevice &stream);
void WriteDoubleRect(QIODevice &stream, const TDoubleRect &r);
// The ten PANOSE bytes in field order.
TPanose ReadPanose(QIODevice &stream);
void WritePanose(QIODevice &stream, const TPanose &p);

} // namespace fdt

} // namespace vt
