// Runs an oracle script that checks what "vtfont otl-subtables" writes for a
// font: the script's mode, the font, the tool and a fresh output folder, then
// any arguments of the mode's own.
#pragma once

#include "support/TestPaths.h"

#include <QTemporaryDir>

namespace vt::test {

inline QByteArray runSubtablesOracle(const char *aScript, const char *aMode, const QString &aFont,
                                     const QStringList &aExtra = {})
{
    QTemporaryDir folder;
    return runOracle(QString::fromLatin1(aScript),
                     QStringList{QString::fromLatin1(aMode), aFont, vtfontPath(), folder.filePath("out")} + aExtra);
}

} // namespace vt::test
