// The peer timing scripts in tools/, run with Debian's python3 beside our
// benchmarks so one run gives both times.
#pragma once

#include <QProcess>
#include <QStringList>

namespace vt::bench {

// The last line the script prints (tools that announce themselves first are
// skipped that way).
inline QString RunPeerScript(const char *aScript, const QStringList &aArguments, int aTimeoutMs = 600000)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(VT_SOURCE_DIR "/tools/") + QLatin1String(aScript)} + aArguments);
    p.waitForFinished(aTimeoutMs);
    return QString::fromLatin1(p.readAllStandardOutput().trimmed()).section(u'\n', -1);
}

// The best of aRounds runs on aFont, from a script that prints "<font> <ms>".
inline double PeerScriptMs(const char *aScript, int aRounds, const char *aFont)
{
    return RunPeerScript(aScript, {QString::number(aRounds), QString::fromLatin1(aFont)}).split(u' ').value(1).toDouble();
}

} // namespace vt::bench
