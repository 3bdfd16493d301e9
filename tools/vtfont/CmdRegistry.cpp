/*
 * Turns the words after a method name into typed values and looks up the function to run for that
 * name. Registrars put their family functions into a shared list during static initialisation; the
 * first CmdTable call runs them to fill the table, sorts it and keeps it. A command then receives
 * a TCmdContext and asks for its arguments by position, and words are converted only at that
 * moment, with failed conversions reported through RaiseInvalid.
 */
#include "CmdRegistry.h"

#include "DocumentSession.h"
#include "VtCommand.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "framework/Exception.h"

#include <algorithm>

namespace vt::tool {

namespace {

// Function-local, so the list is constructed when the first registrar asks for it, whatever order
// the source files' static objects are initialised in. A namespace-scope vector might not exist
// yet at that point.
std::vector<TCmdFamily> &families()
{
    static std::vector<TCmdFamily> list;
    return list;
}

} // namespace

TCmdArguments::TCmdArguments(const QString &aMethod, const QStringList &aWords, TSelectionTarget aDefaultTarget)
    : fMethod(aMethod), fWords(aWords), fDefaultTarget(aDefaultTarget)
{
}

// Both bounds are inclusive: after Require(2, 3), two or three words pass, while one word reports
// "expected 2 to 3 arguments, got 1".
void TCmdArguments::Require(int aMin, int aMax) const
{
    if (Count() < aMin || (aMax >= 0 && Count() > aMax))
        throw VtError(QStringLiteral("%1: expected %2 to %3 arguments, got %4")
                          .arg(fMethod)
                          .arg(aMin)
                          .arg(aMax < 0 ? QStringLiteral("any") : QString::number(aMax))
                          .arg(Count()));
}

void TCmdArguments::RaiseInvalid(int aIndex, const QString &aWhat) const
{
    if (!Has(aIndex))
        throw VtError(QStringLiteral("%1: argument %2 (%3) is missing").arg(fMethod).arg(aIndex + 1).arg(aWhat));
    // Positions count from 0 in code and from 1 in messages. The two-string arg() fills %3 and %4
    // in one pass, so a place marker inside aWhat is not replaced by the word.
    throw VtError(QStringLiteral("%1: argument %2 is not %3: %4").arg(fMethod).arg(aIndex + 1).arg(aWhat, fWords[aIndex]));
}

QString TCmdArguments::Text(int aIndex) const
{
    if (!Has(aIndex))
        RaiseInvalid(aIndex, QStringLiteral("a text"));
    return fWords[aIndex];
}

int TCmdArguments::Int(int aIndex) const
{
    bool ok = false;
    // A missing word leaves ok false, so it takes the same path as a malformed one and
    // RaiseInvalid tells them apart.
    const int value = Has(aIndex) ? fWords[aIndex].toInt(&ok) : 0;
    if (!ok)
        RaiseInvalid(aIndex, QStringLiteral("an integer"));
    return value;
}

double TCmdArguments::Double(int aIndex) const
{
    bool ok = false;
    const double value = Has(aIndex) ? fWords[aIndex].toDouble(&ok) : 0.0;
    if (!ok)
        RaiseInvalid(aIndex, QStringLiteral("a number"));
    return value;
}

bool TCmdArguments::Bool(int aIndex) const
{
    // A missing word becomes an empty string, which matches neither pair below and so reaches
    // RaiseInvalid.
    const QString word = Has(aIndex) ? fWords[aIndex] : QString();
    if (word == u"true" || word == u"1")
        return true;
    if (word == u"false" || word == u"0")
        return false;
    RaiseInvalid(aIndex, QStringLiteral("true or false"));
}

int TCmdArguments::Enum(int aIndex, const QStringList &aValueNames) const
{
    if (!Has(aIndex))
        RaiseInvalid(aIndex, aValueNames.join(u'|'));
    // The exception of EnumValue is replaced by one that gives the argument's position and lists
    // the accepted names.
    try {
        return TActionFields::EnumValue(fMethod, fWords[aIndex], aValueNames);
    } catch (const Exception &) {
        RaiseInvalid(aIndex, aValueNames.join(u'|'));
    }
}

QList<int> TCmdArguments::EnumList(int aIndex, const QStringList &aValueNames) const
{
    QList<int> values;
    try {
        for (const QString &word : TActionFields::SplitList(Text(aIndex)))
            values << TActionFields::EnumValue(fMethod, word, aValueNames);
    } catch (const Exception &) {
        RaiseInvalid(aIndex, QStringLiteral("a comma list of ") + aValueNames.join(u'|'));
    }
    return values;
}

TSelectionTarget TCmdArguments::Target(int aIndex) const
{
    return Has(aIndex) ? ParseSelectionTarget(fWords[aIndex]) : fDefaultTarget;
}

QList<int> TCmdArguments::IntList(int aIndex) const
{
    QList<int> values;
    for (const QString &word : TActionFields::SplitList(Text(aIndex))) {
        bool ok = false;
        // The value is appended before the check; on failure the whole local list is discarded by
        // the throw.
        values << word.toInt(&ok);
        if (!ok)
            RaiseInvalid(aIndex, QStringLiteral("a comma list of integers"));
    }
    return values;
}

QList<double> TCmdArguments::DoubleList(int aIndex, int aCount) const
{
    QList<double> values;
    for (const QString &word : TActionFields::SplitList(Text(aIndex))) {
        bool ok = false;
        values << word.toDouble(&ok);
        if (!ok)
            RaiseInvalid(aIndex, QStringLiteral("a comma list of numbers"));
    }
    // A negative aCount accepts any length; otherwise both too few and too many numbers are
    // refused.
    if (aCount >= 0 && values.size() != aCount)
        RaiseInvalid(aIndex, QStringLiteral("a list of %1 numbers").arg(aCount));
    return values;
}

TCoordinatePoint TCmdArguments::Point(int aIndex) const
{
    // The count of 2 is enforced here, which is what makes the two index accesses valid.
    const QList<double> values = DoubleList(aIndex, 2);
    return {values[0], values[1]};
}

TTrueTypeFontManager &TCmdContext::Manager() const
{
    return fSession.Manager();
}

TScriptedDocumentUI &TCmdContext::UI() const
{
    return fSession.UI();
}

int TCmdContext::GlyphNamed(const QString &aWord) const
{
    TFontContainer &font = fSession.Font();
    // A leading # means an index, never a name: "#7" becomes 7 and is accepted only if the font
    // has that glyph id. "#x" gives -1.
    if (!aWord.startsWith(u'#'))
        return font.GlyphIndexByName(aWord);
    bool ok = false;
    const int glyph = aWord.mid(1).toInt(&ok);
    return ok && font.ValidGlyphId(glyph) ? glyph : -1;
}

int TCmdContext::Glyph(int aIndex) const
{
    const int glyph = GlyphNamed(fArguments.Text(aIndex));
    if (glyph < 0)
        fArguments.RaiseInvalid(aIndex, QStringLiteral("a glyph name or #index"));
    return glyph;
}

TGlyphLayerMaster *TCmdContext::Layer(int aIndex) const
{
    // Without a shown master the glyph argument is not even read, so a wrong glyph name raises an
    // error only when a master is shown.
    TFontMaster *master = Manager().ShownMaster();
    return master ? Session().Font().Items(Glyph(aIndex))->Layers().FindByMaster(master) : nullptr;
}

void TCmdTable::Add(const QString &aMethod, const QString &aArguments, TCmdRun aRun)
{
    if (Find(aMethod))
        throw VtError(QStringLiteral("controller command registered twice: %1").arg(aMethod));
    fCommands.push_back({aMethod, aArguments, std::move(aRun)});
}

// The pointer refers into the vector, so a later Add or Sort can invalidate it. The search is
// linear and does not depend on sorting.
const TCmd *TCmdTable::Find(const QString &aMethod) const
{
    for (const TCmd &command : fCommands)
        if (command.fMethod == aMethod)
            return &command;
    return nullptr;
}

void TCmdTable::Sort()
{
    // Registration order depends on static initialisation, so sorting gives the command list a
    // stable order. Add has ruled out equal names, hence ties cannot occur.
    std::sort(fCommands.begin(), fCommands.end(), [](const TCmd &a, const TCmd &b) { return a.fMethod < b.fMethod; });
}

TCmdFamilyRegistrar::TCmdFamilyRegistrar(TCmdFamily aFamily)
{
    // Only the function pointer is stored; the family runs later, from CmdTable.
    families().push_back(aFamily);
}

const TCmdTable &CmdTable()
{
    // Built once, so a family registered after the first call would not appear. If a duplicate
    // name throws here, the static stays uninitialised and the next call builds again.
    static const TCmdTable table = [] {
        TCmdTable built;
        for (TCmdFamily family : families())
            family(built);
        built.Sort();
        return built;
    }();
    return table;
}

const QStringList &AutoMetricsOptionNames()
{
    static const QStringList names = {QStringLiteral("amoOpticalMetrics"), QStringLiteral("amoFixedBearings"),
                                      QStringLiteral("amoFixedWidth"), QStringLiteral("amoFixedHeight")};
    return names;
}

} // namespace vt::tool
