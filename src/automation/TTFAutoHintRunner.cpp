/*
 * Starts the hinter program on a font file and turns its byte stream into progress and completion
 * events. HintFont builds the argument list from the INI file and starts the thread; DoOutput then
 * cuts the arriving bytes into items, and itemComplete picks out the percentages. DoAppTerminated
 * flushes the last item before it reports the end, so the done event follows the last progress
 * event. The handlers are called without a lock, so they have to be set before HintFont.
 */
#include "automation/TTFAutoHintRunner.h"

#include "framework/System.h"
#include "framework/inifiles.h"

#include <QFile>
#include <QFileInfo>

namespace vt {

namespace {

const QString cSection = QStringLiteral("autohinting");

TMemIniFile ReadIniFile(const QString &aFileName)
{
    TMemIniFile ini;
    QFile file(aFileName);
    // A file that cannot be opened leaves the INI object without lines, so each read yields its
    // caller's default.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        ini.SetStrings(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
    return ini;
}

bool ReadTrue(const TMemIniFile &aIni, const QString &aKey, const char *aDefault)
{
    // The default does not stand in for an odd value: "yes" or "1" reads as false, even where the
    // default is "true".
    return aIni.ReadString(cSection, aKey, QLatin1String(aDefault)).trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// A negative number would go out as its unsigned form, which the hinter
// rejects, failing the whole export: it counts as unreadable.
QString UnsignedArg(const TMemIniFile &aIni, const char *aKey, qint32 aDefault)
{
    qint32 value = aIni.ReadInteger(cSection, QLatin1String(aKey), aDefault);
    // With a default of 200, a stored -5 goes out as 200.
    if (value < 0)
        value = aDefault;
    return QStringLiteral("--%1=%2").arg(QLatin1String(aKey)).arg(quint32(value));
}

// The hinter takes each option as an argument of its own: the value is
// split at blanks, and a double-quoted part (quotes removed) stays one.
QStringList SplitExtraParams(const QString &aValue)
{
    QStringList result;
    QString current;
    bool quoted = false;
    // Tells an empty quoted part, which still gives an argument, from a run of blanks, which gives
    // none.
    bool started = false;
    // The text -a "b c"d gives the two arguments -a and b cd; an unclosed quote runs to the end of
    // the text.
    for (const QChar c : aValue) {
        if (c == u'"') {
            quoted = !quoted;
            started = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (started)
                result << std::exchange(current, QString());
            started = false;
        } else {
            current += c;
            started = true;
        }
    }
    if (started)
        result << current;
    return result;
}

bool IsBlank(char c)
{
    // Backspaces belong here: terminals erase earlier items with them.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\b' || c == '\f' || c == '\v';
}

} // namespace

TTTFAutoHintRunner::TTTFAutoHintRunner()
{
    fFileName = ProgramPath();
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

QString TTTFAutoHintRunner::ProgramPath()
{
    const QString shipped = TSystemUtils::AppPath() + QStringLiteral("ttfautohint/") + QLatin1String(cProgramName);
    return QFileInfo(shipped).isExecutable() ? shipped : QLatin1String(cProgramName);
}

QStringList TTTFAutoHintRunner::ReadParameters() const
{
    LogInfo(QStringLiteral("ReadParameters"));
    const TMemIniFile ini = ReadIniFile(fCFGName);
    QStringList result;
    result << QStringLiteral("--verbose");
    // ttfautohint 1.x knows no "--latin-fallback"; this is its spelling.
    if (ReadTrue(ini, QStringLiteral("latin-fallback"), "false"))
        result << QStringLiteral("--fallback-script=latn");
    result << UnsignedArg(ini, "hinting-limit", 200);
    if (ReadTrue(ini, QStringLiteral("ignore-restrictions"), "true"))
        result << QStringLiteral("--ignore-restrictions");
    result << UnsignedArg(ini, "hinting-range-min", 8) << UnsignedArg(ini, "hinting-range-max", 50);
    if (ReadTrue(ini, QStringLiteral("no-info"), "true"))
        result << QStringLiteral("--no-info");
    result << QStringLiteral("--stem-width-mode=") + ini.ReadString(cSection, QStringLiteral("stem-width-mode"), QStringLiteral("qsq"));
    result << UnsignedArg(ini, "increase-x-height", 14);
    result << SplitExtraParams(ini.ReadString(cSection, QStringLiteral("extraparams"), QString()).trimmed());
    return result;
}

void TTTFAutoHintRunner::HintFont(const QString &aInputFileName, const QString &aOutputFileName)
{
    // The INI file is read here and not in the constructor, so a changed fCFGName still takes
    // effect.
    fParameters << ReadParameters() << aInputFileName << aOutputFileName;
    LogInfoFmt(QStringLiteral("Hinting font \"%s\" to \"%s\""), FormatArgs({aInputFileName, aOutputFileName}));
    Start();
}

void TTTFAutoHintRunner::DoOutput(const QByteArray &aBytes)
{
    // An item may be split between two calls: fWriteData keeps "1" from one until "0% " from the
    // next completes "10%".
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
    // "10%" reports 10 and "ab%" reports 0, while "5%" and "100%" have the wrong length and are
    // passed over.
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
    // The item "100%" is too long to be reported from the output, so a successful end supplies the
    // 100; a failed run does not get it.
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
