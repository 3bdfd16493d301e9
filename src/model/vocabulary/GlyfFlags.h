// The flag bits of the glyf table's simple glyph points and composite
// component records, shared by the outline codec and the web-font transform.
#pragma once

#include <QByteArray>

namespace vt {
class TByteWriter;
}

namespace vt::glyf {

enum : quint8 {
    ON_CURVE_POINT = 0x01,
    X_SHORT_VECTOR = 0x02,
    Y_SHORT_VECTOR = 0x04,
    REPEAT_FLAG = 0x08,
    X_IS_SAME_OR_POSITIVE = 0x10,
    Y_IS_SAME_OR_POSITIVE = 0x20,
    OVERLAP_SIMPLE = 0x40,
};

enum : quint16 {
    ARG_1_AND_2_ARE_WORDS = 0x0001,
    ARGS_ARE_XY_VALUES = 0x0002,
    ROUND_XY_TO_GRID = 0x0004,
    WE_HAVE_A_SCALE = 0x0008,
    MORE_COMPONENTS = 0x0020,
    WE_HAVE_AN_X_AND_Y_SCALE = 0x0040,
    WE_HAVE_A_TWO_BY_TWO = 0x0080,
    WE_HAVE_INSTRUCTIONS = 0x0100,
    USE_MY_METRICS = 0x0200,
    OVERLAP_COMPOUND = 0x0400,
    SCALED_COMPONENT_OFFSET = 0x0800,
    UNSCALED_COMPONENT_OFFSET = 0x1000,
};

// The bytes of one component record after its flags and glyph index.
constexpr int ComponentArgumentBytes(quint16 aFlags)
{
    int size = (aFlags & ARG_1_AND_2_ARE_WORDS) ? 4 : 2;
    if (aFlags & WE_HAVE_A_SCALE)
        size += 2;
    else if (aFlags & WE_HAVE_AN_X_AND_Y_SCALE)
        size += 4;
    else if (aFlags & WE_HAVE_A_TWO_BY_TWO)
        size += 8;
    return size;
}

// Writes the flags of a simple glyph's points, runs of equal flags folded
// with REPEAT_FLAG, at most 256 points a run.
void WritePointFlags(TByteWriter &aWriter, const QByteArray &aFlags);

} // namespace vt::glyf
