/*
 * Keeps the display options and the three guideline lists, and reports their changes as one stream
 * of notifications. A change in a list reaches Changed, which passes it on unless an update
 * bracket is open; closing the outermost bracket then reports once. The stream form serves files
 * and also Assign, so what SaveToStream leaves out is not copied either. Loading replaces the
 * lists' contents instead of adding to them.
 */
#include "document/project/GuideLineSettings.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFile>

namespace vt {

using namespace fdt;

namespace {

// A straight guideline is stored as one double.
constexpr qint64 kStraightEntrySize = 8;
// Five doubles, for two points and the angle, and a four-byte type: 5 * 8 + 4 = 44. This must
// match what SaveToStream writes for an entry.
constexpr qint64 kDiagonalEntrySize = 44;

// The entries of a list the stream still holds completely.
int EntriesLeft(QIODevice &aStream, int aCount, qint64 aEntrySize)
{
    // With a negative result there is no size to check against, so the stored count is used as it
    // is.
    const qint64 remaining = StreamRemaining(aStream);
    if (remaining < 0)
        return aCount;
    // A count of 5 with 20 bytes left and entries of 8 bytes gives 2, so a cut-off stream yields
    // its complete entries.
    return int(std::min<qint64>(aCount, remaining / aEntrySize));
}

TPoint RoundedPoint(double aX, double aY)
{
    return {int(RoundToInt(aX)), int(RoundToInt(aY))};
}

} // namespace

// The callbacks capture this object's address, so they serve this object alone; contents pass to
// another through Assign.
TGuideLineSettings::TGuideLineSettings()
{
    for (TGuideLineList *list :
         std::initializer_list<TGuideLineList *>{&fGuidelinesHorizontal, &fGuidelinesVertical, &fGuidelinesDiagonal})
        list->SetOnChange([this] { Changed(); });
}

void TGuideLineSettings::EndUpdate()
{
    // Brackets nest: of two open ones the inner end reports nothing and the outer end reports
    // once, even if nothing was changed. An end without a begin is ignored, so the count never
    // drops below zero here.
    if (fUpdateCount > 0 && --fUpdateCount == 0)
        Changed();
}

void TGuideLineSettings::Changed()
{
    if (fUpdateCount == 0)
        DoChange();
}

void TGuideLineSettings::Clear()
{
    // Without the bracket each of the three lists could report its own clearing.
    BeginUpdate();
    fGuidelinesHorizontal.Clear();
    fGuidelinesVertical.Clear();
    fGuidelinesDiagonal.Clear();
    EndUpdate();
}

bool TGuideLineSettings::RemoveGuideline(const TGuideline *aGuideline)
{
    // The guideline's own type tells which list holds it, so it must not be null. Types other than
    // the two straight ones are looked for among the diagonals.
    switch (aGuideline->GuideType()) {
    case gtHorizontal: return fGuidelinesHorizontal.Remove(aGuideline);
    case gtVertical: return fGuidelinesVertical.Remove(aGuideline);
    default: return fGuidelinesDiagonal.Remove(aGuideline);
    }
}

void TGuideLineSettings::Assign(const TGuideLineSettings &aSource)
{
    // The source is written out completely before anything here is cleared, so assigning an object
    // to itself works too.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    aSource.SaveToStream(buffer);
    // Writing left the position at the end; the load has to start at the beginning.
    buffer.seek(0);
    BeginUpdate();
    LoadFromStream(buffer);
    EndUpdate();
}

void TGuideLineSettings::LoadFromStream(QIODevice &aStream)
{
    ReadUInt8(aStream); // the version; there has only ever been one
    fShowGuidelines = ReadBoolean(aStream);
    fSnapGuideLines = ReadBoolean(aStream);
    fLockGuideLines = ReadBoolean(aStream);
    fGuideLineStyle = TGuideLineStyle(ReadUInt8(aStream));
    fGuideColor = ReadCardinal(aStream);

    const auto readStraight = [&aStream](auto &aList) {
        aList.BeginUpdate();
        aList.Clear();
        // The count is read as an argument, before EntriesLeft runs, so the bytes it measures are
        // those after the count.
        const int count = EntriesLeft(aStream, ReadUInt16(aStream), kStraightEntrySize);
        for (int i = 0; i < count; ++i)
            aList.Add(ReadDouble(aStream));
        aList.EndUpdate(false);
    };
    readStraight(fGuidelinesHorizontal);
    readStraight(fGuidelinesVertical);

    fGuidelinesDiagonal.BeginUpdate();
    fGuidelinesDiagonal.Clear();
    const int count = EntriesLeft(aStream, ReadUInt16(aStream), kDiagonalEntrySize);
    for (int i = 0; i < count; ++i) {
        // Each value is read in its own initializer, which fixes the order x1, y1, x2, y2. Placed
        // directly in the call to Add, the reads could happen in another order.
        const double x1 = ReadDouble(aStream), y1 = ReadDouble(aStream);
        const double x2 = ReadDouble(aStream), y2 = ReadDouble(aStream);
        const double angle = ReadDouble(aStream);
        const auto type = TGuideType(ReadUInt32(aStream));
        fGuidelinesDiagonal.Add(RoundedPoint(x1, y1), RoundedPoint(x2, y2), type, angle);
    }
    fGuidelinesDiagonal.EndUpdate(false);
}

void TGuideLineSettings::SaveToStream(QIODevice &aStream) const
{
    WriteUInt8(aStream, cStreamVersion);
    WriteBoolean(aStream, fShowGuidelines);
    WriteBoolean(aStream, fSnapGuideLines);
    WriteBoolean(aStream, fLockGuideLines);
    WriteUInt8(aStream, fGuideLineStyle);
    WriteCardinal(aStream, fGuideColor);
    WriteUInt16(aStream, quint16(fGuidelinesHorizontal.GetCount()));
    for (int i = 0; i < fGuidelinesHorizontal.GetCount(); ++i)
        WriteDouble(aStream, fGuidelinesHorizontal.Get(i)->Value());
    WriteUInt16(aStream, quint16(fGuidelinesVertical.GetCount()));
    for (int i = 0; i < fGuidelinesVertical.GetCount(); ++i)
        WriteDouble(aStream, fGuidelinesVertical.Get(i)->Value());
    WriteUInt16(aStream, quint16(fGuidelinesDiagonal.GetCount()));
    for (int i = 0; i < fGuidelinesDiagonal.GetCount(); ++i) {
        const TGuidelineDiagonal *line = fGuidelinesDiagonal.Get(i);
        // The whole-number coordinates are widened to doubles, and RoundedPoint turns them back
        // without loss on loading.
        WriteDouble(aStream, line->Point1().X);
        WriteDouble(aStream, line->Point1().Y);
        WriteDouble(aStream, line->Point2().X);
        WriteDouble(aStream, line->Point2().Y);
        WriteDouble(aStream, line->GetAngle());
        WriteUInt32(aStream, quint32(line->GuideType()));
    }
}

void TGuideLineSettings::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    LoadFromStream(file);
}

void TGuideLineSettings::SaveToFile(const QString &aFileName) const
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseError(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
    SaveToStream(file);
}

} // namespace vt
