#include "sfnt/cff/CFFFontEntry.h"

#include "sfnt/TableCmap.h"
#include "sfnt/cff/CFFDicts.h"
#include "sfnt/cff/CFFFont.h"

#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

TCFFFontEntry *TCFFFDArray::GetItem(int aIndex) const
{
    if (aIndex < 0 || aIndex >= int(fEntries.size()))
        RaiseArgumentOutOfRange();
    return fEntries[std::size_t(aIndex)].get();
}

void TCFFFDArray::ReadItem(int /*aIndex*/, TByteReader &aReader, qint64 aSize)
{
    auto entry = std::make_unique<TCFFFontEntry>(fParent);
    entry->fInFDArray = true;
    TByteReader dict = aReader.Slice(aReader.Position(), aSize);
    entry->LoadFromStream(aReader, dict);
    fEntries.push_back(std::move(entry));
}

void TCFFFDArray::WriteItem(int /*aIndex*/, TByteWriter & /*aWriter*/)
{
    throw Exception(QStringLiteral("Not supported!"));
}

TCFFFontEntry::TCFFFontEntry(TCFFFont *aFont)
    : TCFFObject(aFont, this), fCharSet(aFont, this), fCharStrings(aFont, this), fEncoding(aFont, this),
      fFDSelect(aFont, this), fFDArray(aFont, this), fSubr(aFont, this)
{
}

TCFFFontEntry::~TCFFFontEntry() = default;

void TCFFFontEntry::LoadFromStream(TByteReader &aFontStream, TByteReader &aDict)
{
    TCFFTopDICT(fParent, this).LoadFromStream(aFontStream, aDict);
}

void TCFFFontEntry::LoadFromStream(TByteReader &aReader)
{
    LoadFromStream(aReader, aReader);
}

void TCFFFontEntry::PrepareForSave()
{
    if (!fSaveStreams)
        fSaveStreams = std::make_unique<TCFFFontEntrySaveStreams>();
    TByteWriter charset, charStrings, subrs, privateDict;
    fCharSet.SaveToStream(charset);
    fCharStrings.SaveToStream(charStrings);
    fSubr.SaveToStream(subrs);
    // A dry run of the Top DICT enters its strings into the String INDEX
    // before that is written.
    fSaveStreams->fCharSetStream = charset.TakeData();
    fSaveStreams->fCharStringStream = charStrings.TakeData();
    fSaveStreams->fSubroutineStream = subrs.TakeData();
    TByteWriter devNull;
    TCFFTopDICT(fParent, this).SaveToStream(devNull, 0, 0, 0);
    SavePrivateDict(privateDict);
    fSaveStreams->fPrivateDictStream = privateDict.TakeData();
}

void TCFFFontEntry::SaveDictToStream(TByteWriter &aWriter, qint64 aAssumedOffset)
{
    if (!fSaveStreams)
        RaiseFontException(QStringLiteral("You forgot to call PrepareForSave!"));
    const TCFFFont::TSaveSizes sizes = fParent->SaveSizes();
    TCFFTopDICT dict(fParent, this);
    dict.SaveToStream(aWriter, aAssumedOffset, sizes.fStringIndex, sizes.fGlobalSubrs);
    fOffsetCharset = dict.vOffsetCharset;
    fOffsetCharStrings = dict.vOffsetCharStrings;
    fOffsetPrivate = dict.vOffsetPrivate;
}

void TCFFFontEntry::SavePrivateDict(TByteWriter &aWriter)
{
    TCFFPrivateDICT(fParent, this).SaveToStream(aWriter);
}

void TCFFFontEntry::SaveToStream(TByteWriter &aWriter)
{
    const auto placeAt = [&aWriter](qint64 aOffset, const QByteArray &aBytes) {
        // The bytes between the blocks are referenced by nothing; they are zeros.
        while (aWriter.Position() < aOffset)
            aWriter.WriteUInt8(0);
        if (aWriter.Position() != aOffset)
            RaiseFontException(QStringLiteral("CFF blocks overlap at %1").arg(aOffset));
        aWriter.WriteBytes(aBytes);
    };
    placeAt(fOffsetCharset, fSaveStreams->fCharSetStream);
    placeAt(fOffsetCharStrings, fSaveStreams->fCharStringStream);
    placeAt(fOffsetPrivate, fSaveStreams->fPrivateDictStream);
}

void TCFFFontEntry::GetGlyphOutline(int aGlyph, const TTableCmap *aCmap, TOutlineElements &aTarget)
{
    const QByteArray &charString = fCharStrings.GetItem(aGlyph);
    const TCFFSubroutines *local = &fSubr;
    if (fIsCID)
        local = &fFDArray.GetItem(fFDSelect.GetItem(aGlyph))->fSubr;
    fCharStrings.BeginGlyph(aTarget, Matrix2);
    fCharStrings.LoadGlyphFromStream(charString, *local, fParent->SubrsGlobal());
    if (!fCharStrings.fIsComposite)
        return;
    const int accentCode = fCharStrings.fCompositeCharacterCodeA;
    const int baseCode = fCharStrings.fCompositeCharacterCodeB;
    const int accent = aCmap ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(accentCode) : -1;
    const int base = aCmap ? aCmap->GetGlyphIndexFromAdobeStandardEncodingVector(baseCode) : -1;
    if (accent < 0 || base < 0)
        RaiseFontExceptionFmt(QStringLiteral("CFF - Can't create composite for encodings %d and %d."),
                              {accentCode, baseCode});
    aTarget.AddComponent()->Component().GlyphIndexOrg = quint16(base);
    TCompositeMember &accentMember = aTarget.AddComponent()->Component();
    accentMember.GlyphIndexOrg = quint16(accent);
    accentMember.offsetX = fCharStrings.fCompositeCharacterCodeAOffsetX;
    accentMember.offsetY = fCharStrings.fCompositeCharacterCodeAOffsetY;
}

} // namespace vt
