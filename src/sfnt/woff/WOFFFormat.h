// What the WOFF 1.0 and 2.0 writers and readers share: the header records,
// the exceptions, the 63 table tags WOFF 2.0 names by index, and the size
// limits that keep a hostile file from making the reader allocate without end.
#pragma once

#include "framework/Exception.h"

#include <QtGlobal>

namespace vt {

VT_DECLARE_EXCEPTION(EWOFFException, Exception);
VT_DECLARE_EXCEPTION(EWOFFExportAborted, Exception);

constexpr quint32 kWOFF1Signature = 0x774F4646; // "wOFF"
constexpr quint32 kWOFF2Signature = 0x774F4632; // "wOF2"
constexpr quint32 kCollectionTag = 0x74746366;  // "ttcf"

// A header after its signature.
struct TWOFF1Header {
    quint32 Flavor = 0;
    quint32 Length = 0;
    quint16 numTables = 0;
    quint16 reserved = 0;
    quint32 totalSfntSize = 0;
    quint16 majorVersion = 0;
    quint16 minorVersion = 0;
    quint32 metaOffset = 0;
    quint32 metaLength = 0;
    quint32 metaOrigLength = 0;
    quint32 privOffset = 0;
    quint32 privLength = 0;
};

struct TWOFF2Header {
    quint32 Flavor = 0;
    quint32 Length = 0;
    quint16 numTables = 0;
    quint16 reserved = 0;
    quint32 totalSfntSize = 0;
    quint32 totalCompressedSize = 0;
    quint16 majorVersion = 0;
    quint16 minorVersion = 0;
    quint32 metaOffset = 0;
    quint32 metaLength = 0;
    quint32 metaOrigLength = 0;
    quint32 privOffset = 0;
    quint32 privLength = 0;
};

constexpr int kWOFF1HeaderSize = 44;
constexpr int kWOFF1DirectoryEntrySize = 20;
constexpr int kWOFF2HeaderSize = 48;

// The most bytes a reader unpacks from one file. Real fonts stay far below;
// the limit is checked before anything is allocated.
constexpr qint64 kMaxWOFFDecodedSize = qint64(256) * 1024 * 1024;

// The index of a tag in WOFF 2.0's known-tag list, 63 when it is not there.
int WOFF2KnownTagIndex(quint32 aTag);
// The tag of an index 0..62.
quint32 WOFF2KnownTag(int aIndex);
constexpr int kWOFF2UnknownTagIndex = 63;

} // namespace vt
