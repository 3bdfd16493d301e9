/*
 * Changes one font-wide property and keeps its former value for undo. PerformFont writes the
 * property number and the current value, then applies the new one from fChangedFontData; UndoFont
 * reads the number, saves the present value in the same form and loads the old one, so its output
 * can be undone in turn. Names all go through FontNameListOf, and other properties through three
 * switches that must cover the same properties with the same field order. Both directions end by
 * telling the font that its settings changed.
 */
#include "document/ActionFontPropertyChange.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

QString PropertyActionName(TUniversalFontProperty aProperty)
{
    return QStringLiteral("Set ") + UniversalFontPropertyCaption(aProperty);
}

// Doubles as the test for a name property: saving, loading and changing ask here first and use
// their switches when the answer is null. The pointer refers to the font's own list, so writing
// through it edits the font, and the caller must not delete it.
TSingleNameList *FontNameListOf(TFontContainer &aFont, TUniversalFontProperty aProperty)
{
    const TGlobalMetrics &metrics = aFont.fGlobalMetrics;
    switch (aProperty) {
    case ufpFontName: return &metrics.FontName();
    case ufpFontCopyright: return &metrics.NameCopyright();
    case ufpFontTrademark: return &metrics.NameTrademark();
    case ufpFontDescription: return &metrics.NameDescription();
    case ufpFontLicense: return &metrics.NameLicense();
    case ufpFontLicenseURL: return &metrics.NameLicenseURL();
    case ufpFontVendor: return &metrics.NameVendor();
    case ufpFontVendorURL: return &metrics.NameVendorURL();
    case ufpFontDesigner: return &metrics.NameDesigner();
    case ufpFontDesignerURL: return &metrics.NameDesignerURL();
    case ufpFontSample: return &metrics.NameSample();
    case ufpFontVarPostScriptPrefix: return &metrics.NameVarPostScriptPrefix();
    case ufpFontElidedFallbackName: return &aFont.StyleAttributes().ElidedFallbackNames;
    default: return nullptr;
    }
}

void TActionFontPropertyChange::DescribeFields(TActionFields &aFields)
{
    DescribeChangedFontData(aFields, fChangedFontData);
}

// A name set on the action wins; otherwise one is made from the property being changed.
QString TActionFontPropertyChange::GetName() const
{
    return fName.isEmpty() ? PropertyActionName(fChangedFontData.FontProperty) : fName;
}

void TActionFontPropertyChange::PerformFont(QIODevice &aStream)
{
    const TUniversalFontProperty property = fChangedFontData.FontProperty;
    fdt::WriteInteger(aStream, property);
    // Has to come before changeValue, which overwrites the value that undo needs.
    saveValue(property, aStream);
    changeValue();
    fFontContainer->FontSettingsChanged();
}

void TActionFontPropertyChange::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 stored = fdt::ReadInteger(aIn);
    // A damaged number is kept for the opposite record but changes nothing.
    const TUniversalFontProperty property =
        stored >= 0 && stored <= ufpInstanceLast ? TUniversalFontProperty(stored) : ufpUndefined;
    // The number is written back as read, even when out of range. In that case property is
    // ufpUndefined, so no value is saved or loaded and the opposite record holds the number alone.
    fdt::WriteInteger(aOut, stored);
    saveValue(property, aOut);
    loadValue(property, aIn);
    fFontContainer->FontSettingsChanged();
}

// Writes the value without any type mark, so loadValue must read the same kinds in the same order.
// For a name list just the default name is stored.
void TActionFontPropertyChange::saveValue(TUniversalFontProperty aProperty, QIODevice &aStream) const
{
    const TGlobalMetrics &metrics = fFontContainer->fGlobalMetrics;
    if (const TSingleNameList *names = FontNameListOf(*fFontContainer, aProperty)) {
        fdt::WriteString(aStream, names->DefaultName());
        return;
    }
    switch (aProperty) {
    case ufpFontUnitsPerEm: fdt::WriteInteger(aStream, metrics.UnitsPerEm()); break;
    case ufpFontRevision: WriteFixedRecord(aStream, metrics.FontRevision()); break;
    case ufpFontCreated: fdt::WriteInt64(aStream, metrics.Created()); break;
    case ufpFontModified: fdt::WriteInt64(aStream, metrics.Modified()); break;
    case ufpFontEmbedding: fdt::WriteInteger(aStream, metrics.FontEmbedding()); break;
    case ufpFontVendorID: fdt::WriteString(aStream, TagToString(metrics.VendID())); break;
    // Four unsigned words go out as signed 32-bit integers with their bits unchanged: 0x80000000
    // is written as -2147483648, and the cast in loadValue turns it back into 0x80000000.
    case ufpFontUnicodeCharacterRanges:
        for (quint32 word : {metrics.UnicodeRange1(), metrics.UnicodeRange2(), metrics.UnicodeRange3(),
                             metrics.UnicodeRange4()})
            fdt::WriteInteger(aStream, qint32(word));
        break;
    case ufpFontCodePageRanges:
        fdt::WriteInteger(aStream, qint32(metrics.CodePageRange1()));
        fdt::WriteInteger(aStream, qint32(metrics.CodePageRange2()));
        break;
    case ufpFontLastResort: fdt::WriteBoolean(aStream, metrics.LastResort()); break;
    case ufpFontDesignLanguages: fdt::WriteString(aStream, metrics.DataDlng()); break;
    case ufpFontSupportedLanguages: fdt::WriteString(aStream, metrics.DataSlng()); break;
    case ufpFontUseTypoMetrics: fdt::WriteBoolean(aStream, metrics.UseTypoMetrics()); break;
    default: break;
    }
}

// Reverses saveValue and sets the stored value directly, without the limits changeValue applies to
// units per em, so a font that had an unusual value gets it back.
void TActionFontPropertyChange::loadValue(TUniversalFontProperty aProperty, QIODevice &aStream)
{
    TGlobalMetrics &metrics = fFontContainer->fGlobalMetrics;
    if (TSingleNameList *names = FontNameListOf(*fFontContainer, aProperty)) {
        names->SetDefaultName(fdt::ReadString(aStream));
        return;
    }
    switch (aProperty) {
    case ufpFontUnitsPerEm: metrics.SetUnitsPerEm(fdt::ReadInteger(aStream)); break;
    case ufpFontRevision: metrics.SetFontRevision(ReadFixedRecord(aStream)); break;
    case ufpFontCreated: metrics.SetCreated(fdt::ReadInt64(aStream)); break;
    case ufpFontModified: metrics.SetModified(fdt::ReadInt64(aStream)); break;
    case ufpFontEmbedding: metrics.SetFontEmbedding(fdt::ReadInteger(aStream)); break;
    case ufpFontVendorID:
        // A tag needs exactly four characters. Shorter text is padded with spaces and, through the
        // last argument, longer text is cut: \"AB\" becomes \"AB\" and two spaces, \"ABCDE\"
        // becomes \"ABCD\".
        metrics.SetVendID(StringToTag(fdt::ReadString(aStream).leftJustified(4, QLatin1Char(' '), true)));
        break;
    case ufpFontUnicodeCharacterRanges:
        metrics.SetUnicodeRange1(quint32(fdt::ReadInteger(aStream)));
        metrics.SetUnicodeRange2(quint32(fdt::ReadInteger(aStream)));
        metrics.SetUnicodeRange3(quint32(fdt::ReadInteger(aStream)));
        metrics.SetUnicodeRange4(quint32(fdt::ReadInteger(aStream)));
        break;
    case ufpFontCodePageRanges:
        metrics.SetCodePageRange1(quint32(fdt::ReadInteger(aStream)));
        metrics.SetCodePageRange2(quint32(fdt::ReadInteger(aStream)));
        break;
    case ufpFontLastResort: metrics.SetLastResort(fdt::ReadBoolean(aStream)); break;
    case ufpFontDesignLanguages: metrics.SetDataDlng(fdt::ReadString(aStream)); break;
    case ufpFontSupportedLanguages: metrics.SetDataSlng(fdt::ReadString(aStream)); break;
    case ufpFontUseTypoMetrics: metrics.SetUseTypoMetrics(fdt::ReadBoolean(aStream)); break;
    default: break;
    }
}

// Applies the new value, reading whichever member of fChangedFontData fits the property; the other
// members are ignored. A property that is not the font's reaches the default case and leaves the
// metrics alone.
void TActionFontPropertyChange::changeValue()
{
    const TChangedFontData &data = fChangedFontData;
    TGlobalMetrics &metrics = fFontContainer->fGlobalMetrics;
    if (TSingleNameList *names = FontNameListOf(*fFontContainer, data.FontProperty)) {
        names->SetDefaultName(data.ValueText);
        return;
    }
    // Reads one slot of the shared range array as an unsigned word. Unicode ranges use slots 0 to
    // 3, while code pages use 0 and 1.
    const auto word = [&data](int aSlot) { return quint32(data.ValueRanges[std::size_t(aSlot)]); };
    switch (data.FontProperty) {
    case ufpFontUnitsPerEm:
        // Pulls the request into the allowed span: 8 becomes 16, 20000 becomes 16384, and 1000
        // stays as it is.
        metrics.SetUnitsPerEm(std::clamp(qint32(data.ValueInteger), kMinUnitsPerEm, kMaxUnitsPerEm));
        break;
    case ufpFontRevision: metrics.SetFontRevision(data.ValueFixed); break;
    case ufpFontCreated: metrics.SetCreated(data.ValueInteger); break;
    case ufpFontModified: metrics.SetModified(data.ValueInteger); break;
    case ufpFontEmbedding: metrics.SetFontEmbedding(qint32(data.ValueInteger)); break;
    case ufpFontVendorID:
        // Cuts first and pads second, which gives the same four-character result as the single
        // call in loadValue.
        metrics.SetVendID(StringToTag(data.ValueText.left(4).leftJustified(4, QLatin1Char(' '))));
        break;
    case ufpFontUnicodeCharacterRanges:
        metrics.SetUnicodeRange1(word(0));
        metrics.SetUnicodeRange2(word(1));
        metrics.SetUnicodeRange3(word(2));
        metrics.SetUnicodeRange4(word(3));
        break;
    // Just the first two slots count here; whatever the other two hold has no effect.
    case ufpFontCodePageRanges:
        metrics.SetCodePageRange1(word(0));
        metrics.SetCodePageRange2(word(1));
        break;
    case ufpFontLastResort: metrics.SetLastResort(data.ValueBoolean); break;
    case ufpFontDesignLanguages: metrics.SetDataDlng(data.ValueText); break;
    case ufpFontSupportedLanguages: metrics.SetDataSlng(data.ValueText); break;
    case ufpFontUseTypoMetrics: metrics.SetUseTypoMetrics(data.ValueBoolean); break;
    default: break;
    }
}

} // namespace vt
