/*
 * Converts between the lines of an in-memory INI file and text, either as a string or as UTF-16
 * bytes in a stream. Loading cuts the text into lines and leaves the parsing to SetStrings; saving
 * joins the lines of GetStrings, and the stream form adds the byte-order mark.
 */
#include "framework/helpers.inifiles.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QtEndian>

namespace vt {

namespace {

// The pair comes first in the pattern, or CR LF would count as two breaks. Only one empty last
// line is dropped: "a\n\n" still gives "a" and an empty line.
QStringList SplitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break after the last line starts no new line
    return lines;
}

} // namespace

void LoadIniFromStream(TMemIniFile &iniFile, QIODevice &stream)
{
    QByteArray bytes = stream.readAll();
    if (bytes.size() % 2 != 0)
        bytes.chop(1); // half a code unit at the end is no text
    QString text(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN) {
        for (QChar &c : text)
            c = QChar(qFromLittleEndian(c.unicode()));
    }
    // The mark can be tested only now, with the units in native byte order.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    iniFile.SetStrings(SplitLines(text));
}

void LoadIniFromText(TMemIniFile &iniFile, const QString &text)
{
    iniFile.SetStrings(SplitLines(text));
}

void SaveIniToStream(const TMemIniFile &iniFile, QIODevice &stream)
{
    const QString text = QChar(0xFEFF) + SaveIniToText(iniFile);
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    // Splitting by value puts the low byte first on every platform, so the mark is written as FF
    // FE.
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    stream.write(bytes);
}

QString SaveIniToText(const TMemIniFile &iniFile)
{
    QString text;
    for (const QString &line : iniFile.GetStrings())
        text += line + QStringLiteral("\r\n");
    return text;
}

void TCustomIniFileHelper::WriteInt64(TCustomIniFile &iniFile, const QString &Section, const QString &Ident,
                                      qint64 Value)
{
    iniFile.WriteString(Section, Ident, QString::number(Value));
}

} // namespace vt
