/*
 * Builds comparison, copying and byte conversion on the two virtual stream methods, so a table
 * class supplies only its reading and writing. Equals and Assign both work on the saved bytes, so
 * state that a table does not write is neither compared nor copied. The tag is set once, by the
 * constructor, and loading leaves it alone.
 */
#include "sfnt/FontTable.h"

#include "framework/UnitWarningCollector.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// A tag keeps at most its first four characters.
TTag FirstFour(const TTag &aTag)
{
    return TTag::FromBytes(aTag.Chars.data(), qMin<int>(aTag.Length, 4));
}

} // namespace

TFontTable::TFontTable(const TTag &aTableTag) : fTableTag(FirstFour(aTableTag))
{
}

TFontTable::~TFontTable() = default;

bool TFontTable::Equals(TFontTable &aOther)
{
    return this == &aOther || SaveToBytes() == aOther.SaveToBytes();
}

void TFontTable::Assign(TFontTable &aSource)
{
    if (&aSource == this)
        return;
    LoadFromBytes(aSource.SaveToBytes());
}

QByteArray TFontTable::SaveToBytes()
{
    TByteWriter writer;
    SaveToStream(writer);
    return writer.TakeData();
}

void TFontTable::LoadFromBytes(const QByteArray &aBytes)
{
    TByteReader reader(aBytes);
    LoadFromStream(reader);
}

void TFontTable::RequireTag(const char *aClassName, const char *aOwnTag) const
{
    if (!SameTag(fTableTag, TTag(aOwnTag)))
        RaiseFontExceptionFmt(QStringLiteral("Creating Fonttable %s with tag %s"), {aClassName, TagText()});
}

void TFontTable::ReportRepair(const char *aField, const QString &aText) const
{
    TWarningCollector::Add(QStringLiteral("[fixed] %1 %2: %3").arg(TagText().trimmed(), QLatin1String(aField), aText));
}

qint64 TFontTable::ClampCount(const TByteReader &aReader, qint64 aCount, qint64 aElementSize,
                              const char *aField) const
{
    // A negative count becomes 0; with an element size of 0 or less the count is returned uncut,
    // which also keeps the division below from dividing by zero.
    if (aCount <= 0 || aElementSize <= 0)
        return qMax<qint64>(aCount, 0);
    // Only whole elements count: with 10 bytes left and 4-byte elements 2 fit, so a count of 5 is
    // reported and cut to 2.
    const qint64 fits = aReader.Remaining() / aElementSize;
    if (aCount <= fits)
        return aCount;
    ReportRepair(aField, QStringLiteral("%1 entries of %2 bytes do not fit in the %3 bytes left; %4 read")
                             .arg(aCount).arg(aElementSize).arg(aReader.Remaining()).arg(fits));
    return fits;
}

} // namespace vt
