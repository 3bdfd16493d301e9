// The switch between a Unicode and a symbol font as one undo step. Its
// record (replayed by restoreEncoding for undo and redo alike): the
// character list, the global metrics, then per named instance its PANOSE
// (10 bytes) and family class (32-bit little-endian).
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "framework/utils.streams.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

namespace vt {

namespace {

// The container's own conversion: the flag, the PANOSE and family class of
// every named instance (symbolic, class 12, for a symbol font) and the
// character ranges.
void switchContainerEncoding(TFontContainer &aFont, bool aToSymbol)
{
    aFont.fIsSymbol = aToSymbol;
    TPanose panose;
    panose.FamilyType = aToSymbol ? 5 : 2;
    panose.Weight = aToSymbol ? 1 : 0;
    panose.Contrast = aToSymbol ? 1 : 0;
    TVarInstances &instances = aFont.VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        instances.Items(i)->SetPanose(panose);
        instances.Items(i)->SetFamilyClass(aToSymbol ? 0x0C00 : 0);
    }
    aFont.AutoCalcCharRanges();
}

void writePanose(QIODevice &aStream, const TPanose &aPanose)
{
    const quint8 bytes[10] = {aPanose.FamilyType, aPanose.SerifStyle,      aPanose.Weight,   aPanose.Proportion,
                              aPanose.Contrast,   aPanose.StrokeVariation, aPanose.ArmStyle, aPanose.Letterform,
                              aPanose.Midline,    aPanose.XHeight};
    aStream.write(reinterpret_cast<const char *>(bytes), 10);
}

TPanose readPanose(QIODevice &aStream)
{
    const QByteArray b = aStream.read(10);
    if (b.size() != 10)
        throw EStreamReadError(QStringLiteral("PANOSE cut short"));
    return TPanose{quint8(b[0]), quint8(b[1]), quint8(b[2]), quint8(b[3]), quint8(b[4]),
                   quint8(b[5]), quint8(b[6]), quint8(b[7]), quint8(b[8]), quint8(b[9])};
}

} // namespace

void TTrueTypeFontManager::ConvertToSymbol()
{
    convertEncoding(true);
}

void TTrueTypeFontManager::ConvertToUnicode()
{
    convertEncoding(false);
}

void TTrueTypeFontManager::convertEncoding(bool aToSymbol)
{
    if (fFontContainer->fIsSymbol == aToSymbol)
        return;
    UndoBeginUpdate(aToSymbol ? QStringLiteral("Convert to Symbol font") : QStringLiteral("Convert to Unicode font"));
    try {
        QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) { restoreEncoding(aStream); });
        saveEncoding(item);
        switchContainerEncoding(*fFontContainer, aToSymbol);
        fFontContainer->EncodingChanged();
    } catch (...) {
        UndoEndUpdate();
        throw;
    }
    UndoEndUpdate();
}

void TTrueTypeFontManager::saveEncoding(QIODevice &aStream) const
{
    fFontContainer->SaveCharactersToStream(aStream);
    fFontContainer->fGlobalMetrics.SaveToStream(aStream);
    const TVarInstances &instances = fFontContainer->VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        writePanose(aStream, instances.Items(i)->Panose());
        fdt::WriteInt32(aStream, instances.Items(i)->FamilyClass());
    }
}

void TTrueTypeFontManager::restoreEncoding(QIODevice &aStream)
{
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) { restoreEncoding(aOpposite); });
    saveEncoding(item);
    fFontContainer->fIsSymbol = !fFontContainer->fIsSymbol;
    fFontContainer->LoadChararactersFromStream(aStream);
    fFontContainer->fGlobalMetrics.LoadFromStream(aStream, 0);
    TVarInstances &instances = fFontContainer->VarInstances();
    for (int i = 0; i < instances.Count(); ++i) {
        instances.Items(i)->SetPanose(readPanose(aStream));
        instances.Items(i)->SetFamilyClass(fdt::ReadInt32(aStream));
    }
    fFontContainer->EncodingChanged();
}

} // namespace vt
