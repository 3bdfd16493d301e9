#include "sfnt/TableTSIV.h"

#include "model/vocabulary/FontDataTypes.ansi.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace vt {

namespace {

QString DecodeSource(const QByteArray &aBytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(aBytes);
        bom && *bom != QStringConverter::Utf8) {
        QStringDecoder decoder(*bom, QStringConverter::Flag::Stateless);
        return decoder.decode(aBytes);
    }
    // Stateless: a sequence cut at the end is an error, not a pending character.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(aBytes);
    return utf8.hasError() ? AnsiToString(aBytes) : text;
}

} // namespace

void TTableTSIV::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    QString text = DecodeSource(aReader.ReadBytes(aReader.Size()));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    fData = text.split(lineBreak);
    // A break after the last line ends it; it does not start another.
    if (!fData.isEmpty() && fData.last().isEmpty())
        fData.removeLast();
}

} // namespace vt
