/*
 * Turns the bytes of a reference file into text and then into lines. ReadReferenceFile delivers
 * the bytes; ReferenceTextLines detects the encoding, while Utf8TextLines takes UTF-8 for granted.
 * Both share one splitter, so they treat line ends alike.
 */
#include "model/vocabulary/ReferenceText.h"

#include "model/vocabulary/FontDataTypes.ansi.h"

#include <QFile>

namespace vt {

QString DecodeReferenceText(const QByteArray &aData)
{
    if (aData.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(aData.constData() + 3, aData.size() - 3);
    if (aData.startsWith("\xFF\xFE") || aData.startsWith("\xFE\xFF")) {
        const bool little = aData.startsWith("\xFF\xFE");
        QString text;
        text.reserve((aData.size() - 2) / 2);
        // Starts behind the two mark bytes; an odd byte at the end is dropped. Little-endian 41 00
        // gives 0x0041.
        for (qsizetype i = 2; i + 1 < aData.size(); i += 2) {
            const quint8 a = quint8(aData[i]), b = quint8(aData[i + 1]);
            text += QChar(char16_t(little ? (a | (b << 8)) : ((a << 8) | b)));
        }
        return text;
    }
    return AnsiToString(aData);
}

static QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        // Skips the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A final line break adds no empty line: "a\n" gives one line, "a\n\n" two.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList ReferenceTextLines(const QByteArray &aData)
{
    return SplitLines(DecodeReferenceText(aData));
}

QStringList Utf8TextLines(const QByteArray &aData)
{
    const bool bom = aData.startsWith("\xEF\xBB\xBF");
    return SplitLines(bom ? QString::fromUtf8(aData.constData() + 3, aData.size() - 3) : QString::fromUtf8(aData));
}

QByteArray ReadReferenceFile(const QString &aFilename, bool *aOk)
{
    QFile file(aFilename);
    const bool ok = file.open(QIODevice::ReadOnly);
    if (aOk)
        *aOk = ok;
    return ok ? file.readAll() : QByteArray();
}

} // namespace vt
