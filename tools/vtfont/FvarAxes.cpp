#include "FvarAxes.h"

#include "VtCommand.h"

#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

namespace vt::tool {

namespace {

constexpr qint64 kAxisRecordSize = 20;

// The fvar axis records: tag, minimum, default and maximum (Fixed), flags and
// the name ID. The header's counts are checked against the table's bytes.
void ReadFvarAxes(const QByteArray &aFvar, TVariationAxes &aAxes)
{
    TByteReader reader(aFvar);
    reader.Require(16, 1, "fvar header");
    reader.Skip(4); // version
    const quint16 axesArrayOffset = reader.ReadUInt16();
    reader.Skip(2);
    const quint16 axisCount = reader.ReadUInt16();
    const quint16 axisSize = reader.ReadUInt16();
    if (axisSize < kAxisRecordSize)
        throw VtError(QStringLiteral("fvar axis records of %1 bytes are too short").arg(axisSize));
    TByteReader records = reader.Slice(axesArrayOffset, qint64(axisCount) * axisSize);
    for (int i = 0; i < axisCount; ++i) {
        TByteReader record = records.SubReader(axisSize);
        TVariationAxis *axis = aAxes.AddVariationAxis();
        axis->AxisTag = ReadTag(record);
        axis->minValue = FixedToDouble(record.ReadFixed());
        axis->defaultValue = FixedToDouble(record.ReadFixed());
        axis->maxValue = FixedToDouble(record.ReadFixed());
        axis->axisHidden = (record.ReadUInt16() & 1) != 0;
        axis->axisNameID = record.ReadUInt16();
    }
}

// avar 1.0: a header of four uint16 values, then one segment map per axis.
void ReadAvarMaps(const QByteArray &aAvar, TVariationAxes &aAxes)
{
    QByteArray copy = aAvar;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    stream.seek(6);
    const int mapCount = fdt::ReadUInt16(stream);
    for (int i = 0; i < std::min(mapCount, aAxes.Count()); ++i)
        aAxes[i]->LoadValueMapsFromStream(stream);
}

} // namespace

void LoadAxes(const TRawSfnt &aFont, TVariationAxes &aAxes)
{
    ReadFvarAxes(aFont.Table("fvar"), aAxes);
    if (aFont.Has("avar"))
        ReadAvarMaps(aFont.Table("avar"), aAxes);
}

} // namespace vt::tool
