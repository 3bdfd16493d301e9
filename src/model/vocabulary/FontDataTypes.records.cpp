/*
 * Implements the small value types of the font model: points and rectangles, 16.16 version
 * numbers, transformation records, design-space coordinates and PANOSE digits. Rounding goes
 * through RoundToInt, and text output of fractions through TrimmedDecimals. The coordinate lists
 * have two kinds of stream form: a bare run of values, whose length the reader must already know,
 * and a run preceded by a 32-bit count, which ReadCount checks before memory is reserved. Neither
 * form carries a tag, so the caller must pair each loader with data of the matching element size.
 * Several Init methods reset a record by assigning a fresh one, and two of them carry chosen
 * fields across that reset.
 */
#include "model/vocabulary/FontDataTypes.records.h"

#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <numbers>

namespace vt {

// Shared mutable default: InitEx copies it, so a change reaches only the draw options initialised
// afterwards.
TGlyphOutlineMode DefaultGlyphOutlineMode = gomFMX_Winding;

namespace {

// A value with at most `decimals` decimals and no trailing zeros, as the
// patterns "0.#####" and "0.##########" give it.
QString TrimmedDecimals(double value, int decimals, const QLocale &locale)
{
    // The text first has a fixed number of decimals and is then cut back: with 5 decimals, 1.5
    // becomes "1.50000" and then "1.5", while 2 becomes "2.00000" and loses the decimal point as
    // well.
    QString text = locale.toString(value, 'f', decimals);
    const QString point = locale.decimalPoint();
    const qsizetype at = text.indexOf(point);
    if (at >= 0) {
        qsizetype end = text.size();
        while (end > at + point.size() && text[end - 1] == QLatin1Char('0'))
            --end;
        if (end == at + point.size())
            end = at;
        text.truncate(end);
    }
    // A tiny negative value rounds to zero but keeps its sign: -0.000001 with 5 decimals has
    // become "-0" by this point.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QLocale InvariantLocale()
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return c;
}

// Reads the length of a counted list; zero and negative counts both mean an empty list.
// elementSize is the number of bytes one element takes in the stream, so it must match the read
// call in the caller's loop.
qint32 ReadCount(QIODevice &stream, qint64 elementSize)
{
    const qint32 count = fdt::ReadInteger(stream);
    if (count <= 0)
        return 0;
    // A count that the stream cannot hold is corrupt data, not a huge list.
    const qint64 remaining = fdt::StreamRemaining(stream);
    // The product is formed in 64 bits so that a large count cannot overflow and slip past the
    // test. A negative remaining skips the check.
    if (remaining >= 0 && qint64(count) * elementSize > remaining)
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return count;
}

} // namespace

// Halves go to the even neighbour, so (2.5, 3.5) becomes (2, 4). The cast to int expects
// coordinates within the 32-bit range.
TPoint TCoordinatePoint::AsPoint() const
{
    return {int(RoundToInt(X)), int(RoundToInt(Y))};
}

TCoordinatePoint TCoordinatePoint::Round() const
{
    return {double(RoundToInt(X)), double(RoundToInt(Y))};
}

bool TCoordinatePoint::IsEqual(const TCoordinatePoint &p) const
{
    return SameValueFine(X, p.X) && SameValueFine(Y, p.Y);
}

// Without normalize the corners stay as given, so Left may exceed Right, and Top may exceed
// Bottom.
TDoubleRect TDoubleRect::Create(const TCoordinatePoint &p1, const TCoordinatePoint &p2, bool normalize)
{
    TDoubleRect r{p1.X, p1.Y, p2.X, p2.Y};
    if (normalize)
        r.NormalizeRect();
    return r;
}

void TDoubleRect::NormalizeRect()
{
    if (Left > Right)
        std::swap(Left, Right);
    if (Top > Bottom)
        std::swap(Top, Bottom);
}

// All four edges count as inside. The rectangle must be normalised: with Left above Right no point
// can satisfy both tests.
bool TDoubleRect::Contains(const TPoint &p) const
{
    return Left <= p.X && p.X <= Right && Top <= p.Y && p.Y <= Bottom;
}

bool TDoubleRect::Contains(const TCoordinatePoint &p) const
{
    return Left <= p.X && p.X <= Right && Top <= p.Y && p.Y <= Bottom;
}

// Compares only matching edges, so r must be normalised too. A rectangle equal to this one counts
// as contained.
bool TDoubleRect::Contains(const TRect &r) const
{
    return Left <= r.Left && r.Right <= Right && Top <= r.Top && r.Bottom <= Bottom;
}

bool TDoubleRect::Contains(const TDoubleRect &r) const
{
    return Left <= r.Left && r.Right <= Right && Top <= r.Top && r.Bottom <= Bottom;
}

// Each edge is rounded by itself, so the size can change: edges at 0.5 and 1.5 become 0 and 2, and
// the width grows from 1 to 2.
TDoubleRect TDoubleRect::Rounded() const
{
    return {double(RoundToInt(Left)), double(RoundToInt(Top)), double(RoundToInt(Right)), double(RoundToInt(Bottom))};
}

// --- TFixedRec ---

bool FixedRecIsMin(const TFixedRec &v)
{
    return v.Major == -32768 && v.Minor == 0;
}

bool FixedRecIsMax(const TFixedRec &v)
{
    return v.Major == 32767 && v.Minor == 65535;
}

bool SameFixedVersion(qint32 a, qint32 b)
{
    return TFixedRec::FromRaw(a).Equals(TFixedRec::FromRaw(b));
}

// Minor is an unsigned fraction added to a signed Major, so -0.5 is held as Major -1 and Minor
// 32768.
double FixedRecToDouble(const TFixedRec &v)
{
    return double(v.Minor) / 65536.0 + double(v.Major);
}

TFixedRec DoubleToFixedRec(double x)
{
    return TFixedRec::FromRaw(DoubleToFixed(x));
}

int FixedRecMinorDecimals(const TFixedRec &v)
{
    // Converts 65536ths to thousandths. Minor 65535 gives 999.98, which rounds to 1000; the cap
    // keeps it at three digits instead of carrying into Major.
    const qint64 d = RoundToInt(double(v.Minor) / 65.536);
    return int(d > 999 ? 999 : d);
}

// Inverse of FixedRecMinorDecimals for 0..999: 500 gives 32768, and 999 gives 65470, which reads
// back as 999. Values outside that range are stored as 0.
void SetFixedRecMinorDecimals(TFixedRec &v, int decimals)
{
    if (decimals < 0 || decimals > 999)
        decimals = 0;
    v.Minor = quint16(RoundToInt(decimals * 65.536));
}

// The two extreme raw values are shown as infinities. Ten decimals are enough to tell neighbouring
// steps of 1/65536 apart, and the C locale makes the text the same on every system.
QString TFixedRec::ToStringDec() const
{
    if (FixedRecIsMin(*this))
        return QStringLiteral("-INF");
    if (FixedRecIsMax(*this))
        return QStringLiteral("INF");
    return TrimmedDecimals(FixedRecToDouble(*this), 10, InvariantLocale());
}

// Differs from ToStringDec in using the default locale's decimal sign and at most five decimals.
QString TFixedRec::ToStringUI() const
{
    if (FixedRecIsMin(*this))
        return QStringLiteral("-INF");
    if (FixedRecIsMax(*this))
        return QStringLiteral("INF");
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return TrimmedDecimals(FixedRecToDouble(*this), 5, locale);
}

QString TFixedRec::ToFontVersionString() const
{
    // The minor part is padded to three digits, so Major 1 with Minor 3277 gives "1.050" rather
    // than "1.50".
    return Format(QStringLiteral("%d.%.3d"), {int(Major), FixedRecMinorDecimals(*this)});
}

// --- TGlyphMetrics ---

void TGlyphMetrics::Init()
{
    CapHeightR = 0;
    xHeightR = 0;
    BaseR = 0;
    fMetricsOrigin.Clear();
}

// SetDefaultCap and SetCap write the same height but record different origins. The later call
// decides the value, while the origin set keeps both marks until Init clears it; SetDefaultX and
// SetX work the same way.
void TGlyphMetrics::SetDefaultCap(int v)
{
    CapHeightR = v;
    fMetricsOrigin.Include(moDefaultCap);
}

void TGlyphMetrics::SetDefaultX(int v)
{
    xHeightR = v;
    fMetricsOrigin.Include(moDefaultX);
}

void TGlyphMetrics::SetCap(int v)
{
    CapHeightR = v;
    fMetricsOrigin.Include(moSuffixCap);
}

void TGlyphMetrics::SetX(int v)
{
    xHeightR = v;
    fMetricsOrigin.Include(moSuffixX);
}

void TGlyphMetrics::SetBase(int v)
{
    BaseR = v;
    fMetricsOrigin.Include(moSuffixBase);
}

// --- transformation tools ---

TCM TSkewRecord::Matrix() const
{
    TCM M;
    // The skew stands between two opposite translations by PerformPoint, so the order of these
    // three calls matters. TRotateRecord::Matrix is built the same way.
    MatrixTranslatePoint(M, PerformPoint);
    MatrixSkew(M, AngleX, AngleY);
    MatrixTranslate(M, -PerformPoint.X, -PerformPoint.Y);
    return M;
}

void TSkewRecord::RoundToDegrees()
{
    constexpr double kDegree = std::numbers::pi / 180.0;
    AngleX = double(RoundToInt(AngleX / kDegree)) * kDegree;
    AngleY = double(RoundToInt(AngleY / kDegree)) * kDegree;
}

TCM TResizeRecord::Matrix() const
{
    TCM M;
    MatrixScaleAbout(M, V2PointOrgFrom, ScaleX, ScaleY);
    return M;
}

TDoubleRect TResizeRecord::VisibleBoundingRect() const
{
    TDoubleRect r;
    r.SetTopLeft(V2PointOrgFrom);
    r.SetBottomRight(V2PointNewTo);
    // A handle in the middle of an edge moves one direction only, so the other direction is taken
    // from the original box. Other handles keep both coordinates of the two points. The result is
    // not normalised.
    switch (V2ActiveWorkingPoint) {
    case wpTop:
    case wpBottom:
        r.Left = V2BoundingRectOrg.Left;
        r.Right = V2BoundingRectOrg.Right;
        break;
    case wpRight:
    case wpLeft:
        r.Top = V2BoundingRectOrg.Top;
        r.Bottom = V2BoundingRectOrg.Bottom;
        break;
    default:
        break;
    }
    return r;
}

TCM TRotateRecord::Matrix() const
{
    TCM M;
    MatrixTranslatePoint(M, PerformPoint);
    MatrixRotate(M, TheAngle);
    MatrixTranslate(M, -PerformPoint.X, -PerformPoint.Y);
    return M;
}

void TSelectionMetrics::Init()
{
    *this = TSelectionMetrics();
}

void TBoundingBoxInfo::Init()
{
    *this = TBoundingBoxInfo();
}

// The first and last character fields survive the reset, so they are saved before the whole record
// is replaced and put back afterwards.
void TCalculatedProperties::Init()
{
    const int first = FirstCharacter;
    const int last = LastCharacter;
    const int firstIndex = FirstCharacterIndex;
    const int lastIndex = LastCharacterIndex;
    *this = TCalculatedProperties();
    FirstCharacter = first;
    LastCharacter = last;
    FirstCharacterIndex = firstIndex;
    LastCharacterIndex = lastIndex;
}

void TChangedFontData::Init()
{
    *this = TChangedFontData();
}

// Resets the options but keeps the slant settings. The pen width grows with the resolution and
// never falls below 1: 96 PPI gives 0.7, raised to 1, and 192 PPI gives 1.4.
void TOutlineDrawOptions::InitEx(int aCurrentPPI)
{
    const int slantOffset = SlantOffset;
    const double slantAngle = SlantAngle;
    *this = TOutlineDrawOptions();
    GlyphOutlineMode = DefaultGlyphOutlineMode;
    PenWidth = std::max(1.0f, float(aCurrentPPI * 0.7 / 96.0));
    SlantOffset = slantOffset;
    SlantAngle = slantAngle;
}

void InitDrawColorRecord(TDrawColorRecord &record)
{
    record.ColorMarks = false;
    record.NormalColor = 0xFF000000;
    record.HighlightColor = 0xFFFF0000;
    record.BaseColor = 0xFF000000;
    record.MarkColor = 0xFF000000;
    record.KeepOptionColors = true;
}

// --- TVarTuple ---

bool TVarTuple::Equals(const TVarTuple &other) const
{
    if (other.Count() != Count())
        return false;
    // Slightly less than one F2Dot14 step, so values a full step apart differ while smaller
    // deviations are ignored. The negated test below makes a NaN coordinate unequal.
    constexpr double kStep = 0.999 / 16384.0;
    for (int i = 0; i < Count(); ++i) {
        if (!(std::fabs(at(i) - other.at(i)) < kStep))
            return false;
    }
    return true;
}

bool TVarTuple::IsDefault() const
{
    for (double v : *this) {
        if (!SameValueCoarse(v, 0))
            return false;
    }
    return true;
}

// True when at most one coordinate is away from zero: (0, 0.5, 0) passes and (0.3, 0.5) does not.
// The default location, with no such coordinate, passes too.
bool TVarTuple::OnAxis() const
{
    int away = 0;
    for (double v : *this) {
        if (!SameValueCoarse(v, 0))
            ++away;
    }
    return away < 2;
}

// Euclidean distance over this tuple's coordinates; extra coordinates in other are ignored, and a
// shorter other raises an error. From (0, 0) to (0.3, 0.4) it is 0.5.
double TVarTuple::Distance(const TVarTuple &other) const
{
    if (other.Count() < Count())
        RaiseArgumentOutOfRange();
    double sum = 0;
    for (int i = 0; i < Count(); ++i) {
        const double d = at(i) - other.at(i);
        sum += d * d;
    }
    return std::sqrt(sum);
}

double TVarTuple::DistanceToDefault() const
{
    double sum = 0;
    for (double v : *this)
        sum += v * v;
    return std::sqrt(sum);
}

QString TVarTuple::ToLogString() const
{
    const QLocale c = InvariantLocale();
    QString result;
    for (double v : *this)
        result += TrimmedDecimals(v, 10, c) + QStringLiteral(" | ");
    return result;
}

// The stream holds no count, so aAxisCount must equal the number of values SaveToStream wrote, or
// the reads that follow start at the wrong place.
void TVarTuple::LoadFromStream(QIODevice &stream, int aAxisCount)
{
    clear();
    for (int i = 0; i < aAxisCount; ++i)
        append(fdt::ReadF2Dot14(stream));
}

void TVarTuple::SaveToStream(QIODevice &stream) const
{
    for (double v : *this)
        fdt::WriteF2Dot14(stream, v);
}

// Counterpart of SaveToStreamEx2: a 32-bit count and 8-byte doubles, which keep precision that
// F2Dot14 would lose.
void TVarTuple::LoadFromStreamEx2(QIODevice &stream)
{
    clear();
    const qint32 count = ReadCount(stream, 8);
    reserve(count);
    for (qint32 i = 0; i < count; ++i)
        append(fdt::ReadDouble(stream));
}

void TVarTuple::SaveToStreamEx2(QIODevice &stream) const
{
    fdt::WriteInteger(stream, qint32(Count()));
    for (double v : *this)
        fdt::WriteDouble(stream, v);
}

// Same leading count as LoadFromStreamEx2, but with 2-byte F2Dot14 elements; the caller has to
// know which of the two layouts it holds.
void TVarTuple::LoadFromStreamExOld(QIODevice &stream)
{
    clear();
    const qint32 count = ReadCount(stream, 2);
    reserve(count);
    for (qint32 i = 0; i < count; ++i)
        append(fdt::ReadF2Dot14(stream));
}

namespace {

// A shorter list sorts first; otherwise the first differing coordinate decides. Differences are
// counted in units of 0.00001, so 0.5 against 0.25 gives 25000 and anything below half a unit
// counts as equal. The count is 64-bit and is clamped to the int range so that the cast cannot
// flip its sign.
template <class List>
int CompareCoordinateLists(const List &a, const List &b)
{
    if (a.size() != b.size())
        return int(a.size() - b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        const qint64 d = RoundToInt((double(a.at(i)) - double(b.at(i))) * 100000.0);
        if (d != 0)
            return d < 0 ? int(std::max<qint64>(d, std::numeric_limits<int>::min()))
                         : int(std::min<qint64>(d, std::numeric_limits<int>::max()));
    }
    return 0;
}

} // namespace

int CompareVarTuples(const TVarTuple &a, const TVarTuple &b)
{
    return CompareCoordinateLists(a, b);
}

// --- TSingleList, TVarCoordinates ---

int TSingleList::AddUnique(double value)
{
    // The value is narrowed before the search because the list holds floats: the double 0.1 would
    // not match its own stored float. The match is exact, without tolerance.
    const float v = float(value);
    const qsizetype at = indexOf(v);
    if (at >= 0)
        return int(at);
    append(v);
    return Count() - 1;
}

// takeLast needs a non-empty list, so an empty one raises an error first.
float TSingleList::Pop()
{
    if (isEmpty())
        RaiseArgumentOutOfRange();
    return takeLast();
}

bool TVarCoordinates::Equals(const TVarCoordinates &other) const
{
    if (other.Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (!SameValueCoarse(at(i), other.at(i)))
            return false;
    }
    return true;
}

bool TVarCoordinates::Less(const TVarCoordinates &other) const
{
    if (other.Count() != Count())
        return true;
    for (int i = 0; i < Count(); ++i) {
        if (double(other.at(i)) - double(at(i)) > kSameValueFine)
            return true;
    }
    return false;
}

bool TVarCoordinates::More(const TVarCoordinates &other) const
{
    if (other.Count() != Count())
        return true;
    for (int i = 0; i < Count(); ++i) {
        if (double(at(i)) - double(other.at(i)) > kSameValueFine)
            return true;
    }
    return false;
}

void TVarCoordinates::LoadFromStreamVX14(QIODevice &stream)
{
    clear();
    const qint32 count = ReadCount(stream, 4);
    reserve(count);
    for (qint32 i = 0; i < count; ++i)
        append(fdt::ReadSingle(stream));
}

void TVarCoordinates::SaveToStreamVX14(QIODevice &stream) const
{
    fdt::WriteInteger(stream, qint32(Count()));
    for (float v : *this)
        fdt::WriteSingle(stream, v);
}

// Writes 16.16 Fixed values without a count, unlike SaveToStreamVX14, so the length has to be
// known from elsewhere in the font data.
void TVarCoordinates::SaveToFontStream(QIODevice &stream) const
{
    for (float v : *this)
        fdt::WriteFixedFromDouble(stream, v);
}

int CompareVarCoordinates(const TVarCoordinates &a, const TVarCoordinates &b)
{
    return CompareCoordinateLists(a, b);
}

namespace fdt {

TCoordinatePoint ReadCoordinatePoint(QIODevice &stream)
{
    TCoordinatePoint p;
    p.X = ReadDouble(stream);
    p.Y = ReadDouble(stream);
    return p;
}

void WriteCoordinatePoint(QIODevice &stream, const TCoordinatePoint &p)
{
    WriteDouble(stream, p.X);
    WriteDouble(stream, p.Y);
}

TDoubleRect ReadDoubleRect(QIODevice &stream)
{
    TDoubleRect r;
    r.Left = ReadDouble(stream);
    r.Top = ReadDouble(stream);
    r.Right = ReadDouble(stream);
    r.Bottom = ReadDouble(stream);
    return r;
}

void WriteDoubleRect(QIODevice &stream, const TDoubleRect &r)
{
    WriteDouble(stream, r.Left);
    WriteDouble(stream, r.Top);
    WriteDouble(stream, r.Right);
    WriteDouble(stream, r.Bottom);
}

TPanose ReadPanose(QIODevice &stream)
{
    char b[10];
    ReadBytesZeroFilled(stream, b, 10);
    TPanose p;
    // The byte order here, in WritePanose and in kPanoseFields is the same and must stay so, or
    // digits would change places when a font is read and written.
    p.FamilyType = quint8(b[0]);
    p.SerifStyle = quint8(b[1]);
    p.Weight = quint8(b[2]);
    p.Proportion = quint8(b[3]);
    p.Contrast = quint8(b[4]);
    p.StrokeVariation = quint8(b[5]);
    p.ArmStyle = quint8(b[6]);
    p.Letterform = quint8(b[7]);
    p.Midline = quint8(b[8]);
    p.XHeight = quint8(b[9]);
    return p;
}

void WritePanose(QIODevice &stream, const TPanose &p)
{
    const char b[10] = {char(p.FamilyType), char(p.SerifStyle), char(p.Weight),     char(p.Proportion),
                        char(p.Contrast),   char(p.StrokeVariation), char(p.ArmStyle), char(p.Letterform),
                        char(p.Midline),    char(p.XHeight)};
    stream.write(b, 10);
}

} // namespace fdt

namespace {
constexpr std::array kPanoseFields{&TPanose::FamilyType, &TPanose::SerifStyle,      &TPanose::Weight,
                                   &TPanose::Proportion, &TPanose::Contrast,        &TPanose::StrokeVariation,
                                   &TPanose::ArmStyle,   &TPanose::Letterform,      &TPanose::Midline,
                                   &TPanose::XHeight};
} // namespace

// Positions start at 1, so position 4 selects index 3, Proportion. The result refers into aPanose,
// which lets callers assign to the digit and must outlive the reference.
quint8 &PanoseDigit(TPanose &aPanose, int aPosition)
{
    if (aPosition < 1 || aPosition > int(kPanoseFields.size()))
        RaiseArgumentOutOfRange();
    return aPanose.*kPanoseFields[std::size_t(aPosition - 1)];
}

quint8 PanoseDigit(const TPanose &aPanose, int aPosition)
{
    // The const_cast only reuses the lookup above; the digit is returned by value, so aPanose is
    // not changed.
    return PanoseDigit(const_cast<TPanose &>(aPanose), aPosition);
}

} // namespace vt
