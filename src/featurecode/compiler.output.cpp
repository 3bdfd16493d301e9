/*
 * Filters a compile's messages by the owner's option flags and passes the rest to one callback
 * with the token's position. The overloads with arguments format the text and then call the plain
 * ones, so each level has its filter in one place. Two free functions turn a message or a
 * millisecond count into display text.
 */
#include "featurecode/compiler.output.h"

namespace vt {

void TCompilerOutputBase::PassOn(TCompilerMessageLevel aLevel, const QString &aMessage,
                                 const TAbstractToken *aToken) const
{
    // Without a callback the message is dropped; nothing is stored for later.
    if (fOnMessage)
        fOnMessage(aLevel, aMessage, aToken ? aToken->Line() : 0, aToken ? aToken->Col() : 0);
}

void TCompilerOutputBase::AddError(const TAbstractToken *aToken, const QString &aMessage)
{
    PassOn(cmlError, aMessage, aToken);
}

void TCompilerOutputBase::AddError(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs)
{
    AddError(aToken, Format(aFormat, aArgs));
}

bool TCompilerOutputBase::AddWarning(const TAbstractToken *aToken, const QString &aMessage)
{
    // The false return is the only sign the caller gets, so one that ignores it loses the warning
    // altogether.
    if (Has(bcoWarningIsError))
        return false;
    PassOn(cmlWarning, aMessage, aToken);
    return true;
}

bool TCompilerOutputBase::AddWarning(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs)
{
    return AddWarning(aToken, Format(aFormat, aArgs));
}

void TCompilerOutputBase::AddHint(const TAbstractToken *aToken, const QString &aMessage)
{
    if (Has(bcoOutputHints))
        PassOn(cmlHint, aMessage, aToken);
}

void TCompilerOutputBase::AddHint(const TAbstractToken *aToken, const QString &aFormat, const FormatArgs &aArgs)
{
    AddHint(aToken, Format(aFormat, aArgs));
}

void TCompilerOutputBase::AddInfo(const QString &aMessage)
{
    if (Has(bcoOutputInfo))
        PassOn(cmlInfo, aMessage, nullptr);
}

void TCompilerOutputBase::AddInfo(const QString &aFormat, const FormatArgs &aArgs)
{
    AddInfo(Format(aFormat, aArgs));
}

void TCompilerOutputBase::AddStatus(const QString &aMessage)
{
    if (Has(bcoOutputStatus))
        PassOn(cmlStatus, aMessage, nullptr);
}

void TCompilerOutputBase::AddStatus(const QString &aFormat, const FormatArgs &aArgs)
{
    AddStatus(Format(aFormat, aArgs));
}

QString FormatCompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol)
{
    if (aLevel == cmlInfo || aLevel == cmlStatus)
        return aMessage;
    QString levelName;
    if (aLevel == cmlHint)
        levelName = QStringLiteral("[Hint]");
    else if (aLevel == cmlWarning)
        levelName = QStringLiteral("[Warning]");
    else if (aLevel == cmlError)
        levelName = QStringLiteral("[Error]");
    // A line or column of 0 means there is no usable position: a warning without a token reads
    // "[Warning] : text".
    if (aLine <= 0 || aCol <= 0)
        return Format(QStringLiteral("%s : %s"), {levelName, aMessage});
    return Format(QStringLiteral("%s (%u: %u): %s"), {levelName, unsigned(aLine), unsigned(aCol), aMessage});
}

QString FormatElapsedTime(const QString &aTemplate, quint64 aMilliseconds)
{
    // Milliseconds are replaced before the units, and two-letter forms before one-letter ones,
    // since "%M" would otherwise eat the start of "%MS" and "%MM".
    QString text = aTemplate;
    // Milliseconds take three digits: two would read 4 ms as ".04", a tenth
    // of its size after a decimal point.
    text.replace(QStringLiteral("%MS"), Format(QStringLiteral("%.3d"), {aMilliseconds}));
    text.replace(QStringLiteral("%ms"), Format(QStringLiteral("%.3d"), {aMilliseconds % 1000}));
    struct TUnit {
        const char *total2, *part2, *total, *part;
        quint64 divisor, modulus;
    };
    static const TUnit kUnits[] = {
        {"%SS", "%ss", "%S", "%s", 1000, 60}, {"%MM", "%mm", "%M", "%m", 60, 60},
        {"%HH", "%hh", "%H", "%h", 60, 24},   {"%DD", "%dd", "%D", "%d", 24, 365},
        {"%YY", "%yy", "%Y", "%y", 365, 365},
    };
    quint64 total = aMilliseconds;
    // Each pass divides the total left by the pass before, so the order of the units is fixed.
    // 3725004 ms gives 3725 seconds with part 5, then 62 minutes with part 2, then 1 hour;
    // "%hh:%mm:%ss.%ms" becomes "01:02:05.004".
    for (const TUnit &unit : kUnits) {
        total /= unit.divisor;
        const quint64 part = total % unit.modulus;
        text.replace(QLatin1String(unit.total2), Format(QStringLiteral("%.2d"), {total}));
        text.replace(QLatin1String(unit.part2), Format(QStringLiteral("%.2d"), {part}));
        text.replace(QLatin1String(unit.total), QString::number(total));
        text.replace(QLatin1String(unit.part), QString::number(part));
    }
    return text;
}

} // namespace vt
