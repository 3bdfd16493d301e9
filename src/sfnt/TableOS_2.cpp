/*
 * Moves the OS/2 table between its binary form, the members of TTableOS_2 and the font's metrics
 * objects. Loading fills the members, and the import methods hand them on to the global metrics,
 * the variation metrics and the instance. ExportData goes the other way and sets the members from
 * those objects, after which SaveToStream writes them. Version decides which trailing fields are
 * read and written, so it has to be right before saving.
 */
#include "sfnt/TableOS_2.h"

#include "model/variations/VarInstances.h"
#include "model/variations/VariationMetrics.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "sfnt/GeneralFontInfo.h"

namespace vt {

namespace {

// Reads ten bytes in the order of the list, which is the order in the file. WritePanose must list
// the same members in the same order.
TPanose ReadPanose(TByteReader &aReader)
{
    TPanose p;
    for (quint8 *b : {&p.FamilyType, &p.SerifStyle, &p.Weight, &p.Proportion, &p.Contrast, &p.StrokeVariation,
                      &p.ArmStyle, &p.Letterform, &p.Midline, &p.XHeight})
        *b = aReader.ReadUInt8();
    return p;
}

void WritePanose(TByteWriter &aWriter, const TPanose &p)
{
    for (quint8 b : {p.FamilyType, p.SerifStyle, p.Weight, p.Proportion, p.Contrast, p.StrokeVariation, p.ArmStyle,
                     p.Letterform, p.Midline, p.XHeight})
        aWriter.WriteUInt8(b);
}

} // namespace

TTableOS_2::TTableOS_2(const TTag &aTag) : TFontTable(aTag)
{
    RequireTag("TTableOS_2", "OS/2");
}

// Reads the fields strictly in file order, as none has an offset of its own. The part common to
// all versions takes 78 bytes; version 1 adds 8, version 2 adds 10 and version 5 adds 4.
void TTableOS_2::LoadFromStream(TByteReader &aReader)
{
    aReader.Seek(0);
    Version = aReader.ReadUInt16();
    xAvgCharWidth = aReader.ReadInt16();
    usWeightClass = aReader.ReadUInt16();
    // A weight outside 1 to 1000 is replaced by 400, the regular weight, so 0 and 1001 both become
    // 400 while 1000 is kept.
    if (usWeightClass == 0 || usWeightClass > 1000)
        usWeightClass = 400;
    usWidthClass = aReader.ReadUInt16();
    fsType = aReader.ReadUInt16();
    ySubscriptXSize = aReader.ReadInt16();
    ySubscriptYSize = aReader.ReadInt16();
    ySubscriptXOffset = aReader.ReadInt16();
    ySubscriptYOffset = aReader.ReadInt16();
    ySuperscriptXSize = aReader.ReadInt16();
    ySuperscriptYSize = aReader.ReadInt16();
    ySuperscriptXOffset = aReader.ReadInt16();
    ySuperscriptYOffset = aReader.ReadInt16();
    yStrikeoutSize = aReader.ReadInt16();
    yStrikeoutPosition = aReader.ReadInt16();
    sFamilyClass = aReader.ReadInt16();
    panose = ReadPanose(aReader);
    ulUnicodeRange1 = aReader.ReadUInt32();
    ulUnicodeRange2 = aReader.ReadUInt32();
    ulUnicodeRange3 = aReader.ReadUInt32();
    ulUnicodeRange4 = aReader.ReadUInt32();
    achVendID = ReadTag(aReader);
    fsSelection = aReader.ReadUInt16();
    usFirstCharIndex = aReader.ReadUInt16();
    usLastCharIndex = aReader.ReadUInt16();
    sTypoAscender = aReader.ReadInt16();
    sTypoDescender = aReader.ReadInt16();
    sTypoLineGap = aReader.ReadInt16();
    usWinAscent = aReader.ReadUInt16();
    usWinDescent = aReader.ReadUInt16();
    // Fields that the file's version lacks are set explicitly, so nothing remains from the member
    // defaults or an earlier load. For instance, ulCodePageRange1 becomes 0 here although its
    // default is 1.
    const bool v1 = Version >= 1;
    ulCodePageRange1 = v1 ? aReader.ReadUInt32() : 0;
    ulCodePageRange2 = v1 ? aReader.ReadUInt32() : 0;
    const bool v2 = Version >= 2;
    sxHeight = v2 ? aReader.ReadInt16() : 0;
    sCapHeight = v2 ? aReader.ReadInt16() : 0;
    usDefaultChar = v2 ? aReader.ReadUInt16() : 0;
    usBreakChar = v2 ? aReader.ReadUInt16() : 0;
    usMaxContext = v2 ? aReader.ReadUInt16() : 0;
    const bool v5 = Version >= 5;
    usLowerPointSize = v5 ? aReader.ReadUInt16() : 0;
    // The range 0 to 0xFFFF stands for no limit on the point size.
    usUpperPointSize = v5 ? aReader.ReadUInt16() : 0xFFFF;
    // Has to come last: the tests above need the version found in the file. Raised earlier, a
    // version 0 table would be read past its 78 bytes. SaveToStream then writes the added fields
    // with the zeros set above.
    if (Version < 4)
        Version = 4;
}

// Mirrors the order of LoadFromStream. The size follows from Version: 86 bytes for version 1, 96
// for versions 2 to 4 and 100 from version 5 on.
void TTableOS_2::SaveToStream(TByteWriter &aWriter)
{
    aWriter.WriteUInt16(Version);
    aWriter.WriteInt16(xAvgCharWidth);
    aWriter.WriteUInt16(usWeightClass);
    aWriter.WriteUInt16(usWidthClass);
    aWriter.WriteUInt16(fsType);
    aWriter.WriteInt16(ySubscriptXSize);
    aWriter.WriteInt16(ySubscriptYSize);
    aWriter.WriteInt16(ySubscriptXOffset);
    aWriter.WriteInt16(ySubscriptYOffset);
    aWriter.WriteInt16(ySuperscriptXSize);
    aWriter.WriteInt16(ySuperscriptYSize);
    aWriter.WriteInt16(ySuperscriptXOffset);
    aWriter.WriteInt16(ySuperscriptYOffset);
    aWriter.WriteInt16(yStrikeoutSize);
    aWriter.WriteInt16(yStrikeoutPosition);
    aWriter.WriteInt16(sFamilyClass);
    WritePanose(aWriter, panose);
    aWriter.WriteUInt32(ulUnicodeRange1);
    aWriter.WriteUInt32(ulUnicodeRange2);
    aWriter.WriteUInt32(ulUnicodeRange3);
    aWriter.WriteUInt32(ulUnicodeRange4);
    WriteTag(aWriter, achVendID);
    aWriter.WriteUInt16(fsSelection);
    aWriter.WriteUInt16(usFirstCharIndex);
    aWriter.WriteUInt16(usLastCharIndex);
    aWriter.WriteInt16(sTypoAscender);
    aWriter.WriteInt16(sTypoDescender);
    aWriter.WriteInt16(sTypoLineGap);
    aWriter.WriteUInt16(usWinAscent);
    aWriter.WriteUInt16(usWinDescent);
    // The three blocks build on each other, so a version 5 table passes through all of them.
    if (Version >= 1) {
        aWriter.WriteUInt32(ulCodePageRange1);
        aWriter.WriteUInt32(ulCodePageRange2);
    }
    if (Version >= 2) {
        aWriter.WriteInt16(sxHeight);
        aWriter.WriteInt16(sCapHeight);
        aWriter.WriteUInt16(usDefaultChar);
        aWriter.WriteUInt16(usBreakChar);
        aWriter.WriteUInt16(usMaxContext);
    }
    if (Version >= 5) {
        aWriter.WriteUInt16(usLowerPointSize);
        aWriter.WriteUInt16(usUpperPointSize);
    }
}

void TTableOS_2::GlobalMetricsImport(TGlobalMetrics &aGlobalMetrics) const
{
    aGlobalMetrics.SetFontEmbedding(fsType);
    aGlobalMetrics.SetCodePageRange1(ulCodePageRange1);
    aGlobalMetrics.SetCodePageRange2(ulCodePageRange2);
    aGlobalMetrics.SetUnicodeRange1(ulUnicodeRange1);
    aGlobalMetrics.SetUnicodeRange2(ulUnicodeRange2);
    aGlobalMetrics.SetUnicodeRange3(ulUnicodeRange3);
    aGlobalMetrics.SetUnicodeRange4(ulUnicodeRange4);
    aGlobalMetrics.SetVendID(achVendID);
    // Bit 7 of fsSelection applies to the whole font and is kept in the global metrics.
    // VarInstanceImport passes on the full fsSelection too, but on export the global setting wins.
    aGlobalMetrics.SetUseTypoMetrics(IsBitSet(fsSelection, 7));
}

void TTableOS_2::VariationMetricsImport(TVariationMetrics &aMetrics) const
{
    aMetrics.SetTypoAscender(sTypoAscender);
    aMetrics.SetTypoDescender(sTypoDescender);
    aMetrics.SetTypoLineGap(sTypoLineGap);
    aMetrics.SetWinAscent(usWinAscent);
    // The table stores the distance below the baseline as a positive number, while the metrics
    // hold it as a negative coordinate: 434 becomes -434. ExportData turns the sign back.
    aMetrics.SetWinDescent(-qint32(usWinDescent));
    // Both heights are 0 when the file's version was below 2, as it has no such fields.
    aMetrics.SetxHeight(sxHeight);
    aMetrics.SetCapHeight(sCapHeight);
    aMetrics.SetSubscriptXSize(ySubscriptXSize);
    aMetrics.SetSubscriptYSize(ySubscriptYSize);
    aMetrics.SetSubscriptXOffset(ySubscriptXOffset);
    aMetrics.SetSubscriptYOffset(ySubscriptYOffset);
    aMetrics.SetSuperscriptXSize(ySuperscriptXSize);
    aMetrics.SetSuperscriptYSize(ySuperscriptYSize);
    aMetrics.SetSuperscriptXOffset(ySuperscriptXOffset);
    aMetrics.SetSuperscriptYOffset(ySuperscriptYOffset);
    aMetrics.SetStrikeoutSize(yStrikeoutSize);
    aMetrics.SetStrikeoutPosition(yStrikeoutPosition);
}

void TTableOS_2::VarInstanceImport(TVarInstance &aVarInstance) const
{
    aVarInstance.SetWidthClass(usWidthClass);
    aVarInstance.SetWeightClass(usWeightClass);
    aVarInstance.SetPanose(panose);
    aVarInstance.SetFamilyClass(sFamilyClass);
    aVarInstance.SetSelection(fsSelection);
}

// Overwrites every member except the two optical point sizes, which are not written for versions 1
// and 4. All the source objects must be final before the call, since the values are copied and do
// not follow later changes.
void TTableOS_2::ExportData(const TGlobalMetrics &aGlobalMetrics, const TVariationMetrics &aVariationMetrics,
                            bool aIsSymbol, const TCalculatedProperties &aCalculatedProperties,
                            const TVarInstance &aVarInstance)
{
    // With version 1 SaveToStream stops after the code-page ranges, so the heights, the default
    // and break characters and usMaxContext set below do not reach the file of a symbol font.
    Version = aIsSymbol ? 1 : 4;
    xAvgCharWidth = qint16(aCalculatedProperties.AvgCharWidth);
    usWeightClass = quint16(aVarInstance.WeightClass());
    usWidthClass = quint16(aVarInstance.WidthClass());
    sFamilyClass = qint16(aVarInstance.FamilyClass());
    panose = aVarInstance.Panose();
    // Takes the selection bits of the instance but forces bit 7 to the global setting: 64 becomes
    // 192 when typographic metrics are on, and 192 becomes 64 when they are off.
    fsSelection = quint16(ChangeBit(quint32(aVarInstance.Selection()), 7, aGlobalMetrics.UseTypoMetrics()));
    fsType = quint16(aGlobalMetrics.FontEmbedding());
    ySubscriptXSize = qint16(aVariationMetrics.SubscriptXSize());
    ySubscriptYSize = qint16(aVariationMetrics.SubscriptYSize());
    ySubscriptXOffset = qint16(aVariationMetrics.SubscriptXOffset());
    ySubscriptYOffset = qint16(aVariationMetrics.SubscriptYOffset());
    ySuperscriptXSize = qint16(aVariationMetrics.SuperscriptXSize());
    ySuperscriptYSize = qint16(aVariationMetrics.SuperscriptYSize());
    ySuperscriptXOffset = qint16(aVariationMetrics.SuperscriptXOffset());
    ySuperscriptYOffset = qint16(aVariationMetrics.SuperscriptYOffset());
    yStrikeoutSize = qint16(aVariationMetrics.StrikeoutSize());
    yStrikeoutPosition = qint16(aVariationMetrics.StrikeoutPosition());
    ulUnicodeRange1 = aGlobalMetrics.UnicodeRange1();
    ulUnicodeRange2 = aGlobalMetrics.UnicodeRange2();
    ulUnicodeRange3 = aGlobalMetrics.UnicodeRange3();
    ulUnicodeRange4 = aGlobalMetrics.UnicodeRange4();
    ulCodePageRange1 = aGlobalMetrics.CodePageRange1();
    ulCodePageRange2 = aGlobalMetrics.CodePageRange2();
    achVendID = aGlobalMetrics.VendID();
    // Clamped, not truncated, because characters may lie above U+FFFF. Cutting U+1F600 to 16 bits
    // would give 0xF600, an unrelated character.
    usFirstCharIndex = quint16(ClampUInt16(aCalculatedProperties.FirstCharacter));
    usLastCharIndex = quint16(ClampUInt16(aCalculatedProperties.LastCharacter));
    sTypoAscender = qint16(aVariationMetrics.TypoAscender());
    sTypoDescender = qint16(aVariationMetrics.TypoDescender());
    sTypoLineGap = qint16(aVariationMetrics.TypoLineGap());
    usWinAscent = quint16(aVariationMetrics.WinAscent());
    // Undoes the sign change of VariationMetricsImport, so -434 is stored as 434. The field is
    // unsigned, which requires the metrics to hold zero or a negative value.
    usWinDescent = quint16(-aVariationMetrics.WinDescent());
    sxHeight = qint16(aVariationMetrics.xHeight());
    sCapHeight = qint16(aVariationMetrics.CapHeight());
    usDefaultChar = 0;
    usBreakChar = quint16(aCalculatedProperties.BreakChar);
    // Reset on each export, so the real value has to be set after this call and before
    // SaveToStream.
    usMaxContext = 0;
}

// Reads the selection bits directly: bit 6 means regular and bit 0 italic. The default fsSelection
// of 64 thus gives a regular, upright font.
void TTableOS_2::AddGeneralFontInfo(TGeneralFontInfoItem &aItem) const
{
    aItem.Weight = usWeightClass;
    aItem.FontSelection = fsSelection;
    aItem.IsRegular = IsBitSet(fsSelection, 6);
    aItem.Italic = IsBitSet(fsSelection, 0);
    // The flag is only raised, so a true value set elsewhere survives. A version 0 file has
    // Version 4 after loading, but its code-page ranges were set to 0, so bit 31 is clear and the
    // flag is left alone.
    if (Version > 0 && IsBitSet(ulCodePageRange1, 31))
        aItem.IsSymbol = true;
}

} // namespace vt
