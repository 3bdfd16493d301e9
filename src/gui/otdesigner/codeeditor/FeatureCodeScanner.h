// The line scanner behind the code editor's colouring of the three feature
// languages: it cuts one line into tokens (comments, class references,
// symbols, keywords of three kinds, identifiers and single unknown
// characters) without knowing any widget, so the editor's lexers and the
// developer tool share it. No token spans a line end, so each line is
// scanned on its own; every line ends with a Null token of no length.
#pragma once

#include "featurecode/otlf.compiler.options.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace vt {

enum TtkTokenKind {
    tkClassRef,
    tkComment,
    tkDeclarationKeyword,
    tkIdentifier,
    tkLookupFlags,
    tkNull,
    tkSection,
    tkSymbol,
    tkUnknown
};

struct TCodeToken {
    int fStart = 0;  // UTF-16 offset in the line
    int fLength = 0; // UTF-16 units; 0 for the line's Null
    TtkTokenKind fKind = tkNull;

    bool operator==(const TCodeToken &) const = default;
};

// The kind's name without "tk" ("ClassRef", "Null", ...).
QString TokenKindName(TtkTokenKind aKind);

// The tokens of one line (without its line end), in order, the Null last.
QList<TCodeToken> ScanFeatureCodeLine(TOpenTypeCompilerType aLanguage, QStringView aLine);

// The language's keyword list as one comma-separated text, in the spelling
// of its keyword table.
QString FeatureCodeKeyWords(TOpenTypeCompilerType aLanguage);

// The language of a lower-case name ("otlfd", "fea", "volt"); false for
// any other.
bool FeatureCodeLanguageOfName(const QString &aName, TOpenTypeCompilerType &aLanguage);

// The tokens of a whole file, one line "LINE COL LENGTH KIND" each (line
// and column from 1, column and length in UTF-16 units, the kind without
// "tk"). The file is UTF-8 (a byte-order mark skipped) and is cut into lines
// at CR LF, CR and LF; a final line end starts no line.
QString FeatureCodeTokenDump(TOpenTypeCompilerType aLanguage, const QByteArray &aFile);
// The same lines handed to aWriteLine one at a time, for a dump too large
// to hold (it is many times the file's size).
void FeatureCodeTokenDump(TOpenTypeCompilerType aLanguage, const QByteArray &aFile,
                          const std::function<void(const QString &aLine)> &aWriteLine);

// Whether a character continues an identifier in the language.
bool IsFeatureCodeIdentChar(TOpenTypeCompilerType aLanguage, QChar aChar);

} // namespace vt
