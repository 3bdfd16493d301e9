// The levels of the messages every source and feature compiler passes on,
// in their order; the document relays them, the compilers produce them.
#pragma once

#include <QtGlobal>

namespace vt {

enum TCompilerMessageLevel : quint8 {
    cmlInfo, cmlHint, cmlWarning, cmlError, cmlStatus, cmlCustom1, cmlCustom2, cmlCustom3, cmlCustom4
};

} // namespace vt
