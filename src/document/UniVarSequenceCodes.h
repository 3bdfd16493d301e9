// The code points of a Unicode variation sequence as typed or stored:
// decimal, or hexadecimal after "$" or "0x", blanks and control characters
// around them ignored. cmap format 14 holds bases up to U+10FFFF and only the
// variation selectors FE00-FE0F and E0100-E01EF.
#pragma once

#include <QString>

namespace vt {

// -1 when the text is none of these forms.
qint64 ParseSequenceCodepoint(const QString &aText);
bool ValidSequenceBase(qint64 aBase);
bool ValidSequenceSelector(qint64 aSelector);

} // namespace vt
