// Room for a large buffer that is written soon after it is made (a font's
// project stream, an unpacked project block). On a system that has them, the
// room is backed by huge pages: the first write to each 4 KB page of fresh
// memory otherwise costs a page fault, which for buffers of many megabytes
// takes longer than making their bytes. Only pages written are ever backed;
// the bytes and the array's behaviour are those of a plain reserve.
#pragma once

#include <QByteArray>

namespace vt {

// Reserves room for aCapacity bytes in aBytes (nothing when it already has
// that much) and asks for huge pages over the room behind its bytes.
void ReserveWithHugePages(QByteArray &aBytes, qint64 aCapacity);

} // namespace vt
