// The font property commands of "vtfont cmd". Select the axes, STAT values,
// masters or instances a property of theirs applies to with --items.
//   ActionFontPropertyChange PROPERTY VALUE [INDEX]
//       PROPERTY an ufp... name or number; VALUE in the text form of act's
//       "value" (text, true/false, integer, real, range words "a,b,c,d",
//       ten PANOSE digits); INDEX the axis of a location or the PANOSE digit
//   ActionFontSetSingleName PROPERTY [LANGID=TEXT...]
//   ActionFontMastersAdd [SOURCE [MASTERNAME] | COORDINATES]
//       nothing: a new master; SOURCE a font file whose masters (or the one
//       named) are imported; COORDINATES the design coordinates of the used
//       axes ("450" or "400,100"): a master interpolated there
//   ActionFontInstancesAdd [COORDINATES]
//       nothing: at the shown master (--master)
//   ActionFontOpticalMetrics CODEPOINT=LSB,RSB...
//       CODEPOINT decimal, 0x or U+ hexadecimal
//   ActionFontAutoMetrics WHOLEFONT APPLYTO OPTION LSB,RSB,AW,VOFFSET,AH
#include "CmdRegistry.h"
#include "DocumentSession.h"

#include "document/ActionFields.h"
#include "document/CharMetricsObjectList.h"
#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "document/TrueTypeFontManager.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <QFileInfo>

namespace vt::tool {

namespace {

// Turns text arguments into the richer values that property, name, master, instance and metrics
// commands need. Small helpers convert a property name, a list of design coordinates and a code
// point; the handlers combine these with their own parsing. Each handler converts its words before
// it calls the manager, so a word that raises an error stops the command before it begins.
// Coordinates are read against the axes of the document's font, so the same text can mean
// different places in different fonts.
TUniversalFontProperty Property(const TCmdArguments &aArguments, int aIndex)
{
    TUniversalFontProperty property = ufpUndefined;
    // The field set is used as a parser: the local variable is bound to a field name, and setting
    // that field from text writes the result into the variable. Binding therefore has to come
    // before Set.
    TActionFields fields;
    BindFontProperty(fields, QStringLiteral("property"), property);
    fields.Set(QStringLiteral("property"), aArguments.Text(aIndex));
    return property;
}

// Design coordinates of the used axes as the normalized tuple.
TVarTuple TupleAt(const TCmdContext &aContext, int aIndex)
{
    // The number of used axes is handed to DoubleList as the expected length. A font with two used
    // axes takes "400,100", in the order of its axes.
    const TVariationAxes &axes = aContext.Session().Font().VariationAxes();
    const QList<double> values = aContext.Arguments().DoubleList(aIndex, axes.Used());
    TVarCoordinates coordinates;
    for (double value : values)
        coordinates.append(float(value));
    TVarTuple tuple;
    // The axes do the conversion from design to normalized values, so callers must not normalize
    // the numbers first.
    axes.SetTuple(tuple, coordinates);
    return tuple;
}

// Reads a code point in decimal unless a prefix marks it as hexadecimal: "65", "0x41" and "U+41"
// all give 65, whereas "41" gives 41. aIndex is used only to name the argument in the error.
qint32 CodePoint(const TCmdArguments &aArguments, int aIndex, const QString &aText)
{
    QString text = aText.trimmed();
    int base = 10;
    if (text.startsWith(QLatin1String("U+"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        // Both prefixes are two characters long, so one cut serves either.
        text = text.mid(2);
        base = 16;
    }
    bool ok = false;
    const qint32 codePoint = text.toInt(&ok, base);
    // toInt clears ok for empty text, foreign characters and overflow, so a bare "U+" fails here.
    // The sign needs its own test because toInt accepts "-5".
    if (!ok || codePoint < 0)
        aArguments.RaiseInvalid(aIndex, QStringLiteral("a code point"));
    return codePoint;
}

void RegisterFontPropertyCommands(TCmdTable &aTable)
{
    aTable.Add(QStringLiteral("ActionFontPropertyChange"), QStringLiteral("PROPERTY VALUE [INDEX]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(2, 3);
                   TChangedFontData data;
                   TActionFields fields;
                   DescribeChangedFontData(fields, data);
                   // The property is set before the value because the form of the value text, such
                   // as true/false, an integer or range words, depends on the property it is for.
                   fields.Set(QStringLiteral("property"), a.Text(0));
                   fields.Set(QStringLiteral("value"), a.Text(1));
                   // Without INDEX the field keeps the value TChangedFontData starts with.
                   if (a.Has(2))
                       data.Index = a.Int(2);
                   aContext.Manager().ActionFontPropertyChange(data);
               });
    aTable.Add(QStringLiteral("ActionFontSetSingleName"), QStringLiteral("PROPERTY [LANGID=TEXT...]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   // Only the property is required. With no LANGID=TEXT words the manager gets an
                   // empty name list.
                   a.Require(1, -1);
                   TSingleNameList names;
                   for (int i = 1; i < a.Count(); ++i) {
                       const QString word = a.Text(i);
                       // The split is at the first equals sign, so "1033=A=B" gives language 1033
                       // and the text "A=B". The text may be empty, as in "1033=".
                       const qsizetype equals = word.indexOf(QLatin1Char('='));
                       bool ok = false;
                       // The language is read as decimal. If the equals sign is missing or comes
                       // first, toInt is not called and ok stays false, so the word is rejected
                       // below.
                       const int language = equals > 0 ? word.left(equals).toInt(&ok) : 0;
                       if (!ok)
                           a.RaiseInvalid(i, QStringLiteral("LANGID=TEXT"));
                       names.ForceName(language, word.mid(equals + 1));
                   }
                   aContext.Manager().ActionFontSetSingleName(Property(a, 0), names);
               });
    aTable.Add(QStringLiteral("ActionFontMastersAdd"), QStringLiteral("[SOURCE [MASTERNAME] | COORDINATES]"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(0, 2);
                   TTrueTypeFontManager &manager = aContext.Manager();
                   if (!a.Has(0)) {
                       manager.ActionFontMastersAdd(nullptr, nullptr, {});
                       return;
                   }
                   // An existing file wins over coordinates: if the working directory holds a file
                   // called "450", that word is taken as a source. A word that names no file is
                   // read as coordinates.
                   if (!QFileInfo::exists(a.Text(0))) {
                       // The first check allowed two words for the sake of MASTERNAME. Coordinates
                       // take no second word, so the count is narrowed here.
                       a.Require(1, 1);
                       // The document's own font is passed as the source, with no master, and the
                       // tuple says where to interpolate.
                       manager.ActionFontMastersAdd(&aContext.Session().Font(), nullptr, TupleAt(aContext, 0));
                       return;
                   }
                   // The source session is a local that has to outlive the manager call, because
                   // both the font and the master passed on belong to it. It closes when the
                   // handler returns, so those pointers must not be kept.
                   TDocumentSession source(a.Text(0));
                   TFontMaster *master = nullptr;
                   // The name is looked up in the source font, not in the document. Without a name
                   // master stays null, which asks for all masters of the source.
                   if (a.Has(1) && !source.Font().FontMasters().FindByName(a.Text(1), master))
                       a.RaiseInvalid(1, QStringLiteral("a master name of the source"));
                   manager.ActionFontMastersAdd(&source.Font(), master, {});
               });
    aTable.Add(QStringLiteral("ActionFontInstancesAdd"), QStringLiteral("[COORDINATES]"), [](TCmdContext &aContext) {
        const TCmdArguments &a = aContext.Arguments();
        a.Require(0, 1);
        TTrueTypeFontManager &manager = aContext.Manager();
        if (!a.Has(0)) {
            // The shown master's layer supplies the location, so the result depends on which
            // master was made current before the command ran.
            manager.ActionFontInstancesAdd(*manager.SelectedLayerInstance().Layer());
            return;
        }
        // Kept in a named local so that the layer exists for the whole manager call.
        const TLayerInterpolated layer(TupleAt(aContext, 0));
        manager.ActionFontInstancesAdd(layer);
    });
    aTable.Add(QStringLiteral("ActionFontOpticalMetrics"), QStringLiteral("CODEPOINT=LSB,RSB..."),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   TCharMetricsObjectList list;
                   for (int i = 0; i < a.Count(); ++i) {
                       const QStringList parts = a.Text(i).split(QLatin1Char('='));
                       // Anything but exactly one equals sign gives an empty list, which leaves
                       // both flags false and so ends in the error below. This also keeps parts[1]
                       // from being read when it does not exist.
                       const QStringList bearings = parts.size() == 2 ? parts[1].split(QLatin1Char(',')) : QStringList();
                       bool lsbOk = false;
                       bool rsbOk = false;
                       const int lsb = bearings.size() == 2 ? bearings[0].toInt(&lsbOk) : 0;
                       const int rsb = bearings.size() == 2 ? bearings[1].toInt(&rsbOk) : 0;
                       // Both flags are true only for two valid integers. "U+41=50,60" passes and
                       // adds code point 65 with 50 and 60; "U+41=50" has one bearing and is
                       // rejected.
                       if (!lsbOk || !rsbOk)
                           a.RaiseInvalid(i, QStringLiteral("CODEPOINT=LSB,RSB"));
                       list.Add(CodePoint(a, i, parts[0]), lsb, rsb);
                   }
                   aContext.Manager().ActionFontOpticalMetrics(list);
               });
    aTable.Add(QStringLiteral("ActionFontAutoMetrics"), QStringLiteral("WHOLEFONT APPLYTO OPTION LSB,RSB,AW,VOFFSET,AH"),
               [](TCmdContext &aContext) {
                   const TCmdArguments &a = aContext.Arguments();
                   a.Require(4, 4);
                   const QList<int> values = a.IntList(3);
                   // The braces below read five entries by position, in the order of the argument
                   // text, so the length has to be checked first.
                   if (values.size() != 5)
                       a.RaiseInvalid(3, QStringLiteral("five integers"));
                   aContext.Manager().ActionFontAutoMetrics(a.Bool(0), a.Target(1),
                                                            TAutoMetricsOption(a.Enum(2, AutoMetricsOptionNames())),
                                                            {values[0], values[1], values[2], values[3], values[4]});
               });
}

// Constructed at program start, which is what makes the commands above known to the table that
// "cmd" searches.
const TCmdFamilyRegistrar fontPropertyFamily(&RegisterFontPropertyCommands);

} // namespace

} // namespace vt::tool
