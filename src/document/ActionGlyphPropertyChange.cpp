/*
 * Edits a glyph's note, name or ligature component count through one routine, exchange, used for
 * both performing and undoing. It writes the old value behind the property number and then sets
 * the new one. PerformGlyph feeds it from the action's fields, and UndoGlyph from the stored
 * record, so the two directions produce the same record form.
 */
#include "document/ActionGlyphPropertyChange.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

bool isText(TGlyphProperty aProperty)
{
    // The properties whose stored value is a string; this must agree with the cases of exchange
    // that call WriteString.
    return aProperty == gpNote || aProperty == gpName;
}

} // namespace

QString TActionGlyphPropertyChange::GetName() const
{
    switch (fGlyphProperty) {
    case gpNote:
        return QStringLiteral("Set Glyph Note");
    case gpName:
        return QStringLiteral("Set Glyph Name");
    default:
        return QStringLiteral("Set Glyph Property");
    }
}

void TActionGlyphPropertyChange::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fGlyphProperty"), fGlyphProperty,
                     {QStringLiteral("gpUndefined"), QStringLiteral("gpNote"), QStringLiteral("gpName"),
                      QStringLiteral("gpCodePoints"), QStringLiteral("gpLigaCount"), QStringLiteral("gpLSB"),
                      QStringLiteral("gpRSB"), QStringLiteral("gpAW"), QStringLiteral("gpTSB"), QStringLiteral("gpBSB"),
                      QStringLiteral("gpAH")});
    aFields.Bind(QStringLiteral("fValueStr"), fValueStr);
    aFields.Bind(QStringLiteral("fValueInt"), fValueInt);
}

void TActionGlyphPropertyChange::exchange(TGlyphContainer &aGlyph, TGlyphProperty aProperty, const QString &aText,
                                          qint32 aNumber, bool aUniqueName, QIODevice &aOut)
{
    // The property goes first because UndoGlyph needs it to know the type of the value behind it.
    fdt::WriteInteger(aOut, aProperty);
    switch (aProperty) {
    case gpNote:
        fdt::WriteString(aOut, aGlyph.fGlyphNote);
        aGlyph.fGlyphNote = aText;
        break;
    case gpName:
        fdt::WriteString(aOut, aGlyph.Name());
        // A new name may clash with another glyph's and is made unique, so the result can differ
        // from fValueStr. The previous name is written before that.
        aGlyph.SetName(aUniqueName ? fFontContainer->ForceUniqueGlyphName(&aGlyph, aText) : aText);
        break;
    case gpLigaCount:
        fdt::WriteInteger(aOut, aGlyph.fLigaCompCount);
        aGlyph.SetLigaCompCount(aNumber);
        break;
    default:
        // The other properties leave a record of the number alone, and the glyph is still reported
        // as changed.
        break;
    }
    aGlyph.ChangeStates({gsPropertyChanged}, {});
}

bool TActionGlyphPropertyChange::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    exchange(aGlyph, fGlyphProperty, fValueStr, fValueInt, true, aStream);
    return true;
}

void TActionGlyphPropertyChange::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 stored = fdt::ReadInteger(aIn);
    // A number outside the enumeration becomes gpUndefined: no value is read, none is set, and the
    // output record holds gpUndefined.
    const TGlyphProperty property = stored >= gpUndefined && stored <= gpAH ? TGlyphProperty(stored) : gpUndefined;
    QString text;
    qint32 number = 0;
    // What is read here must mirror what exchange wrote, or the stream position would be wrong for
    // whatever follows. A property such as gpLSB has no value to read.
    if (isText(property))
        text = fdt::ReadString(aIn);
    else if (property == gpLigaCount)
        number = fdt::ReadInteger(aIn);
    // The stored name goes back as it was, even an empty one.
    exchange(aGlyph, property, text, number, false, aOut);
}

} // namespace vt
