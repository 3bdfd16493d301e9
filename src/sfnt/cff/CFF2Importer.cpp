/*
 * Loads the parts of a CFF2 table and then draws each glyph once for every master of the document.
 * The top dictionary comes first because it holds the offsets of most other parts, and the
 * variation store must be loaded before buildOutlines, which derives masters from it and evaluates
 * blends with it. Private dictionaries are only ever appended, so a second table needs a new
 * importer.
 */
#include "sfnt/cff/CFF2Importer.h"

#include "sfnt/cff/CFF2CharString.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt::cff2 {

TCFF2Importer::TCFF2Importer(TFontContainer &aFontContainer)
    : fFontContainer(aFontContainer), fItemVariationStore(std::make_unique<TItemVariationStore>())
{
}

TCFF2Importer::~TCFF2Importer() = default;

namespace {

void seekInside(TByteReader &aReader, qint64 aOffset)
{
    // An offset equal to the table size passes, since it is a valid position with nothing left to
    // read.
    if (aOffset < 0 || aOffset > aReader.Size())
        RaiseFontException(QStringLiteral("Invalid CFF2 offset %1").arg(aOffset));
    aReader.Seek(aOffset);
}

} // namespace

void TCFF2Importer::LoadFromCFF2Table(TByteReader &aReader)
{
    aReader.Seek(0);
    const int major = aReader.ReadUInt8();
    aReader.ReadUInt8();
    const int headerSize = aReader.ReadUInt8();
    const int topDICTLength = aReader.ReadUInt16();
    // The five header bytes are two for the version, one for the header size and two for the
    // length of the top dictionary.
    if (aReader.Overrun() || major != 2 || headerSize != 5 || !aReader.CanRead(topDICTLength))
        RaiseFontException(QStringLiteral("Invalid CFF2 header"));
    fTopDICT.LoadFromStream(aReader, topDICTLength);
    // The global subroutines follow the top dictionary directly and have no stored offset. This
    // position is also the lowest one accepted for the charstrings and the font dictionaries.
    const qint64 dataStart = headerSize + topDICTLength;
    seekInside(aReader, dataStart);
    fGlobalSubrINDEX.LoadFromStream(aReader);
    if (fTopDICT.fCharStringINDEXOffset < dataStart)
        RaiseFontException(QStringLiteral("Invalid CharStringINDEXOffset"));
    seekInside(aReader, fTopDICT.fCharStringINDEXOffset);
    fCharStringINDEX.LoadFromStream(aReader);
    // Charstrings are matched to glyphs by position alone, so the counts must agree before
    // buildOutlines uses one index for both.
    if (fCharStringINDEX.Count() != fFontContainer.Count())
        RaiseFontException(QStringLiteral("Glyph count mismatch"));
    // Without a select table, buildOutlines uses font dictionary 0 for every glyph.
    if (fTopDICT.fFontDICTSelectOffset > 0) {
        fFontDICTSelect = std::make_unique<TFontDICTSelect>(fCharStringINDEX.Count());
        seekInside(aReader, fTopDICT.fFontDICTSelectOffset);
        fFontDICTSelect->LoadFromStream(aReader);
    }
    readFontDICTs(aReader, dataStart);
    if (fTopDICT.fVariationStoreOffset > 0) {
        // The store follows a 16-bit length.
        seekInside(aReader, fTopDICT.fVariationStoreOffset + 2);
        // The slice lets offsets within the store count from its own first byte.
        fItemVariationStore->LoadFromStream(aReader.Slice(aReader.Position(), aReader.Remaining()),
                                            fFontContainer.VariationAxes().Used());
    }
    buildOutlines();
}

void TCFF2Importer::readFontDICTs(TByteReader &aReader, qint64 aMinimumOffset)
{
    if (fTopDICT.fFontDICTINDEXOffset < aMinimumOffset)
        RaiseFontException(QStringLiteral("Invalid CharStringINDEXOffset"));
    seekInside(aReader, fTopDICT.fFontDICTINDEXOffset);
    fFontDICTINDEX.LoadFromStream(aReader);
    // Font dictionaries are read from the index's own data, while aReader is used for private
    // dictionaries, whose offsets count from the start of the table.
    TByteReader fontDICTs(fFontDICTINDEX.Data());
    for (int i = 0; i < fFontDICTINDEX.Count(); ++i) {
        qint64 position = 0, length = 0;
        fFontDICTINDEX.GetItemInfo(i, position, length);
        if (length == 0)
            continue;
        TFontDICT fontDICT;
        fontDICTs.Seek(position);
        fontDICT.LoadFromStream(fontDICTs, length);
        // A font dictionary that names no private dictionary still adds a default one, so glyphs
        // that select it have an entry to use.
        auto privateDICT = std::make_unique<TPrivateDICT>();
        const qint64 offset = fontDICT.fPrivateDICTOffset, size = fontDICT.fPrivateDICTSize;
        if (offset > 0 && size > 0) {
            // The first test keeps the subtraction in the second from going negative.
            if (offset > aReader.Size() || size > aReader.Size() - offset)
                RaiseFontException(QStringLiteral("Invalid CFF2 Private DICT"));
            aReader.Seek(offset);
            privateDICT->LoadFromStream(aReader, size);
            if (privateDICT->fLocalSubrINDEXOffset > 0) {
                // This offset counts from the private dictionary, not from the table: a dictionary
                // at 1000 with an offset of 40 has its subroutines at 1040.
                seekInside(aReader, offset + privateDICT->fLocalSubrINDEXOffset);
                privateDICT->fLocalSubrINDEX.LoadFromStream(aReader);
            }
        }
        fPrivateDICTs.push_back(std::move(privateDICT));
    }
}

void TCFF2Importer::buildOutlines()
{
    TFontMasters &masters = fFontContainer.FontMasters();
    TVarTupleRefs tuples;
    fItemVariationStore->AllTuples(tuples);
    // All masters are requested before the loop below, so each glyph is also drawn for those the
    // store adds. Masters already in the document are drawn too.
    for (const TVarTuple *tuple : tuples) {
        TVarTuple location = *tuple;
        masters.ForceMaster(location, true);
    }
    TCharString charString(fGlobalSubrINDEX, fItemVariationStore.get());
    TByteReader charStrings(fCharStringINDEX.Data());
    for (int m = 0; m < masters.Count(); ++m) {
        TFontMaster *master = masters[m];
        for (int g = 0; g < fCharStringINDEX.Count(); ++g) {
            // The layer is requested before the length test, so a glyph with an empty charstring
            // has one for each master as well.
            TGlyphLayerMaster *layer = fFontContainer[g]->Layers().ForceMaster(master, false);
            qint64 position = 0, length = 0;
            fCharStringINDEX.GetItemInfo(g, position, length);
            if (length == 0)
                continue;
            const int fd = fFontDICTSelect ? fFontDICTSelect->GetFontDICTIndex(g) : 0;
            // The select table can name a dictionary the font does not have, so the index is
            // checked before use.
            if (fd < 0 || fd >= int(fPrivateDICTs.size()))
                RaiseArgumentOutOfRange();
            // The layer and the private dictionary change with each glyph, so Begin is called
            // before every run.
            charString.Begin(master->Tuple(), layer->Outline()->Elements(), *fPrivateDICTs[std::size_t(fd)]);
            charStrings.Seek(position);
            charString.LoadFromStream(charStrings, length);
        }
    }
}

} // namespace vt::cff2
