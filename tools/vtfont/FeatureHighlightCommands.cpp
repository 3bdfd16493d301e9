// fc-highlight: the tokens the code editor colours a feature source by.
#include "VtCommand.h"

#include "gui/otdesigner/codeeditor/FeatureCodeScanner.h"

#include <QFile>
#include <QTextStream>

namespace vt::tool {

namespace {

// Checks a language name, reads a feature source whole and streams its colouring tokens to stdout
// as UTF-8 through a callback. A wrong argument count or language exits with 2, while an
// unreadable file leaves the exit code to VtError's default.
constexpr int kHighlightArgumentExitCode = 2;

void runFcHighlight(const VtArguments &aArguments)
{
    if (aArguments.Positional().size() != 2)
        throw VtError(QStringLiteral("usage: fc-highlight LANG FILE"), kHighlightArgumentExitCode);
    // The lookup by name answers through this variable and returns whether the name is known; the
    // initial value is not used for an unknown name, since that throws.
    TOpenTypeCompilerType language = dcOTLFD;
    if (!FeatureCodeLanguageOfName(aArguments.Positional()[0], language))
        throw VtError(QStringLiteral("unknown language \"%1\" (otlfd, fea, volt)").arg(aArguments.Positional()[0]),
                      kHighlightArgumentExitCode);
    QFile file(aArguments.Positional()[1]);
    if (!file.open(QIODevice::ReadOnly))
        throw VtError(QStringLiteral("cannot read \"%1\"").arg(aArguments.Positional()[1]));
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    // Line by line: the dump is many times the file's size.
    FeatureCodeTokenDump(language, file.readAll(), [&out](const QString &aLine) { out << aLine; });
}

const VtCommandRegistrar fcHighlight({
    QStringLiteral("fc-highlight"),
    QStringLiteral("LANG FILE"),
    QStringLiteral("prints the code editor's colouring tokens of a UTF-8 feature source in language LANG (otlfd, "
                   "fea, volt), one \"LINE COL LENGTH KIND\" a line; exit 2 for another language"),
    {},
    runFcHighlight,
});

} // namespace

} // namespace vt::tool
