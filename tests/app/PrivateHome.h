// The environment a test starts the program in: offscreen, in a private home
// that holds its configuration, data and cache folders.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace vt::test {

inline QProcessEnvironment privateHomeEnvironment(const QString &aHome)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), aHome);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), aHome + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), aHome + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), aHome + QStringLiteral("/cache"));
    return env;
}

} // namespace vt::test
