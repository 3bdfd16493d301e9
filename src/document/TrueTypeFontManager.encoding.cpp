// The switch between a Unicode and a symbol font as one undo step. Its
// record (replayed by restoreEncoding for undo and redo alike): the
// character list, the global metrics, then per named instance its PANOSE
// (10 bytes) and family class (32-bit little-endian).
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/FontPropertyValues.h"
#include "framework/utils.streams.h"
#include "model/variations/VarInstances.h"

namespace vt {

void TTrueTypeFontManager::ConvertToSymbol()
{
    convertEncoding(true);
}

void TTrueTypeFontManager::ConvertToUnicode()
{
    convertEncoding(false);
}

// Both directions share this path, and restoreEncoding is the replay for either.
void TTrueTypeFontManager::convertEncoding(bool aToSymbol)
{
    // Besides avoiding an empty undo step, this guard guarantees that a recorded step really
    // changes the font kind, which restoreEncoding relies on when it flips the flag.
    if (fFontContainer->fIsSymbol == aToSymbol)
        return;
    UndoBeginUpdate(aToSymbol ? QStringLiteral("Convert to Symbol font") : QStringLiteral("Convert to Unicode font"));
    try {
        QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) { restoreEncoding(aStream); });
        // Taken before the conversion, so the record holds the old characters, metrics and
        // instance classes.
        saveEncoding(item);
        if (aToSymbol)
            fFontContainer->ConvertToSymbolEx();
        else
            fFontContainer->ConvertToUnicodeEx();
        fFontContainer->EncodingChanged();
    } catch (...) {
        // Closes the undo group when the conversion throws, then lets the error pass on.
        UndoEndUpdate();
        throw;
    }
    UndoEndUpdate();
}

// Field order here is the format that restoreEncoding reads. The number of instances isn't
// written: each adds 14 bytes (10 for PANOSE, 4 for the class), so three add 42, and the reader
// must find the same instances in the same order.
void TTrueTypeFontManager::saveEncoding(QIODevice &aStream) const
{
    fFontContainer->SaveCharactersToStream(aStream);
    fFontContainer->fGlobalMetrics.SaveToStream(aStream);
    const TVarInstances &instances = fFontContainer->VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        WritePanoseRecord(aStream, instances.Items(i)->Panose());
        fdt::WriteInt32(aStream, instances.Items(i)->FamilyClass());
    }
}

void TTrueTypeFontManager::restoreEncoding(QIODevice &aStream)
{
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) { restoreEncoding(aOpposite); });
    // The present state goes into the opposite item before the lines below overwrite it.
    saveEncoding(item);
    // The flag is flipped rather than read from the record, which works because a step is recorded
    // only when the conversion changes it.
    fFontContainer->fIsSymbol = !fFontContainer->fIsSymbol;
    fFontContainer->LoadChararactersFromStream(aStream);
    fFontContainer->fGlobalMetrics.LoadFromStream(aStream, 0);
    TVarInstances &instances = fFontContainer->VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        // PANOSE comes before the family class, as saveEncoding wrote them; swapping the two reads
        // would misplace the bytes of each instance that follows.
        instances.Items(i)->SetPanose(ReadPanoseRecord(aStream));
        instances.Items(i)->SetFamilyClass(fdt::ReadInt32(aStream));
    }
    fFontContainer->EncodingChanged();
}

} // namespace vt
