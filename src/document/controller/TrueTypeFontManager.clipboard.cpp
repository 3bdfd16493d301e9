// The clipboard side of the controller: copying, cutting and pasting glyphs
// and contours, the colour SVG document, and importing artwork or a picture
// another program placed on the clipboard.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontGlyphsFromStream.h"
#include "document/ActionOutlineAddComponents.h"
#include "document/ActionOutlineAddElements.h"
#include "document/ContourDocuments.h"
#include "document/DocumentClipboard.h"
#include "document/FontContainer.h"
#include "document/FontSilentUpdate.h"
#include "document/GlyphDataBlock.h"
#include "document/OutlineArtwork.h"
#include "framework/utils.exceptionhandler.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineContours.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>

namespace vt {

namespace {

// These names are the contract between the copy methods and the paste and import methods below. A
// copy builds each block in memory and stores it under one of them. A paste reads the blocks,
// checks version and content, and only then hands an action to PerformSelectionAction, so bad data
// is refused before the font changes. Artwork goes out under two names with the same bytes, and
// firstOf tries such pairs in turn on the way back. The PDF names are only read here.
const QString kFontIdentification = QStringLiteral("KV Font Identification");
const QString kSelection = QStringLiteral("KV Selection");
const QString kGlyphData = QStringLiteral("KV Glyph Data");
const QString kContourData = QStringLiteral("KV Contour Data");
const QString kAI3 = QStringLiteral("ADOBE AI3");
const QString kEPS = QStringLiteral("Encapsulated PostScript");
const QString kSVG = QStringLiteral("Scalable Vector Graphics");
const QString kInkscapeSVG = QStringLiteral("image/x-inkscape-svg");
const QString kPDF = QStringLiteral("Portable Document Format");
const QString kPDFMime = QStringLiteral("application/pdf");

// Writers store these as 32-bit integers, and sameVersion compares the low 16 bits on reading. A
// change to a block's layout needs a new number here, or older blocks would be read with the wrong
// fields.
constexpr quint16 kIdentificationVersion = 7;
constexpr quint16 kSelectionVersion = 7;
constexpr quint16 kContourDataVersion = 8;
// Version, font id, units per em, variable flag.
constexpr qsizetype kIdentificationSize = 11;
// The smallest outline element record: its type byte and a point count.
constexpr qint64 kMinElementBytes = 5;

const QString kInvalidData = QStringLiteral("The clipboard contains invalid data.");
const QString kNotSupported = QStringLiteral("The clipboard contains data that is not supported with this version.");
const QString kNoContours = QStringLiteral("No contours found in the vector data.");
const QString kNoVectorData = QStringLiteral("The clipboard does not contain supported vector data.");
const QString kInvalidVector =
    QStringLiteral("Vector data format is either not valid or contains unsupported features.");

// Holds the clipboard open for one copy or read.
class TClipboardOpening {
public:
    // Open and Close are paired by scope, so an early return or an exception still closes the
    // clipboard. Copying is deleted because a second owner would close it twice.
    TClipboardOpening() : fClipboard(DocumentClipboard()) { fClipboard.Open(); }
    ~TClipboardOpening() { fClipboard.Close(); }
    TClipboardOpening(const TClipboardOpening &) = delete;
    TClipboardOpening &operator=(const TClipboardOpening &) = delete;
    TDocumentClipboard &operator*() const { return fClipboard; }
    TDocumentClipboard *operator->() const { return &fClipboard; }

private:
    // A reference to the clipboard DocumentClipboard() hands out. This class owns the opening and
    // not the clipboard itself.
    TDocumentClipboard &fClipboard;
};

// Reads the formats, each into its own bytes, with the clipboard open only
// while reading.
QList<QByteArray> readFormats(const QStringList &aFormats)
{
    // The result has one entry for each requested format, in the order asked, so callers can pick
    // their blocks by position. A format without data must keep its place as well.
    QList<QByteArray> result;
    TClipboardOpening clipboard;
    for (const QString &format : aFormats)
        result << clipboard->Data(format);
    return result;
}

// Prefers aFormat and turns to aOther only when the first yields no bytes. Both reads share one
// opening, and the result is empty when neither format has data, which callers have to test.
QByteArray firstOf(const QString &aFormat, const QString &aOther)
{
    TClipboardOpening clipboard;
    const QByteArray data = clipboard->Data(aFormat);
    return data.isEmpty() ? clipboard->Data(aOther) : data;
}

// Collects what aWrite produces into one byte array. A writer that throws does so before its block
// reaches SetData, so no half-written block is stored.
QByteArray written(const std::function<void(QIODevice &)> &aWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aWrite(buffer);
    return buffer.data();
}

bool sameVersion(quint32 aValue, quint16 aVersion)
{
    // Only the low word counts: 0x00010007 matches version 7, while 0x00000008 does not.
    return quint16(aValue & 0xFFFF) == aVersion;
}

// The fields stand in the order in which they lie in the block. Both copy methods write that order
// and readIdentification reads it back, so the three places have to change together.
struct TIdentification {
    quint32 fVersion = 0;
    quint32 fFontId = 0;
    quint16 fUnitsPerEm = 0;
    bool fVariable = false;
};

// False when the block is too short to hold its fields.
bool readIdentification(const QByteArray &aBlock, TIdentification &aResult)
{
    // Two 32-bit values, a word and a byte make 4 + 4 + 2 + 1 = 11 bytes. An empty block fails
    // here too, and bytes beyond the eleventh are ignored.
    if (aBlock.size() < kIdentificationSize)
        return false;
    // QBuffer takes a non-const array, hence the cast. Opening it read-only keeps the caller's
    // bytes unchanged.
    QBuffer buffer(const_cast<QByteArray *>(&aBlock));
    buffer.open(QIODevice::ReadOnly);
    aResult.fVersion = fdt::ReadCardinal(buffer);
    aResult.fFontId = fdt::ReadCardinal(buffer);
    aResult.fUnitsPerEm = fdt::ReadWord(buffer);
    aResult.fVariable = fdt::ReadByte(buffer) != 0;
    return true;
}

// Small source em squares are no real em squares: their glyphs are taken
// as they are.
double pasteScale(quint16 aSourceUnitsPerEm, int aUnitsPerEm)
{
    // From 1000 units into a font of 2048 the factor is 2.048. A source of 15 gives 1.0, and so
    // does 0, which would otherwise divide by zero.
    return aSourceUnitsPerEm < 16 ? 1.0 : double(aUnitsPerEm) / aSourceUnitsPerEm;
}

// The elements of a layer that a copy takes (all, or the selected ones by
// ascending index) as contours: a path its contour, a component the contours
// of its decomposed outline.
void collectContours(TBaseGlyphLayer &aLayer, bool aWhole, TOutlineContours &aContours)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    QList<int> indexes;
    if (aWhole) {
        for (int i = 0; i < elements.Count(); ++i)
            indexes << i;
    } else {
        // Indexes that no longer fit the outline are dropped. The sorting works on a local list,
        // so the order in which the user selected the elements stays as it is in the layer, unlike
        // in SaveSelectedContoursToStream.
        const TElementSelection &selection = aLayer.Selection().ElementSelection();
        for (int i = 0; i < selection.Count(); ++i)
            if (elements.ValidIndex(selection.Items(i)))
                indexes << selection.Items(i);
        std::sort(indexes.begin(), indexes.end());
    }
    for (int i : indexes)
        elements.Items(i)->CopyDecomposed(aContours);
}

// The elements of a temporary glyph's one layer, for the default master.
TOutlineElements &defaultMasterElements(TFontContainer &aFont, TGlyphContainer &aTemp)
{
    // The reference leads into a layer of aTemp, so the caller has to keep the temporary glyph
    // alive for as long as it uses the elements.
    return aTemp.Layers().ForceMaster(aFont.FontMasters().DefaultMaster(), false)->Outline()->Elements();
}

} // namespace

// --- Single selected glyph ---

TGlyphContainer *TTrueTypeFontManager::GetSingleSelectedGlyph() const
{
    // Null means that no glyph or more than one is selected, or that the selected index is not a
    // valid glyph of the font. Callers take it as a reason to do nothing or to leave out the
    // single-glyph formats.
    if (fSelectedGlyphList->Count() != 1)
        return nullptr;
    const int index = fSelectedGlyphList->Items(0);
    return fFontContainer->ValidGlyphId(index) ? fFontContainer->Items(index) : nullptr;
}

// Finds, in the single selected glyph, the layer that corresponds to the one shown. The caller
// owns the returned instance and should hold it while using its layer.
std::unique_ptr<TLayerInstance> TTrueTypeFontManager::GetSingleSelectedGlyphLayer() const
{
    TGlyphContainer *glyph = GetSingleSelectedGlyph();
    const TBaseLayer *shown = fSelectedLayerInstance->Layer();
    if (!glyph || !shown)
        return nullptr;
    std::unique_ptr<TLayerInstance> instance = glyph->Layers().InstanceNeededEx(*shown);
    // An instance without a layer is turned into null, so callers need just one test before they
    // dereference Layer(). The move is spelled out because a local inside a conditional expression
    // is not moved implicitly.
    return instance && instance->Layer() ? std::move(instance) : nullptr;
}

// --- Blocks ---

void TTrueTypeFontManager::SaveGlyphContoursToStream(QIODevice &aStream, TBaseGlyphLayer &aLayer)
{
    // Writes version, element count and then the element records, the layout
    // PasteSelectedContoursToGlyphLayer reads. Components are stored as elements here and not
    // decomposed, in contrast to the EPS and SVG writers.
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.SaveGlyphContoursToStream"),
                                 QString::number(aLayer.Outline()->Elements().OutlineContours().Count()));
    fdt::WriteInteger(aStream, kContourDataVersion);
    fdt::WriteInteger(aStream, elements.Count());
    for (int i = 0; i < elements.Count(); ++i)
        elements.SaveElementToStreamUniversal(aStream, i);
}

void TTrueTypeFontManager::SaveSelectedContoursToStream(QIODevice &aStream, TBaseGlyphLayer &aLayer)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    TElementSelection &selection = aLayer.Selection().ElementSelection();
    // This reorders the layer's own selection, not a copy of it. The records then follow outline
    // order whatever order the elements were selected in.
    selection.SortByIndex();
    // The valid indexes are gathered first because the count precedes the records. With 5, 1 and 9
    // selected and 9 not valid, the block holds the count 2 and then elements 1 and 5.
    QList<int> indexes;
    for (int i = 0; i < selection.Count(); ++i)
        if (elements.ValidIndex(selection.Items(i)))
            indexes << selection.Items(i);
    TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.SaveSelectedContoursToStream"),
                                 QString::number(indexes.size()));
    fdt::WriteInteger(aStream, kContourDataVersion);
    fdt::WriteInteger(aStream, qint32(indexes.size()));
    for (int i : indexes)
        elements.SaveElementToStreamUniversal(aStream, i);
}

void TTrueTypeFontManager::SaveLayerToEPSStream(QIODevice &aStream, TBaseGlyphLayer &aLayer, bool aWhole) const
{
    // Nothing is written for an outline without contours, and the caller gets an empty block. The
    // test covers the whole outline, even when aWhole is false and only the selection is exported.
    if (!aLayer.Outline()->HasContours())
        return;
    TOutlineContours contours;
    collectContours(aLayer, aWhole, contours);
    // Placement comes from the user settings and this font's units per em, and
    // SaveLayerToSVGStream obtains it the same way, so the two exports of one copy agree.
    const TContourDocumentPlacement placement =
        TContourDocumentPlacement::FromSettings(UI().Settings(), fFontContainer->UnitsPerEm());
    aStream.write(
        DocumentText(PostScriptDocument(contours, placement, QDateTime::currentDateTime(), QLocale::system())));
}

void TTrueTypeFontManager::SaveLayerToSVGStream(QIODevice &aStream, TBaseGlyphLayer &aLayer, bool aWhole) const
{
    if (!aLayer.Outline()->HasContours())
        return;
    TOutlineContours contours;
    // Components arrive here as plain contours, because the document is built from contours alone.
    // A reader of the SVG gets the shape but no reference to the component glyph.
    collectContours(aLayer, aWhole, contours);
    const TContourDocumentPlacement placement =
        TContourDocumentPlacement::FromSettings(UI().Settings(), fFontContainer->UnitsPerEm());
    aStream.write(DocumentText(SVGDocument(contours, placement)));
}

// --- Glyphs ---

void TTrueTypeFontManager::CopySelectedGlyphs()
{
    TFontContainer &font = *fFontContainer;
    // The names are saved before the forced renaming below, since this copy is the only way back
    // to them. The copy must leave the font's names as it found them, on success and on failure.
    const QByteArray names = written([&](QIODevice &s) { font.SaveGlyphNamesToStream(s); });
    const auto restoreNames = [&]() {
        TFontSilentUpdate silent(font);
        QBuffer buffer(const_cast<QByteArray *>(&names));
        buffer.open(QIODevice::ReadOnly);
        font.LoadGlyphNamesFromStream(buffer);
    };
    {
        // Unique, non-empty names identify the copied glyphs in any document.
        TFontSilentUpdate silent(font);
        font.ForceBasicUniqueGlyphNames();
    }
    // Everything that carries glyph names has to be written inside this block, while the unique
    // names are in force. The clipboard opening is local to it as well, so it is closed before the
    // names are restored on either path.
    try {
        const std::unique_ptr<TLayerInstance> single = GetSingleSelectedGlyphLayer();
        const QList<int> glyphs = fSelectedGlyphList->Values();
        TClipboardOpening clipboard;
        clipboard->SetData(kFontIdentification, written([&](QIODevice &s) {
                               fdt::WriteInteger(s, kIdentificationVersion);
                               fdt::WriteCardinal(s, font.FontId());
                               fdt::WriteWord(s, quint16(font.UnitsPerEm()));
                               fdt::WriteByte(s, font.IsVariable() ? 1 : 0);
                           }));
        // One name per line, each with its own line end: glyphs A and B give "A\r\nB\r\n".
        QString text;
        for (int g : glyphs)
            text += font.Items(g)->Name() + QStringLiteral("\r\n");
        clipboard->SetText(text);
        // Stores the glyph indexes behind a version. PasteSelectedGlyphsToGlyph uses them only for
        // the same, unchanged font and otherwise goes by the names in the glyph data.
        clipboard->SetData(kSelection, written([&](QIODevice &s) {
                               fdt::WriteInteger(s, kSelectionVersion);
                               fSelectedGlyphList->SaveToStream(s);
                           }));
        clipboard->SetData(kGlyphData, SaveGlyphDataBlock(font, glyphs, *fSelectedLayerInstance->Layer()));
        // The paste methods combine this flag with the font id before they treat the data as
        // coming from this font. It is set once the identification, selection and glyph data are
        // stored, so an exception before that leaves it as it was.
        fValidInternalCopyState = true;
        // Contours and artwork describe one outline, so they are added only for a single glyph
        // that has contours. Such a copy can then also be pasted as contours or into a drawing
        // program.
        if (single && single->Layer()->Outline()->HasContours()) {
            TBaseGlyphLayer &layer = *single->Layer();
            clipboard->SetData(kContourData, written([&](QIODevice &s) { SaveGlyphContoursToStream(s, layer); }));
            // Written once and stored under both names, so a program that knows just one of them
            // still finds the artwork.
            const QByteArray eps = written([&](QIODevice &s) { SaveLayerToEPSStream(s, layer, true); });
            clipboard->SetData(kAI3, eps);
            clipboard->SetData(kEPS, eps);
            const QByteArray svg = written([&](QIODevice &s) { SaveLayerToSVGStream(s, layer, true); });
            clipboard->SetData(kSVG, svg);
            clipboard->SetData(kInkscapeSVG, svg);
        }
    } catch (...) {
        // Restores the names first and then passes the same exception on, so the caller still
        // learns of the failure.
        restoreNames();
        throw;
    }
    restoreNames();
}

void TTrueTypeFontManager::CutSelectedGlyphs()
{
    // Tested before the copy, so a cut that may not delete leaves the clipboard alone. The copy in
    // turn comes before the deletion: if it throws, the glyphs stay in the font.
    if (!CanDeleteSelectedGlyphs())
        return;
    CopySelectedGlyphs();
    std::unique_ptr<TActionBase> action = CreateAction(atFontDeleteGlyphs, stFont);
    action->SetName(QStringLiteral("Cut Glyphs"));
    PerformSelectionAction(*action);
}

void TTrueTypeFontManager::PasteSelectedGlyphs(bool aPasteSpecial)
{
    const QList<QByteArray> blocks = readFormats({kFontIdentification, kGlyphData});
    TIdentification identification;
    // An absent or too short identification is reported as invalid data, a well-formed one with
    // another version as not supported.
    if (blocks[0].isEmpty() || !readIdentification(blocks[0], identification)) {
        UI().ShowError(kInvalidData);
        return;
    }
    if (!sameVersion(identification.fVersion, kIdentificationVersion)) {
        UI().ShowError(kNotSupported);
        return;
    }
    // A block from another program is checked before anything changes.
    try {
        // The parsed result is dropped, since the call serves only to raise an exception on
        // malformed bytes. The action below receives the raw block.
        ReadGlyphDataBlock(blocks[1], 0);
    } catch (const Exception &) {
        UI().ShowError(kInvalidData);
        return;
    }
    // The font id alone is not enough: after changes to the font, the copied data may no longer
    // match it although the id does.
    const bool sameFont = identification.fFontId == fFontContainer->FontId() && fValidInternalCopyState;
    const double scale = pasteScale(identification.fUnitsPerEm, fFontContainer->UnitsPerEm());
    QString caption = QStringLiteral("Paste");
    TPasteSpecialOptions options;
    options.fGlyphPropertyFlags = {gpType, gpOutline, gpMask, gpMetrics, gpExpressions, gpAnchors, gpOutlineColor};
    // All layers are pasted as soon as either font is variable, and just the active layer when
    // neither is.
    options.fGlyphPropertyFlags.Include(identification.fVariable || fFontContainer->IsVariable() ? gpAllLayers
                                                                                                 : gpActiveLayer);
    options.fMetricsPropertyFlags = {mpLSB, mpAW, mpTSB, mpAH};
    // The dialog starts from the options of a plain paste and edits them in place. Cancelling
    // returns before an action exists, so nothing is changed.
    if (aPasteSpecial) {
        caption = QStringLiteral("Paste Special");
        if (!UI().ShowPasteSpecial(identification.fVariable, options))
            return;
    }
    std::unique_ptr<TActionBase> created = CreateAction(atFontGlyphsFromStream, stFont);
    // The cast relies on CreateAction returning this class for atFontGlyphsFromStream. Ownership
    // stays with created, which must live until the action has been performed.
    auto &action = static_cast<TActionFontGlyphsFromStream &>(*created);
    action.SetName(caption);
    action.SetStreamGlyphData(blocks[1]);
    action.SetSameFont(sameFont);
    action.SetScale(scale);
    action.SetPasteDestination(options.fDestination);
    action.SetGlyphPropertyFlags(options.fGlyphPropertyFlags);
    action.SetMetricsPropertyFlags(options.fMetricsPropertyFlags);
    action.SetCharacterPropertyFlag(options.fCharacterPropertyFlag);
    PerformSelectionAction(action);
}

void TTrueTypeFontManager::PasteSelectedGlyphsToGlyph(bool aAsColorMembers)
{
    const QList<QByteArray> blocks = readFormats({kFontIdentification, kSelection, kGlyphData});
    TIdentification identification;
    // An empty clipboard block also ends here, as zero bytes are too few for an identification, so
    // the message differs from the one PasteSelectedGlyphs shows.
    if (!readIdentification(blocks[0], identification) ||
        !sameVersion(identification.fVersion, kIdentificationVersion)) {
        UI().ShowError(kNotSupported);
        return;
    }
    QList<int> glyphs;
    try {
        // The copied indexes name this font's glyphs only while nothing
        // changed since the copy; otherwise the names decide.
        if (identification.fFontId == fFontContainer->FontId() && fValidInternalCopyState) {
            QBuffer buffer(const_cast<QByteArray *>(&blocks[1]));
            buffer.open(QIODevice::ReadOnly);
            if (!sameVersion(fdt::ReadCardinal(buffer), kSelectionVersion)) {
                UI().ShowError(kNotSupported);
                return;
            }
            // The 4 is the size in bytes of one stored index, matching the ReadInteger in the
            // loop.
            const qint32 count = ReadCheckedCount(buffer, 4);
            for (qint32 i = 0; i < count; ++i) {
                const qint32 g = fdt::ReadInteger(buffer);
                // One index outside the font rejects the whole list. The exception goes to the
                // handler below, which reports invalid data, and no partial list is pasted.
                if (!fFontContainer->ValidGlyphId(g))
                    throw EStreamReadError(QStringLiteral("Stream read error"));
                glyphs << g;
            }
        } else {
            // Looks for each glyph of this font among the copied names. The list therefore follows
            // this font's glyph order and not the order of the copy, and copied names that the
            // font lacks are left out: with A and B copied and only B present at index 5, the list
            // is just 5.
            const TGlyphDataBlock block = ReadGlyphDataBlock(blocks[2], 0);
            for (int g = 0; g < fFontContainer->Count(); ++g)
                if (block.fGlyphNames.contains(fFontContainer->Items(g)->Name()))
                    glyphs << g;
        }
    } catch (const Exception &) {
        UI().ShowError(kInvalidData);
        return;
    }
    if (glyphs.isEmpty())
        return;
    if (aAsColorMembers) {
        // Colour members are added to one glyph, so nothing happens unless exactly one is
        // selected.
        if (TGlyphContainer *glyph = GetSingleSelectedGlyph())
            AddColorGlyphMembers(glyph->GetGlyphIndex(), glyphs, QStringLiteral("Paste Color Glyph Members"));
        return;
    }
    // Unlike a contour import, which targets the active layer, members are added with all layers
    // as the target.
    std::unique_ptr<TActionBase> created = CreateAction(atOutlineAddGlyphMembers, stAllLayers);
    auto &action = static_cast<TActionOutlineAddComponents &>(*created);
    action.SetName(QStringLiteral("Paste Glyph Members"));
    action.SetGlyphList(glyphs);
    PerformSelectionAction(action);
}

// --- Contours ---

void TTrueTypeFontManager::CopySelectedContours()
{
    TGlyphContainer *glyph = GetSingleSelectedGlyph();
    if (!glyph)
        return;
    const std::unique_ptr<TLayerInstance> instance = GetSingleSelectedGlyphLayer();
    // Both tests come before the clipboard is opened, so a copy without a single usable glyph
    // layer does not touch it.
    if (!instance)
        return;
    TBaseGlyphLayer &layer = *instance->Layer();
    TFontContainer &font = *fFontContainer;
    TClipboardOpening clipboard;
    // A fixed text, as contours have no names to list the way copied glyphs do.
    clipboard->SetText(QStringLiteral("Font Data"));
    clipboard->SetData(kFontIdentification, written([&](QIODevice &s) {
                           fdt::WriteInteger(s, kIdentificationVersion);
                           fdt::WriteCardinal(s, font.FontId());
                           fdt::WriteWord(s, quint16(font.UnitsPerEm()));
                           fdt::WriteByte(s, font.IsVariable() ? 1 : 0);
                       }));
    clipboard->SetData(kContourData, written([&](QIODevice &s) { SaveSelectedContoursToStream(s, layer); }));
    // Passing false limits the artwork to the selected elements. For a layer without contours the
    // bytes are empty, and they are stored all the same.
    const QByteArray eps = written([&](QIODevice &s) { SaveLayerToEPSStream(s, layer, false); });
    clipboard->SetData(kAI3, eps);
    clipboard->SetData(kEPS, eps);
    const QByteArray svg = written([&](QIODevice &s) { SaveLayerToSVGStream(s, layer, false); });
    clipboard->SetData(kSVG, svg);
    clipboard->SetData(kInkscapeSVG, svg);
}

void TTrueTypeFontManager::CutSelectedContours()
{
    // The copy has to run first, because the deletion removes the very elements it reads.
    CopySelectedContours();
    std::unique_ptr<TActionBase> action = CreateAction(atOutlineDeleteElements, stActiveLayer);
    action->SetName(QStringLiteral("Cut Contours"));
    PerformSelectionAction(*action);
}

void TTrueTypeFontManager::PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget)
{
    // Only the contour block is read. No identification is consulted and no scale is worked out,
    // so this method passes the coordinates on as they were stored, whatever the units per em of
    // the source.
    QByteArray block = readFormats({kContourData})[0];
    QBuffer stream(&block);
    stream.open(QIODevice::ReadOnly);
    // The elements are loaded into a temporary glyph. If a record turns out to be damaged halfway,
    // that glyph is discarded and the font has not been touched.
    std::unique_ptr<TGlyphContainer> temp = fFontContainer->CreateTempGlyph();
    TOutlineElements &elements = defaultMasterElements(*fFontContainer, *temp);
    try {
        if (!sameVersion(fdt::ReadCardinal(stream), kContourDataVersion)) {
            UI().ShowError(kNotSupported);
            return;
        }
        // Passes the smallest possible record size along, so that a count can be held against the
        // bytes at hand: 3 elements need at least 15 bytes.
        const qint32 count = ReadCheckedCount(stream, kMinElementBytes);
        TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.LoadSelectedContoursFromStream Main"),
                                     QStringLiteral("Stream size: %1 NumberOfContours: %2").arg(block.size()).arg(count));
        // A valid block without elements is no error, so the paste ends without a message.
        if (count == 0)
            return;
        for (qint32 i = 0; i < count; ++i) {
            TExceptionHandler::StoreInfo(
                QStringLiteral("TTrueTypeFontManager.LoadSelectedContoursFromStream Element"), QString::number(i));
            elements.LoadElementFromStreamUniversal(stream);
        }
    } catch (const Exception &) {
        UI().ShowError(kInvalidData);
        return;
    }
    // Stands outside the try block, so a failure while the action runs is not reported as invalid
    // clipboard data.
    ActionOutlineAddElements(QStringLiteral("Paste Glyph Contours"), elements, false, aTarget);
}

void TTrueTypeFontManager::PasteSelectedContours()
{
    PasteSelectedContoursToGlyphLayer(stGlyphs);
}

void TTrueTypeFontManager::ActionOutlineAddContours(const QString &aUndoRedoText,
                                                    const TOutlineContours &aOutlineContours,
                                                    bool aPerformExchangeTransform, bool aFixContourDirection,
                                                    TSelectionTarget aTarget)
{
    // Without contours no action is created, which keeps an empty step out of the undo list.
    if (aOutlineContours.Count() == 0)
        return;
    // The action takes elements, so the contours are first turned into elements of a temporary
    // glyph. That glyph lives to the end of the method, past the performing of the action.
    std::unique_ptr<TGlyphContainer> temp = fFontContainer->CreateTempGlyph();
    TOutlineElements &elements = defaultMasterElements(*fFontContainer, *temp);
    elements.AddContours(aOutlineContours);
    std::unique_ptr<TActionBase> created = CreateAction(atOutlineAddElements, aTarget);
    auto &action = static_cast<TActionOutlineAddElements &>(*created);
    action.SetName(aUndoRedoText);
    action.OutlineElements().AddElements(elements);
    action.SetFixContourDirection(aFixContourDirection);
    // Set only for contours. ActionOutlineAddElements leaves it at the action's own default, since
    // its elements come from another glyph layer and not from an import.
    action.SetPerformExchangeTransform(aPerformExchangeTransform);
    action.SetPreferredOutlineFormat(PreferredOutlineFormat());
    PerformSelectionAction(action);
}

void TTrueTypeFontManager::ActionOutlineAddElements(const QString &aUndoRedoText, const TOutlineElements &aElements,
                                                    bool aFixContourDirection, TSelectionTarget aTarget)
{
    if (aElements.Count() == 0)
        return;
    std::unique_ptr<TActionBase> created = CreateAction(atOutlineAddElements, aTarget);
    auto &action = static_cast<TActionOutlineAddElements &>(*created);
    action.SetName(aUndoRedoText);
    action.OutlineElements().AddElements(aElements);
    action.SetFixContourDirection(aFixContourDirection);
    action.SetPreferredOutlineFormat(PreferredOutlineFormat());
    PerformSelectionAction(action);
}

void TTrueTypeFontManager::AddContoursToGlyphEx(TBaseGlyphLayer *aLayerMasterSrc, const QString &aTitle)
{
    // Null is accepted and does nothing. The elements of the whole source layer are added to the
    // active layer, whatever is selected in the source.
    if (!aLayerMasterSrc)
        return;
    ActionOutlineAddElements(aTitle, aLayerMasterSrc->Outline()->Elements(), false, stActiveLayer);
}

// --- Colour ---

void TTrueTypeFontManager::CopyGlyphAsColor(int GlyphIndex)
{
    if (!fFontContainer->ValidGlyphId(GlyphIndex))
        return;
    // The document is built before the clipboard is opened, which keeps the opening short and the
    // clipboard untouched if building it fails.
    const QByteArray document = fFontContainer->Items(GlyphIndex)->ColorSVGDocument();
    TClipboardOpening clipboard;
    clipboard->SetData(kSVG, document);
    clipboard->SetData(kInkscapeSVG, document);
}

void TTrueTypeFontManager::ImportGlyphColorFromClipBoard(int GlyphIndex)
{
    // Only probes for SVG data. The method called here opens the clipboard again and reads the
    // document itself.
    if (!firstOf(kSVG, kInkscapeSVG).isEmpty())
        ImportSVGAsColorFromClipBoard(GlyphIndex);
}

void TTrueTypeFontManager::ImportSVGAsColorFromClipBoard(int GlyphIndex)
{
    // Not const, because the QBuffer below needs a modifiable array. The array also has to outlive
    // that buffer.
    QByteArray document = firstOf(kSVG, kInkscapeSVG);
    if (document.isEmpty() || !fFontContainer->ValidGlyphId(GlyphIndex))
        return;
    // Through the colour-SVG action, so that the replacement can be undone.
    QBuffer stream(&document);
    stream.open(QIODevice::ReadOnly);
    ColorSVGLoadFromStream(GlyphIndex, stream);
}

// --- Imports ---

void TTrueTypeFontManager::ImportGlyphOutlineFromClipBoard()
{
    bool svg = false;
    bool eps = false;
    bool pdf = false;
    bool bitmap = false;
    {
        // This inner scope closes the clipboard before any import starts, as each import method
        // opens it again for itself.
        TClipboardOpening clipboard;
        svg = clipboard->HasFormat(kSVG) || clipboard->HasFormat(kInkscapeSVG);
        eps = clipboard->HasFormat(kEPS) || clipboard->HasFormat(kAI3);
        pdf = clipboard->HasFormat(kPDF) || clipboard->HasFormat(kPDFMime);
        bitmap = !clipboard->Bitmap().isNull();
    }
    // The order is the preference: SVG, then EPS, then PDF, and a bitmap last because it has to be
    // traced. A clipboard with both a PDF and a picture imports the PDF. If the chosen import
    // fails, the others are not tried.
    if (svg)
        ImportSVGFromClipBoard();
    else if (eps)
        ImportEPSFromClipBoard();
    else if (pdf)
        ImportPDFFromClipBoard();
    else if (bitmap)
        ImportImageFromClipBoard();
}

namespace {

// What the vector imports read goes into the shown layer as one step.
void addVectorContours(TTrueTypeFontManager &aManager, const TOutlineContours &aContours)
{
    // The data was readable but held no contours, so this is a message and not an error.
    if (aContours.Count() == 0) {
        aManager.UI().ShowMessage(kNoContours);
        return;
    }
    // Vector data asks for the exchange transform, whereas traced bitmaps pass false for it.
    // Contour directions are left as drawn in both cases.
    aManager.ActionOutlineAddContours(QStringLiteral("Import Vector Data"), aContours, true, false, stActiveLayer);
}

} // namespace

void TTrueTypeFontManager::ImportSVGFromClipBoard()
{
    const QByteArray document = firstOf(kSVG, kInkscapeSVG);
    TOutlineArtworkReaders *readers = OutlineArtworkReaders();
    // Returns silently when there is no data or no reader, while the EPS and PDF imports show an
    // error in that case.
    if (document.isEmpty() || !readers)
        return;
    TOutlineContours contours;
    try {
        readers->ReadSVGData(document, contours);
    } catch (const Exception &) {
        UI().ShowError(kInvalidVector);
        return;
    }
    // Reached only after a complete read. Contours gathered before an exception are dropped with
    // the local list, so no part of a broken document is added.
    addVectorContours(*this, contours);
}

void TTrueTypeFontManager::ImportEPSFromClipBoard()
{
    const QByteArray text = firstOf(kEPS, kAI3);
    TOutlineArtworkReaders *readers = OutlineArtworkReaders();
    TOutlineContours contours;
    try {
        // Without readers a default document stands in. The bounding box test that follows is then
        // what keeps the null pointer from being used, so BoundingBoxValid has to be false by
        // default.
        const TArtworkDocument document = readers ? readers->ReadEPS(text) : TArtworkDocument();
        if (!document.BoundingBoxValid) {
            UI().ShowError(kNoVectorData);
            return;
        }
        // The EPS reader reports whether curves are relative, and that is passed on. The PDF
        // import passes a fixed false instead.
        readers->ContentToContours(document.Content, document.BoundingBox, document.RelativeCurves, contours);
    } catch (const Exception &) {
        UI().ShowError(kNoVectorData);
        return;
    }
    addVectorContours(*this, contours);
}

void TTrueTypeFontManager::ImportPDFFromClipBoard()
{
    const QByteArray data = firstOf(kPDF, kPDFMime);
    TOutlineArtworkReaders *readers = OutlineArtworkReaders();
    // Missing data or a missing reader gives the message about no vector data. Data that is
    // present but cannot be used gives the one about an invalid format.
    if (data.isEmpty() || !readers) {
        UI().ShowError(kNoVectorData);
        return;
    }
    TOutlineContours contours;
    try {
        const TArtworkDocument document = readers->ReadPDFData(data);
        if (!document.BoundingBoxValid) {
            UI().ShowError(kInvalidVector);
            return;
        }
        readers->ContentToContours(document.Content, document.BoundingBox, false, contours);
    } catch (const Exception &) {
        UI().ShowError(kInvalidVector);
        return;
    }
    addVectorContours(*this, contours);
}

void TTrueTypeFontManager::ImportImageFromClipBoard()
{
    QImage picture;
    {
        TClipboardOpening clipboard;
        // The picture is taken out while the clipboard is open and traced after it is closed, so a
        // long trace does not keep it from other programs.
        picture = clipboard->Bitmap();
    }
    if (!picture.isNull())
        ImportBitmap(picture, QStringLiteral("Import Image"));
}

// --- Tracing ---

bool TTrueTypeFontManager::ImportBitmap(const QImage &aBitmap, const QString &aCaption)
{
    TRasterTraceOptions options = TRasterTraceOptions::FromSettings(UI().Settings());
    // Keeps the stored threshold within 0 to 255 by dropping the higher bits, which wraps and does
    // not clamp: 300 becomes 44.
    options.Threshold &= 0xFF;
    TBitmapTracer *tracer = BitmapTracer();
    TOutlineContours contours;
    // False means that there is no tracer or that Trace did not succeed. A trace that succeeds
    // without finding contours still returns true, although nothing is added then.
    if (!tracer || !tracer->Trace(aBitmap, options, &UI(), contours))
        return false;
    ActionOutlineAddContours(aCaption, contours, false, false, stActiveLayer);
    return true;
}

bool TTrueTypeFontManager::ImportFreeDrawBitmap(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition,
                                                const QString &aTitle)
{
    // A free drawing is traced as drawn: full size, no filtering.
    TRasterTraceOptions options;
    options.Resize = 100;
    options.Erode = 0;
    options.Threshold = 192;
    options.SmoothFilter = 0;
    options.ImportMode = 0;
    options.InvertBitmap = false;
    // Scale and position come from the caller, which knows where the drawing was made. The
    // position refers to the left bottom corner of the image.
    options.Multiplier = aMultiplier;
    options.GlyphPositionX = aPosition.x();
    options.GlyphPositionY = aPosition.y();
    options.BitmapPositionOrigin = bpoLeftBottom;
    options.BitmapPositionType = bptImage;
    TBitmapTracer *tracer = BitmapTracer();
    TOutlineContours contours;
    if (!tracer || !tracer->Trace(aBitmap, options, &UI(), contours))
        return false;
    ActionOutlineAddContours(aTitle, contours, false, false, stActiveLayer);
    return true;
}

} // namespace vt
