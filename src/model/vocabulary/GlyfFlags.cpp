/*
 * Packs point flags into the run-length form of the glyf table.
 */
#include "model/vocabulary/GlyfFlags.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt::glyf {

void WritePointFlags(TByteWriter &aWriter, const QByteArray &aFlags)
{
    for (qsizetype i = 0; i < aFlags.size();) {
        qsizetype run = 1;
        while (i + run < aFlags.size() && run < 256 && aFlags[i + run] == aFlags[i])
            ++run;
        if (run == 1) {
            aWriter.WriteUInt8(quint8(aFlags[i]));
        } else {
            aWriter.WriteUInt8(quint8(aFlags[i]) | REPEAT_FLAG);
            // Counts the repeats after the first flag: five flags 0x01 become 0x09, 0x04.
            aWriter.WriteUInt8(quint8(run - 1));
        }
        i += run;
    }
}

} // namespace vt::glyf
