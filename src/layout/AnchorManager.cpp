/*
 * Reads an old anchor block into temporary entries and moves their anchors into the feature set's
 * store. The version comes first and selects the record form, then the class names are loaded, and
 * then the records, which refer to those classes by number. Once the store has the anchors, the
 * entries are dropped.
 */
#include "layout/AnchorManager.h"

#include "framework/Format.h"
#include "layout/AnchorClasses.h"
#include "layout/FeatureSetStream.h"
#include "layout/GlyphAnchors.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// A version 1 record whose first value is this carries an anchor list.
constexpr qint32 kAnchorListMarker = -2;
// Glyph, anchor count, class and flags: the smallest record of either version.
constexpr int kMinRecordSize = 16;

} // namespace

TAnchorClassManagerEntry::TAnchorClassManagerEntry(TAnchorClassManagerEntries *aParent, int aGlyph, bool aMark,
                                                   TAnchorClass *aClass)
    : TAnchorClassManagerEntry(aParent, aGlyph, aMark, aClass, 0, 0)
{
}

// Both coordinates are narrowed to 16 bits, so values outside -32768 to 32767 are not kept as
// given.
TAnchorClassManagerEntry::TAnchorClassManagerEntry(TAnchorClassManagerEntries *aParent, int aGlyph, bool aMark,
                                                   TAnchorClass *aClass, int aX, int aY)
    : fGlyph(aGlyph), fMark(aMark), fParent(aParent), fClass(aClass)
{
    TOTGPOSAnchor *seed = fAnchors.ForceAnchor(0);
    seed->SetXCoord(qint16(aX));
    seed->SetYCoord(qint16(aY));
}

void TAnchorClassManagerEntry::LoadFromStreamVX13(QIODevice &aStream, int aVersion)
{
    TOpenTypeFeatureSet *set = fParent->Parent()->FontContainer();
    const TLayoutFont *font = set->Font();
    auto checkedGlyph = [&](qint32 aGlyph) {
        // Without a font there is no glyph count to check against, and just negative indexes are
        // refused.
        if (aGlyph < 0 || (font && aGlyph >= font->GlyphCount()))
            RaiseArgumentOutOfRange();
        return aGlyph;
    };
    if (aVersion == 2) {
        fGlyph = checkedGlyph(fss::ReadI32(aStream));
        fAnchors.LoadFromStream(aStream);
    } else {
        // In version 1 this value is either the list marker or the glyph itself. The two cannot
        // clash, since a negative glyph is out of range.
        const qint32 first = fss::ReadI32(aStream);
        if (first == kAnchorListMarker) {
            fGlyph = checkedGlyph(fss::ReadI32(aStream));
            fAnchors.LoadFromStreamLegacyV2(aStream);
        } else {
            fGlyph = checkedGlyph(first);
            // The single anchor takes the seed's place, as the anchor lists
            // of the other record forms do; appended it would sit at
            // component 1 behind a (0, 0) anchor that the file never had.
            fAnchors.Clear();
            fAnchors.LoadFromStreamLegacyV1(aStream);
        }
    }
    const qint32 classNumber = fss::ReadI32(aStream);
    TAnchorClassList &classes = set->AnchorClasses();
    // The upper bound is included because 0 stands for the cursive class and items count from 1:
    // with 3 items, 0 to 3 are valid and 3 means Items(2).
    if (classNumber < 0 || classNumber > classes.Count())
        RaiseArgumentOutOfRange();
    fClass = classNumber == 0 ? classes.EntryExitClass() : classes.Items(classNumber - 1);
    // Bit 0 alone carries the role; the other flag bits are ignored.
    fMark = (fss::ReadI32(aStream) & 1) != 0;
}

void TAnchorClassManagerEntries::LoadFromStreamVX13(QIODevice &aStream, int aVersion)
{
    const qint32 count = fss::ReadCount(aStream, kMinRecordSize);
    for (qint32 i = 0; i < count; ++i) {
        // The entry joins the list before it is read, so the list owns it even if reading throws.
        // Its glyph and null class are placeholders until then.
        TAnchorClassManagerEntry *entry = Add(std::make_unique<TAnchorClassManagerEntry>(this, 0, false, nullptr));
        entry->LoadFromStreamVX13(aStream, aVersion);
    }
}

void TAnchorManager::LoadFromStream(QIODevice &aStream)
{
    const qint32 version = fss::ReadI32(aStream);
    if (version != 1 && version != 2)
        RaiseError(QStringLiteral("Unsupported anchor format %.8x"), {quint32(version)});
    // Replaces the set's present classes, which is why the version is checked first. It has to
    // precede the records, whose class numbers are looked up in this list.
    fFontContainer->AnchorClasses().LoadFromStreamVX13(aStream);
    fEntries.LoadFromStreamVX13(aStream, version);
    ConvertEntries();
}

void TAnchorManager::ConvertEntries()
{
    TGlyphAnchors &store = fFontContainer->Anchors();
    for (const auto &entry : fEntries) {
        TOTGPOSAnchorList *anchors = store.ForceAnchors(entry->Glyph(), entry->CClass(), entry->Mark(), nullptr);
        // Anchors already in the store win, whether from an earlier record or from before the
        // load. A record with an empty list does not claim the place, so a later one can still
        // fill it.
        if (anchors->IsEmpty())
            anchors->Assign(entry->Anchors());
    }
    // Entries hold plain class pointers that keep no class alive, so they are not left behind
    // after the conversion.
    fEntries.Clear();
}

} // namespace vt
