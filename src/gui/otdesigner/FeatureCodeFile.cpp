#include "gui/otdesigner/FeatureCodeFile.h"

#include "framework/Exception.h"
#include "framework/utils.streams.h"

#include <QFile>
#include <QFileInfo>

namespace vt::otdesigner {

namespace {

// ASCII text for VOLT: a character outside it becomes one "?", whether it
// takes one UTF-16 unit or two.
QByteArray AsciiBytes(const QString &aText)
{
    QByteArray result;
    result.reserve(aText.size());
    for (const char32_t code : aText.toUcs4())
        result.append(code < 0x80 ? char(code) : '?');
    return result;
}

// Every line ends in CR LF; a final line break of the text does not make an
// empty last line.
QString WithCrLfLineEnds(const QString &aText)
{
    QString text = aText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.isEmpty())
        return text;
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text + QLatin1String("\r\n");
}

} // namespace

TOpenTypeCompilerType ExportLanguageOfFileName(const QString &aFileName)
{
    const QString extension = QFileInfo(aFileName).suffix();
    if (extension.compare(QLatin1String("otlfd"), Qt::CaseInsensitive) == 0)
        return dcOTLFD;
    if (extension.compare(QLatin1String("vtp"), Qt::CaseInsensitive) == 0)
        return dcVOLT;
    return dcFEA;
}

QByteArray FeatureCodeFileBytes(const QString &aText, TOpenTypeCompilerType aLanguage)
{
    const QString text = WithCrLfLineEnds(aText);
    if (aLanguage == dcVOLT)
        return AsciiBytes(text);
    return QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
}

void WriteFeatureCodeFile(const QString &aFileName, const QString &aText, TOpenTypeCompilerType aLanguage)
{
    const QByteArray bytes = FeatureCodeFileBytes(aText, aLanguage);
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(aFileName, file.errorString()));
    if (file.write(bytes) != bytes.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

} // namespace vt::otdesigner
