/*
 * Implements an integer list with text and stream forms, the table of glyph offsets built on it,
 * and a list of validation details. Edits to the integer list end in a call to Changed. Counts
 * read from a stream are checked against the bytes left before memory is reserved. In TOffsets,
 * Finalize chooses 16-bit or 32-bit entries and must run after the last edit and before either
 * save method. TValidationDetails owns the details it creates and records in each one which kind
 * of location it holds.
 */
#include "model/vocabulary/FontDataTypes.lists.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <QStringList>

#include <algorithm>

namespace vt {

namespace {

// A decimal integer with an optional sign and nothing else.
int DecimalOrZero(const QString &item)
{
    // Text that is not a number gives 0 instead of an error: so do an empty item, a lone sign, 1a,
    // and digits too large for an int.
    bool ok = false;
    const qsizetype start = (item.startsWith(QLatin1Char('-')) || item.startsWith(QLatin1Char('+'))) ? 1 : 0;
    if (item.size() == start)
        return 0;
    for (qsizetype i = start; i < item.size(); ++i) {
        if (item[i] < QLatin1Char('0') || item[i] > QLatin1Char('9'))
            return 0;
    }
    const int value = item.toInt(&ok, 10);
    return ok ? value : 0;
}

// The items of a comma text: commas, blanks and control characters separate,
// double quotes group (a doubled quote inside stands for one), and a comma at
// the very end adds an empty item.
QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Tests the bound first, so it may be called with k at the end of the text. Character 0 is not
    // a blank.
    auto isBlank = [&](qsizetype k) { return k < n && text[k].unicode() >= 1 && text[k].unicode() <= 32; };
    while (isBlank(i))
        ++i;
    while (i < n) {
        QString item;
        // A quoted item may hold commas and blanks; without a closing quote it runs to the end of
        // the text.
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > 32 && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items.append(item);
        while (isBlank(i))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            // The text 1,,2 gives three items with an empty one in the middle, and 1, with nothing
            // after the comma gives two. A blank after that last comma prevents the extra item.
            if (i + 1 == n)
                items.append(QString());
            do {
                ++i;
            } while (isBlank(i));
        } else if (i < n && text[i].unicode() == 0) {
            // Character 0 ends the text. Neither the item loop nor the blank skipping moves past
            // it, so without this break the outer loop would add empty items forever.
            break;
        }
    }
    return items;
}

qint64 CheckedCount(QIODevice &stream, qint64 count, qint64 elementSize)
{
    // A negative count is treated as an empty list.
    if (count <= 0)
        return 0;
    const qint64 remaining = fdt::StreamRemaining(stream);
    // Dividing avoids the overflow that count * elementSize could cause. With 10 bytes left and
    // 4-byte elements, 10 / 4 allows 2, so a count of 3 throws. A negative remaining size turns
    // the check off.
    if (remaining >= 0 && count > remaining / elementSize)
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return count;
}

} // namespace

void TIntegerList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        RaiseArgumentOutOfRange();
}

int TIntegerList::Items(int index) const
{
    CheckIndex(index);
    return fItems.at(index);
}

void TIntegerList::SetItems(int index, int value)
{
    CheckIndex(index);
    fItems[index] = value;
    Changed();
}

int TIntegerList::Add(int value)
{
    fItems.append(value);
    Changed();
    return Count() - 1;
}

void TIntegerList::Insert(int index, int value)
{
    // Unlike CheckIndex, this accepts index == Count(), which appends.
    if (index < 0 || index > Count())
        RaiseArgumentOutOfRange();
    fItems.insert(index, value);
    Changed();
}

void TIntegerList::Delete(int index)
{
    CheckIndex(index);
    fItems.removeAt(index);
    Changed();
}

int TIntegerList::Remove(int value)
{
    // Returns the index the value had before it was deleted, or a negative number if it was not in
    // the list.
    const int at = IndexOf(value);
    if (at >= 0)
        Delete(at);
    return at;
}

int TIntegerList::Extract(int value)
{
    const int at = IndexOf(value);
    // An absent value gives 0, the same result as extracting a 0.
    if (at < 0)
        return 0;
    Delete(at);
    return value;
}

void TIntegerList::Clear()
{
    // Clearing an empty list does not call Changed.
    if (fItems.isEmpty())
        return;
    fItems.clear();
    Changed();
}

void TIntegerList::Sort()
{
    std::sort(fItems.begin(), fItems.end());
    Changed();
}

void TIntegerList::Assign(const TIntegerList &list)
{
    Clear();
    for (int v : list.fItems)
        Add(v);
}

void TIntegerList::AddUnique(int value)
{
    if (!Contains(value))
        Add(value);
}

bool TIntegerList::Matches(const TIntegerList &list) const
{
    // Element-wise: QList's own comparison hands memcmp a null pointer for a
    // list that never held data.
    return fItems.size() == list.fItems.size() &&
           std::equal(fItems.cbegin(), fItems.cend(), list.fItems.cbegin());
}

bool TIntegerList::AllZero() const
{
    // An empty list counts as all zero.
    return std::all_of(fItems.cbegin(), fItems.cend(), [](int v) { return v == 0; });
}

void TIntegerList::Swap(int index1, int index2)
{
    // Both indexes are checked before anything moves, so a bad one leaves the list as it was.
    CheckIndex(index1);
    CheckIndex(index2);
    fItems.swapItemsAt(index1, index2);
    Changed();
}

QString TIntegerList::ToCommaSeparated() const
{
    QStringList parts;
    parts.reserve(fItems.size());
    for (int v : fItems)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

void TIntegerList::FromCommaSeparated(const QString &text)
{
    Clear();
    if (text.isEmpty())
        return;
    // An unreadable item becomes 0 and is not dropped, so later values keep their positions:
    // 3,x,-2 gives 3, 0, -2.
    for (const QString &item : SplitCommaText(text))
        Add(DecimalOrZero(item.trimmed()));
}

QString TIntegerList::ToLogString() const
{
    QString result;
    for (int v : fItems)
        result += QString::number(v) + QStringLiteral(" | ");
    return result;
}

void TIntegerList::SaveToStream(QIODevice &stream) const
{
    fdt::WriteInteger(stream, qint32(Count()));
    for (int v : fItems)
        fdt::WriteInteger(stream, v);
}

void TIntegerList::LoadFromStream(QIODevice &stream)
{
    Clear();
    const qint64 count = CheckedCount(stream, fdt::ReadInteger(stream), 4);
    // The values bypass Add, so Changed runs once after loading and not for each value. If the
    // count check throws, the list has already been cleared.
    fItems.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        fItems.append(fdt::ReadInteger(stream));
    if (count > 0)
        Changed();
}

void TIntegerList::LoadFromStreamVX13(QIODevice &stream)
{
    Clear();
    // The count and values are unsigned here, so a count is never negative, while a value of
    // 0xFFFFFFFF is stored as -1.
    const qint64 count = CheckedCount(stream, fdt::ReadUInt32(stream), 4);
    fItems.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        fItems.append(int(fdt::ReadUInt32(stream)));
    if (count > 0)
        Changed();
}

// --- TOffsets ---

void TOffsets::Finalize()
{
    fFormat = ofuint16;
    fOffsets16.Clear();
    if (IsEmpty())
        return;
    // A 16-bit entry holds half the offset, so the highest it can reach is 0xFFFF * 2 = 0x1FFFE.
    // Testing the last offset alone relies on the offsets being in ascending order.
    if (Last() >= 0x20000) {
        fFormat = ofuint32;
        return;
    }
    qint64 padding = 0;
    for (int offset : fItems) {
        // Every glyph padded to an even length; the padding accumulates.
        const qint64 shortOffset = (qint64(offset) + padding + 1) & ~qint64(1);
        fOffsets16.Add(int(shortOffset));
        // Carries the total shift to the next offset. Offsets 0, 5, 8 become 0, 6, 10: the glyph
        // lengths 5 and 3 grow to 6 and 4.
        padding = shortOffset - offset;
    }
    // Padding can push the end past the limit even though the plain offsets passed the first test.
    // The 32-bit form then uses the unpadded fItems.
    if (fOffsets16.Last() > 0x1FFFF) {
        fFormat = ofuint32;
        fOffsets16.Clear();
    }
}

void TOffsets::SaveToFontStream(QIODevice &stream) const
{
    // The padded offsets are even, so halving loses nothing: 10 is written as 5.
    if (fFormat == ofuint16) {
        for (int v : fOffsets16)
            fdt::WriteUInt16(stream, quint16(v / 2));
    } else {
        for (int v : fItems)
            fdt::WriteUInt32(stream, quint32(v));
    }
}

void TOffsets::SaveToFontData(TByteWriter &writer) const
{
    // Must keep the same layout as SaveToFontStream.
    if (fFormat == ofuint16) {
        for (int v : fOffsets16)
            writer.WriteUInt16(quint16(v / 2));
    } else {
        for (int v : fItems)
            writer.WriteUInt32(quint32(v));
    }
}

void TOffsets::LoadFromFontStream(QIODevice &stream, int aCount, TOffsetFormat aFormat)
{
    if (aCount < 0)
        return;
    // The table has one entry more than there are glyphs, the last marking the end of the last
    // glyph. The sum is made in 64 bits so that the largest aCount cannot overflow.
    const qint64 entries = CheckedCount(stream, qint64(aCount) + 1, aFormat == ofuint16 ? 2 : 4);
    // Entries are appended to what the list holds, and 16-bit ones are doubled back to byte
    // offsets. fFormat is left alone; Finalize sets it.
    for (qint64 i = 0; i < entries; ++i)
        Add(aFormat == ofuint16 ? int(fdt::ReadUInt16(stream)) * 2 : int(fdt::ReadUInt32(stream)));
}

void TOffsets::LoadFromFontData(TByteReader &reader, int aCount, TOffsetFormat aFormat)
{
    if (aCount < 0)
        return;
    reader.Require(qint64(aCount) + 1, aFormat == ofuint16 ? 2 : 4, "loca");
    for (int i = 0; i <= aCount; ++i)
        Add(aFormat == ofuint16 ? int(reader.ReadUInt16()) * 2 : int(reader.ReadUInt32()));
}

// --- validation details ---

void TValidationDetail::StoreComponent(int aElementIndex)
{
    fDetailTypes.Include(dtElement);
    fElementIndex = aElementIndex;
}

void TValidationDetail::StoreContour(int aElementIndex)
{
    // Afterwards dtElement is set and dtPoint is not; a dtCoordinate set earlier stays.
    fDetailTypes.Exclude(dtElement);
    fDetailTypes.Exclude(dtPoint);
    fDetailTypes.Include(dtElement);
    fElementIndex = aElementIndex;
}

void TValidationDetail::StorePoint(int aContourIndex, int aPointIndex)
{
    fDetailTypes.Exclude(dtElement);
    fDetailTypes.Exclude(dtPoint);
    fDetailTypes.Include(dtPoint);
    // fElementIndex holds the contour index here, although dtElement is not set.
    fElementIndex = aContourIndex;
    fPointIndex = aPointIndex;
}

void TValidationDetail::StoreCoordinate(const TCoordinatePoint &aCoordinatePoint)
{
    fDetailTypes.Include(dtCoordinate);
    fCoordinatePoint = aCoordinatePoint;
}

TValidationDetail *TValidationDetails::Add(const QString &TheCaption)
{
    auto detail = std::make_unique<TValidationDetail>();
    detail->TheCaption = TheCaption;
    TheList.push_back(std::move(detail));
    // The list keeps ownership. The pointer stays valid as the list grows, because only the owning
    // pointers move, not the details.
    return TheList.back().get();
}

TValidationDetail *TValidationDetails::AddComponent(int aElementIndex)
{
    TValidationDetail *d = Add(Format(QStringLiteral("Component index %d"), {aElementIndex}));
    d->StoreComponent(aElementIndex);
    return d;
}

TValidationDetail *TValidationDetails::AddContour(const QString &TheCaption, int TheContourIndex)
{
    TValidationDetail *d = Add(TheCaption);
    d->StoreContour(TheContourIndex);
    return d;
}

TValidationDetail *TValidationDetails::AddPoint(const TCoordinatePoint &TheCoordinatePoint)
{
    TValidationDetail *d =
        Add(Format(QStringLiteral("(%4.1f, %4.1f)"), {TheCoordinatePoint.X, TheCoordinatePoint.Y}));
    d->StoreCoordinate(TheCoordinatePoint);
    return d;
}

TValidationDetail *TValidationDetails::AddPoint2(int TheContourIndex, int ThePointIndex,
                                                 const TCoordinatePoint &TheCoordinatePoint)
{
    // The point is located by its indices; its coordinate is kept as well for
    // callers that want to show it.
    TValidationDetail *d =
        Add(Format(QStringLiteral("Contour index %d; point index %d"), {TheContourIndex, ThePointIndex}));
    d->StorePoint(TheContourIndex, ThePointIndex);
    // Set directly and not through StoreCoordinate, so dtCoordinate is not added to the detail
    // types.
    d->fCoordinatePoint = TheCoordinatePoint;
    return d;
}

TValidationDetail *TValidationDetails::Get(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        RaiseArgumentOutOfRange();
    return TheList[size_t(Index)].get();
}

} // namespace vt
