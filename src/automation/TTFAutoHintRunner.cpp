#include "automation/TTFAutoHintRunner.h"

#include "framework/System.h"
#include "framework/inifiles.h"

#include <QFile>

namespace vt {

namespace {

const QString cSection = QStringLiteral("autohinting");

TMemIniFile ReadIniFile(const QString &aFileName)
{
    TMemIniFile ini;
    QFile file(aFileName);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        ini.SetStrings(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
    return ini;
}

bool ReadTrue(const TMemIniFile &aIni, const QString &aKey, const char *aDefault)
{
    return aIni.ReadString(cSection, aKey, QLatin1String(aDefault)).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Numbers go out as unsigned 32-bit values, so a negative one is written in
// that form, as the hinter's option parser then rejects it visibly.
QString UnsignedArg(const TMemIniFile &aIni, const char *aKey, qint32 aDefault)
{
    const quint32 value = quint32(aIni.ReadInteger(cSection, QLatin1String(aKey), aDefault));
    return QStringLiteral("--%1=%2").arg(QLatin1String(aKey)).arg(value);
}

bool IsBlank(char c)
{
    // Backspaces belong here: terminals erase earlier items with them.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\b' || c == '\f' || c == '\v';
}

} // namespace

TTTFAutoHintRunner::TTTFAutoHintRunner()
{
    fFileName = QLatin1String(cProgramName);
    fCFGName = TSystemUtils::AppPath() + QStringLiteral("ttfautohint/ttfautohint.ini");
    LogInfo(QStringLiteral("Hinter created"));
}

TTTFAutoHintRunner::~TTTFAutoHintRunner()
{
    // The body calls back into this object's handlers: it must have ended
    // before they go away.
    Terminate();
    WaitFor();
    LogInfo(QStringLiteral("Hinter destroyed"));
}

QStringList TTTFAutoHintRunner::ReadParameters() const
{
    LogInfo(QStringLiteral("ReadParameters"));
    const TMemIniFile ini = ReadIniFile(fCFGName);
    QStringList result;
    result << QStringLiteral("--verbose");
    if (ReadTrue(ini, QStringLiteral("latin-fallback"), "false"))
        result << QStringLiteral("--latin-fallback");
    result << UnsignedArg(ini, "hinting-limit", 200);
    if (ReadTrue(ini, QStringLiteral("ignore-restrictions"), "true"))
        result << QStringLiteral("--ignore-restrictions");
    result << UnsignedArg(ini, "hinting-range-min", 8) << UnsignedArg(ini, "hinting-range-max", 50);
    if (ReadTrue(ini, QStringLiteral("no-info"), "true"))
        result << QStringLiteral("--no-info");
    result << QStringLiteral("--stem-width-mode=") + ini.ReadString(cSection, QStringLiteral("stem-width-mode"), QStringLiteral("qsq"));
    result << UnsignedArg(ini, "increase-x-height", 14);
    const QString extra = ini.ReadString(cSection, QStringLiteral("extraparams"), QString()).trimmed();
    if (!extra.isEmpty())
        result << extra;
    return result;
}

void TTTFAutoHintRunner::HintFont(const QString &aInputFileName, const QString &aOutputFileName)
{
    fParameters << ReadParameters() << aInputFileName << aOutputFileName;
    LogInfoFmt(QStringLiteral("Hinting font \"%s\" to \"%s\""), FormatArgs({aInputFileName, aOutputFileName}));
    Start();
}

void TTTFAutoHintRunner::DoOutput(const QByteArray &aBytes)
{
    for (const char c : aBytes) {
        if (IsBlank(c))
            itemComplete();
        else
            fWriteData.append(c);
    }
}

void TTTFAutoHintRunner::itemComplete()
{
    if (fWriteData.isEmpty())
        return;
    const QByteArray item = std::exchange(fWriteData, QByteArray());
    if (item.size() == 3 && item.at(2) == '%') {
        bool ok = false;
        const int percent = item.left(2).toInt(&ok, 10);
        doHintingProgress(ok ? quint8(percent) : 0);
    }
}

void TTTFAutoHintRunner::DoAppTerminated(quint32 aExitCode, const QString &aErrorText)
{
    LogInfo(QStringLiteral("AppTerminated"));
    itemComplete();
    if (aExitCode == 0)
        doHintingProgress(100);
    LogInfo(QStringLiteral("DoHintingDone"));
    if (fOnHintingDone)
        fOnHintingDone(aExitCode, aErrorText);
}

void TTTFAutoHintRunner::doHintingProgress(quint8 aProgress)
{
    LogInfo(QStringLiteral("DoHintingProgress"));
    if (fOnHintingProgress)
        fOnHintingProgress(aProgress);
}

} // namespace vt
