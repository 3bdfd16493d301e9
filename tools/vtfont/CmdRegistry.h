// The controller commands that "vtfont cmd" runs by their method name. The
// commands come in families (outline, glyph, selection, dialogs, colour...),
// each in a source file of its own that adds its commands to the table from
// a registration function and registers that function with a static
// TCmdFamilyRegistrar:
//
//   namespace {
//   void RegisterColorCommands(TCmdTable &aTable)
//   {
//       aTable.Add(QStringLiteral("ActionGlyphColorize"), QString(),
//                  [](TCmdContext &aContext) { aContext.Manager().ActionGlyphColorize(); });
//   }
//   const TCmdFamilyRegistrar colorFamily(&RegisterColorCommands);
//   } // namespace
//
// so that a new family adds its file to tools/vtfont/CMakeLists.txt and
// touches nothing else.
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vt {
class TGlyphLayerMaster;
class TTrueTypeFontManager;
class TScriptedDocumentUI;
} // namespace vt

namespace vt::tool {

class TDocumentSession;

// The words after the method name, read by position. A word that does not
// parse raises VtError naming the method and the word.
class TCmdArguments {
public:
    TCmdArguments(const QString &aMethod, const QStringList &aWords, TSelectionTarget aDefaultTarget);

    int Count() const { return int(fWords.size()); }
    bool Has(int aIndex) const { return aIndex < Count(); }
    // Raises VtError unless aMin to aMax words (aMax < 0: any more) were given.
    void Require(int aMin, int aMax) const;
    QString Text(int aIndex) const;
    int Int(int aIndex) const;
    double Double(int aIndex) const;
    // "true"/"false" or 1/0.
    bool Bool(int aIndex) const;
    // An enumeration value by name ("bcQuadratic") or number.
    int Enum(int aIndex, const QStringList &aValueNames) const;
    // A comma list of such values ("" = none).
    QList<int> EnumList(int aIndex, const QStringList &aValueNames) const;
    // A selection target by name or number; the --target option (else
    // stActiveLayer) when the word is missing.
    TSelectionTarget Target(int aIndex) const;
    // A comma list of decimal integers.
    QList<int> IntList(int aIndex) const;
    // A comma list of numbers, exactly aCount of them when aCount >= 0.
    QList<double> DoubleList(int aIndex, int aCount = -1) const;
    // "x,y".
    TCoordinatePoint Point(int aIndex) const;
    // The words from aIndex on.
    QStringList Rest(int aIndex) const { return fWords.mid(aIndex); }

    [[noreturn]] void RaiseInvalid(int aIndex, const QString &aWhat) const;

private:
    QString fMethod;
    QStringList fWords;
    TSelectionTarget fDefaultTarget;
};

// What a command works with: the document and its scripted user interface
// (queued answers, dialog handlers), and its arguments.
class TCmdContext {
public:
    TCmdContext(TDocumentSession &aSession, const TCmdArguments &aArguments)
        : fSession(aSession), fArguments(aArguments) {}

    TDocumentSession &Session() const { return fSession; }
    TTrueTypeFontManager &Manager() const;
    TScriptedDocumentUI &UI() const;
    const TCmdArguments &Arguments() const { return fArguments; }
    // The glyph an argument names ("a" or "#7"); raises VtError for none.
    int Glyph(int aIndex) const;
    // The glyph a word names, -1 for none.
    int GlyphNamed(const QString &aWord) const;
    // That glyph's layer for the shown master; nil when it has none.
    TGlyphLayerMaster *Layer(int aIndex) const;

private:
    TDocumentSession &fSession;
    const TCmdArguments &fArguments;
};

using TCmdRun = std::function<void(TCmdContext &aContext)>;

struct TCmd {
    QString fMethod;    // the controller's method name
    QString fArguments; // what follows it, for the list of commands
    TCmdRun fRun;
};

class TCmdTable {
public:
    // A method added twice raises VtError (two families claiming one name).
    void Add(const QString &aMethod, const QString &aArguments, TCmdRun aRun);
    // Nil when no family has the method.
    const TCmd *Find(const QString &aMethod) const;
    // Sorted by method name.
    const std::vector<TCmd> &Commands() const { return fCommands; }
    void Sort();

private:
    std::vector<TCmd> fCommands;
};

using TCmdFamily = void (*)(TCmdTable &aTable);

struct TCmdFamilyRegistrar {
    explicit TCmdFamilyRegistrar(TCmdFamily aFamily);
};

// Every registered family's commands, built on first use.
const TCmdTable &CmdTable();

// The TAutoMetricsOption value names, in order (two families read them).
const QStringList &AutoMetricsOptionNames();

} // namespace vt::tool
