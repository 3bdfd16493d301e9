// Feature code written to a file from the designer: the language follows the
// file's extension, and the text goes out the way other tools of the trade
// read it most reliably: CR LF after every line, the last one too; UTF-8
// with a byte-order mark, or plain ASCII for VOLT projects, whose readers
// know no other encoding.
#pragma once

#include "featurecode/otlf.compiler.options.h"

#include <QByteArray>
#include <QString>

namespace vt::otdesigner {

// ".otlfd" the program's own language, ".vtp" VOLT, anything else feature
// file syntax; the case of the extension does not matter.
TOpenTypeCompilerType ExportLanguageOfFileName(const QString &aFileName);

// The bytes of aText as written for aLanguage.
QByteArray FeatureCodeFileBytes(const QString &aText, TOpenTypeCompilerType aLanguage);

// Writes aText to aFileName; raises when the file cannot be written.
void WriteFeatureCodeFile(const QString &aFileName, const QString &aText, TOpenTypeCompilerType aLanguage);

} // namespace vt::otdesigner
