// The font's project stream as bytes: what the command tests compare before
// and after a step, its undo and its redo.
#pragma once

#include "document/FontContainer.h"

#include <QBuffer>

namespace vt::test {

inline QByteArray FontStreamBytes(TFontContainer &aFont)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aFont.SaveToProjectStreamEx(buffer);
    return buffer.data();
}

} // namespace vt::test
