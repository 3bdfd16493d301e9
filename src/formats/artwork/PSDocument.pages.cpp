// The page tree down to the first page, and what the importer takes from
// that page: its box, its content and the Illustrator private data.
#include "formats/artwork/PSDocument.h"

#include "formats/artwork/PDFFilters.h"

namespace vt {

namespace {

// Page trees of real files are a few levels deep.
constexpr int kMaxPageTreeDepth = 64;

// False as well when the key is absent or holds something other than a direct name.
bool isName(const TDictionary &aDictionary, const QByteArray &aKey, const QByteArray &aName)
{
    QByteArray value;
    return aDictionary.ValueAsName(aKey, value) && value == aName;
}

// Pieces that refer to one stream again and again would multiply it; the
// joined data is bounded like one inflated stream.
void appendBounded(QByteArray &aTarget, const QByteArray &aPiece)
{
    if (aTarget.size() + aPiece.size() > kMaxInflatedSize)
        RaiseCorruptStream();
    aTarget.append(aPiece);
}

} // namespace

// Takes null, so the result of Value() can be passed on unchecked. A dictionary written in place
// is refused, and so is a stream, although it has a dictionary too.
const TDictionary *TPSDocument::referencedDictionary(const TObjectValue *aValue)
{
    if (!aValue || aValue->ObjectType != TObjectType::otIndirectReference)
        return nullptr;
    const TObjectValue *value = ResolvedValue(aValue->IndirectObject);
    if (!value || value->ObjectType != TObjectType::otDictionary)
        return nullptr;
    return value->ValueDictionary.get();
}

void TPSDocument::processCatalog()
{
    const TObjectValue *root = ResolvedValue(fRoot);
    if (!root || root->ObjectType != TObjectType::otDictionary || !isName(*root->ValueDictionary, "Type", "Catalog"))
        return;
    TObjectInfo pages;
    if (root->ValueDictionary->ValueAsIndirectReference("Pages", pages))
        processPages(pages, 0);
}

// Alternates with processPageTreeNode and follows only the first kid at each level; when that
// branch leads to no page, no sibling is tried. The numbers in fVisitedPageNodes stay until Clear.
void TPSDocument::processPages(const TObjectInfo &aPages, int aDepth)
{
    // A first kid that leads back up the tree would descend for ever.
    if (aDepth > kMaxPageTreeDepth || fVisitedPageNodes.contains(aPages.ObjectID))
        return;
    fVisitedPageNodes << aPages.ObjectID;
    const TObjectValue *node = ResolvedValue(aPages);
    if (!node || node->ObjectType != TObjectType::otDictionary)
        return;
    const TDictionary &pages = *node->ValueDictionary;
    qint64 count = 0;
    const TArrayObject *kids = pages.ValueAsArray("Kids");
    if (!pages.ValueAsInteger("Count", count) || count <= 0 || !isName(pages, "Type", "Pages") || !kids ||
        kids->Count() == 0 || kids->Get(0).ObjectType != TObjectType::otIndirectReference)
        return;
    // The depth grows by one per level: the root of the tree has 0, its first kid 1.
    processPageTreeNode(kids->Get(0).IndirectObject, aDepth + 1);
}

// A node of type Pages is looked up again in processPages, which costs little because its parsed
// value is kept in the object table.
void TPSDocument::processPageTreeNode(const TObjectInfo &aNode, int aDepth)
{
    const TObjectValue *node = ResolvedValue(aNode);
    if (!node || node->ObjectType != TObjectType::otDictionary)
        return;
    if (isName(*node->ValueDictionary, "Type", "Pages"))
        processPages(aNode, aDepth);
    else if (isName(*node->ValueDictionary, "Type", "Page"))
        processPage(*node->ValueDictionary);
}

void TPSDocument::processPage(const TDictionary &aPage)
{
    readPageBox(aPage);
    readContents(aPage);
    readIllustratorData(aPage);
}

void TPSDocument::readPageBox(const TDictionary &aPage)
{
    // The media box serves only when no crop box array exists; a crop box that does not hold four
    // numbers gives no box at all.
    const TArrayObject *box = aPage.ValueAsArray("CropBox");
    if (!box)
        box = aPage.ValueAsArray("MediaBox");
    if (!box || box->Count() != 4)
        return;
    // All four are checked before the first is stored, so a bad box leaves the fields untouched.
    // [0 0 612 792] gives right 612 and top 792.
    for (int i = 0; i < 4; ++i)
        if (box->Get(i).ObjectType != TObjectType::otNumeric)
            return;
    fBoxLeft = box->Get(0).ValueNumeric.Value();
    fBoxBottom = box->Get(1).ValueNumeric.Value();
    fBoxRight = box->Get(2).ValueNumeric.Value();
    fBoxTop = box->Get(3).ValueNumeric.Value();
    fBoxValid = true;
}

// aData is written only on success. A stream whose filter failed is otNotSupported after
// ValueRequired and is refused here.
bool TPSDocument::referencedStream(const TObjectValue &aValue, QByteArray &aData)
{
    if (aValue.ObjectType != TObjectType::otIndirectReference)
        return false;
    TPSObject *object = FindObject(aValue.IndirectObject);
    if (!object)
        return false;
    ValueRequired(*object);
    if (object->ObjectValue.ObjectType != TObjectType::otStream)
        return false;
    aData = object->DecodedData;
    return true;
}

// The entry may be an array in the page, a reference to an array, or a reference to one stream.
// The pieces pointer stays valid while the streams are resolved, since objects added to the table
// do not move the existing ones.
void TPSDocument::readContents(const TDictionary &aPage)
{
    const TObjectValue *contents = aPage.Value("Contents");
    if (!contents)
        return;
    const TArrayObject *pieces = nullptr;
    if (contents->ObjectType == TObjectType::otArray) {
        pieces = &contents->ValueArray;
    } else if (const TObjectValue *value = Dereferenced(*contents);
               value && value->ObjectType == TObjectType::otArray) {
        pieces = &value->ValueArray;
    } else {
        QByteArray data;
        if (referencedStream(*contents, data))
            fContents = data;
        return;
    }
    for (int i = 0; i < pieces->Count(); ++i) {
        QByteArray data;
        // One missing piece discards everything joined so far: partial content is not delivered.
        if (!referencedStream(pieces->Get(i), data)) {
            fContents.clear();
            return;
        }
        appendBounded(fContents, data);
    }
}

// The path starts at a PieceInfo dictionary in the page itself and goes on through Illustrator and
// Private, which must both be references.
void TPSDocument::readIllustratorData(const TDictionary &aPage)
{
    const TDictionary *pieceInfo = aPage.ValueAsDictionary("PieceInfo");
    const TDictionary *illustrator = pieceInfo ? referencedDictionary(pieceInfo->Value("Illustrator")) : nullptr;
    const TDictionary *privateData = illustrator ? referencedDictionary(illustrator->Value("Private")) : nullptr;
    qint64 blocks = 0;
    // More blocks than the dictionary has entries cannot all be there.
    if (!privateData || !privateData->ValueAsInteger("NumBlock", blocks) || blocks < 0 ||
        blocks >= privateData->Count())
        return;
    // The range includes blocks itself because block 0 is the metadata: NumBlock 2 reads
    // AIMetaData, AIPrivateData1 and AIPrivateData2, and NumBlock 0 reads the metadata alone.
    for (qint64 block = 0; block <= blocks; ++block) {
        const QByteArray key = block == 0 ? QByteArray("AIMetaData") : "AIPrivateData" + QByteArray::number(block);
        const TObjectValue *value = privateData->Value(key);
        QByteArray data;
        if (!value || !referencedStream(*value, data)) {
            fIllustrator.clear();
            return;
        }
        appendBounded(fIllustrator, data);
    }
}

} // namespace vt
