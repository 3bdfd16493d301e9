// The log message that the log client sends to an outside log viewer, and
// its fixed pipe layout (little-endian, 16222 bytes; a request transmits only
// its first 30 + 2 x Length bytes):
//
//   offset  size   field
//        0     4   Size: bytes transmitted, 30 + 2 x Length
//        4     4   ConnectID: the client's connection number
//        8     4   ThreadID
//       12     8   Time: the message's time stamp
//       20     2   MessageType in the low byte, 0 in the high byte
//       22     4   Tag: the log tag number
//       26     4   Length: UTF-16 code units in Text, at most 8096
//       30 16192   Text: UTF-16LE code units; only Length are meaningful
//
// The viewer answers in the same layout.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

namespace vt {

enum TMessageType : quint8 {
    mtCommand = 0,
    mtInfo = 1,
    mtWatch = 2,
    mtCounterTouch = 3,
    mtCounterRelease = 4,
    mtSystem = 5,
    mtAlert = 6,
};

constexpr int kPipeMessageSize = 16222;
constexpr int kPipeMessageHeaderSize = 30;
constexpr int kPipeMessageMaxText = 8096;

struct TNamedPipeObject {
    quint32 ConnectID = 0;
    quint32 ThreadID = 0;
    qint64 Time = 0;
    TMessageType MessageType = mtInfo;
    quint32 Tag = 0;
    QString LogMessage;
};

using TNamedPipeObjectList = std::vector<std::unique_ptr<TNamedPipeObject>>;

// The whole 16222-byte record: the text is cut at its first NUL character and
// to 8096 code units; the unused rest of the text field is zero.
QByteArray EncodePipeMessage(const TNamedPipeObject &aMessage);
// The bytes a request transmits: the record's first Size bytes.
QByteArray PipeRequestBytes(const TNamedPipeObject &aMessage);
// The text of an answer: up to its first NUL character, at most 8096 code
// units, cut to its Length; bytes that cannot hold the header give an empty
// text.
QString DecodePipeAnswerText(const QByteArray &aAnswer);
// All fields of a record (the text as DecodePipeAnswerText reads it).
bool DecodePipeMessage(const QByteArray &aBytes, TNamedPipeObject &aMessage);

} // namespace vt
