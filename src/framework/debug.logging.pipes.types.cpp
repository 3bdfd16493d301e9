/*
 * Converts log messages to and from the fixed pipe record. Encoding builds the full zero-filled
 * record, and a request is then cut from it by the size stored in its own first field. Answers and
 * whole messages get their text from the same function and so share its bounds. The field offsets
 * are written out on both the encoding and the decoding side and must change together.
 */
#include "framework/debug.logging.pipes.types.h"

#include <QtEndian>
#include <algorithm>

namespace vt {

namespace {

template <class T>
void Put(QByteArray &bytes, int offset, T value)
{
    qToLittleEndian<T>(value, bytes.data() + offset);
}

// The offset is not checked, so callers establish the length first.
template <class T>
T Get(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QString CutAtNul(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QByteArray EncodePipeMessage(const TNamedPipeObject &aMessage)
{
    QByteArray bytes(kPipeMessageSize, '\0');
    const QString text = CutAtNul(aMessage.LogMessage.left(kPipeMessageMaxText));
    const quint32 length = quint32(text.size());
    // A text of three code units gives 30 + 2 x 3 = 36 bytes.
    Put<quint32>(bytes, 0, kPipeMessageHeaderSize + 2 * length);
    Put<quint32>(bytes, 4, aMessage.ConnectID);
    Put<quint32>(bytes, 8, aMessage.ThreadID);
    Put<qint64>(bytes, 12, aMessage.Time);
    Put<quint16>(bytes, 20, quint16(aMessage.MessageType));
    Put<quint32>(bytes, 22, aMessage.Tag);
    Put<quint32>(bytes, 26, length);
    for (quint32 i = 0; i < length; ++i)
        Put<quint16>(bytes, int(kPipeMessageHeaderSize + 2 * i), text[i].unicode());
    return bytes;
}

QByteArray PipeRequestBytes(const TNamedPipeObject &aMessage)
{
    const QByteArray record = EncodePipeMessage(aMessage);
    return record.left(int(Get<quint32>(record, 0)));
}

QString DecodePipeAnswerText(const QByteArray &aAnswer)
{
    if (aAnswer.size() < kPipeMessageHeaderSize)
        return QString();
    // The length field is not trusted: the text never reaches past the bytes
    // that arrived nor past the record.
    const qsizetype available = std::min<qsizetype>(aAnswer.size(), kPipeMessageSize) - kPipeMessageHeaderSize;
    // Only whole code units count: 35 bytes leave 5 after the header, which makes 2 units and
    // drops the odd byte.
    const qsizetype units = std::min<qsizetype>(available / 2, kPipeMessageMaxText);
    QString text;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t c = Get<quint16>(aAnswer, int(kPipeMessageHeaderSize + 2 * i));
        if (c == 0)
            break;
        text.append(QChar(c));
    }
    const quint32 length = Get<quint32>(aAnswer, 26);
    // Length can only shorten the text; a value larger than what was decoded changes nothing.
    if (length < quint32(text.size()))
        text.truncate(length);
    return text;
}

bool DecodePipeMessage(const QByteArray &aBytes, TNamedPipeObject &aMessage)
{
    // Too few bytes leave aMessage untouched.
    if (aBytes.size() < kPipeMessageHeaderSize)
        return false;
    aMessage.ConnectID = Get<quint32>(aBytes, 4);
    aMessage.ThreadID = Get<quint32>(aBytes, 8);
    aMessage.Time = Get<qint64>(aBytes, 12);
    aMessage.MessageType = TMessageType(quint8(Get<quint16>(aBytes, 20)));
    aMessage.Tag = Get<quint32>(aBytes, 22);
    aMessage.LogMessage = DecodePipeAnswerText(aBytes);
    return true;
}

} // namespace vt
