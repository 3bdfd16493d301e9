/*
 * Turns the bytes of a PDF into a table of objects and starts the walk to its first page.
 * LoadFromStream goes from the last startxref to the cross-reference data, fills the table through
 * addEntry, and hands over to the catalog only when a root and no encryption reference were found.
 * Objects are parsed on demand by ValueRequired from the same bytes in fData. Resolving can
 * recurse, since a stream's length may itself be a reference, and it can add entries while an
 * object stream is unpacked.
 */
#include "formats/artwork/PSDocument.h"

#include "formats/artwork/PDFFilters.h"

#include <QFile>

namespace vt {

using namespace PDFUnit;

namespace {

// Bounds against files whose chains close into loops or nest without end;
// real files stay far below them.
constexpr int kMaxSections = 1024;
constexpr int kMaxResolveDepth = 32;
// No artwork file has this many objects; the entries of a crafted table
// would otherwise fill the memory.
constexpr int kMaxEntries = 1 << 20;
// The widest field a cross-reference stream may give (a 64-bit number).
constexpr qint64 kMaxFieldWidth = 8;

// Reads aWidth bytes as one big-endian number: 01 2C gives 1 * 256 + 44 = 300, and a width of 0
// gives 0. There is no range check here, so the caller must make sure that the bytes exist.
qint64 fieldValue(const QByteArray &aData, qsizetype aPos, qint64 aWidth)
{
    quint64 value = 0;
    for (qint64 i = 0; i < aWidth; ++i)
        value = (value << 8) | quint8(aData[aPos + i]);
    // Clearing the top bit keeps an eight-byte field from turning negative.
    return qint64(value & 0x7FFFFFFFFFFFFFFFull);
}

// Accepts only an integer written in place, not a reference; on failure aInteger keeps the value
// the caller gave it.
bool directInteger(const TObjectValue &aValue, qint64 &aInteger)
{
    if (aValue.ObjectType != TObjectType::otNumeric || !aValue.ValueNumeric.IsInteger)
        return false;
    aInteger = aValue.ValueNumeric.ValueAsInteger;
    return true;
}

} // namespace

void TPSDocument::Clear()
{
    fObjects.clear();
    fIndexOfNumber.clear();
    fContents.clear();
    fBoxValid = false;
    fRoot = {};
    fEncrypt = {};
    fVisitedPageNodes.clear();
}

void TPSDocument::LoadFromFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return Clear();
    LoadFromStream(file.readAll());
}

void TPSDocument::LoadFromStream(const QByteArray &aData)
{
    Clear();
    fData = aData;
    const qsizetype header = FindText(fData, 0, "%PDF", TSearchDirection::Forward);
    if (header < 0)
        return;
    qsizetype pos = header;
    fHeader = ReadToken(fData, pos);
    const qsizetype end = FindText(fData, fData.size() - 1, "%%EOF", TSearchDirection::Backward);
    if (end < 0)
        return;
    pos = FindText(fData, end, "startxref", TSearchDirection::Backward);
    if (pos < 0)
        return;
    pos += 9;
    qint64 offset = 0;
    if (!SkipWhitespace(fData, pos) || !ReadInteger(fData, pos, offset) || offset >= fData.size())
        return;
    qsizetype at = qsizetype(offset);
    qint64 number = 0, generation = 0;
    // An object header at the offset means a cross-reference stream; anything else is tried as a
    // classic table. The header is read with a copy of the position, because the entry must keep
    // the offset of the header itself, which ValueRequired reads again.
    if (ReadObjectHeader(fData, at, number, generation)) {
        addEntry(number, TEntryType::etInUse, offset, generation);
        if (TPSObject *stream = number <= INT_MAX ? entry(int(number)) : nullptr)
            readXrefStream(*stream);
    } else if (!readClassicSections(qsizetype(offset))) {
        return;
    }
    if (fEncrypt.ObjectID < 0 && fRoot.ObjectID >= 0)
        processCatalog();
}

bool TPSDocument::readClassicSections(qsizetype aOffset)
{
    QList<qsizetype> visited;
    qsizetype pos = aOffset;
    for (;;) {
        // A /Prev that leads back to a section already read would repeat for
        // ever; such a file is taken for a damaged one.
        if (visited.contains(pos) || visited.size() >= kMaxSections)
            return false;
        visited << pos;
        if (!readClassicSection(pos))
            return false;
        qint64 previous = 0;
        if (!FindKey(fData, pos, "/Prev"))
            return true;
        pos += 5;
        // A /Prev that cannot be read or points past the data ends the chain and keeps the entries
        // gathered so far, whereas a loop ends the load.
        if (!SkipWhitespace(fData, pos) || !ReadInteger(fData, pos, previous) || previous >= fData.size())
            return true;
        pos = qsizetype(previous);
    }
}

bool TPSDocument::readClassicSection(qsizetype &aPos)
{
    if (!StartsAt(fData, aPos, "xref"))
        return true;
    aPos += 4;
    if (!SkipWhitespace(fData, aPos))
        return true;
    qint64 first = 0, count = 0;
    // The loop ends when no digit follows, normally at the word trailer. A head "28 5" covers
    // objects 28 to 32, so its third row (i = 2) describes object 30.
    while (ReadInteger(fData, aPos, first)) {
        // A subsection head that breaks off is passed over.
        if (!SkipWhitespace(fData, aPos) || !ReadInteger(fData, aPos, count) || !SkipWhitespace(fData, aPos))
            continue;
        for (qint64 i = 0; i < count && aPos < fData.size(); ++i) {
            qint64 offset = 0, generation = 0;
            // The entries after an unreadable one would fail at the same byte.
            if (!ReadInteger(fData, aPos, offset) || !SkipWhitespace(fData, aPos) ||
                !ReadInteger(fData, aPos, generation) || !SkipWhitespace(fData, aPos))
                break;
            const QByteArray keyword = ReadName(fData, aPos);
            if (keyword == "n")
                addEntry(first + i, TEntryType::etInUse, offset, generation);
            else if (keyword == "f")
                addEntry(first + i, TEntryType::etFree, 0, 0);
            if (!SkipWhitespace(fData, aPos))
                return false;
        }
    }
    if (!StartsAt(fData, aPos, "trailer"))
        return false;
    aPos += 7;
    if (!SkipWhitespace(fData, aPos))
        return false;
    readTrailer(aPos);
    return true;
}

void TPSDocument::readTrailer(qsizetype aPos)
{
    const auto reference = [&](const QByteArray &aKey, TObjectInfo &aInfo) {
        qsizetype pos = aPos;
        qint64 number = 0, generation = 0;
        if (!FindKey(fData, pos, aKey))
            return;
        pos += aKey.size();
        if (ReadReference(fData, pos, number, generation) && number <= INT_MAX && generation <= INT_MAX)
            aInfo = {int(number), int(generation)};
    };
    reference("/Root", fRoot);
    reference("/Encrypt", fEncrypt);
}

// The meaning of the two values depends on the type: offset and generation for an object in use,
// object stream number and index for a compressed one. Free entries are stored too, so an older
// section cannot bring back an object that a newer one deleted.
void TPSDocument::addEntry(qint64 aNumber, TEntryType aType, qint64 aValue1, qint64 aValue2)
{
    if (aNumber < 0 || aNumber > INT_MAX || fIndexOfNumber.contains(int(aNumber)) || Count() >= kMaxEntries)
        return;
    auto object = std::make_unique<TPSObject>();
    object->EntryType = aType;
    object->ObjectID = int(aNumber);
    if (aType == TEntryType::etInUse) {
        object->Offset = qsizetype(aValue1);
        object->GenerationID = int(std::min<qint64>(aValue2, INT_MAX));
    } else if (aType == TEntryType::etCompressed) {
        object->ObjectStreamID = int(std::min<qint64>(aValue1, INT_MAX));
        object->StreamIndex = int(std::min<qint64>(aValue2, INT_MAX));
    }
    // The count before the push is the index of the new object. Each object sits behind its own
    // pointer, so a TPSObject held by a caller stays valid when the vector grows during unpacking.
    fIndexOfNumber.insert(int(aNumber), Count());
    fObjects.push_back(std::move(object));
}

TPSObject *TPSDocument::entry(int aNumber) const
{
    const auto it = fIndexOfNumber.constFind(aNumber);
    return it == fIndexOfNumber.constEnd() ? nullptr : fObjects[size_t(*it)].get();
}

void TPSDocument::readXrefStream(TPSObject &aObject)
{
    ValueRequired(aObject);
    if (aObject.ObjectValue.ObjectType != TObjectType::otStream)
        return;
    const TDictionary &dictionary = *aObject.ObjectValue.ValueDictionary;
    dictionary.ValueAsIndirectReference("Root", fRoot);
    // Encrypted documents deliver nothing, whichever form their
    // cross-reference information takes.
    dictionary.ValueAsIndirectReference("Encrypt", fEncrypt);
    const TArrayObject *widths = dictionary.ValueAsArray("W");
    qint64 w[3] = {};
    if (!widths || widths->Count() != 3)
        return;
    for (int i = 0; i < 3; ++i)
        // Fields wider than a 64-bit number make the stream unreadable.
        if (!directInteger(widths->Get(i), w[i]) || w[i] < 0 || w[i] > kMaxFieldWidth)
            return;
    const qint64 rowSize = w[0] + w[1] + w[2];
    // A row without bytes would never advance the loop below.
    if (rowSize == 0)
        return;
    qint64 number = 0;
    if (const TArrayObject *index = dictionary.ValueAsArray("Index"); index && index->Count() > 0)
        directInteger(index->Get(0), number);
    const QByteArray &data = aObject.DecodedData;
    // A trailing partial row is dropped, which also keeps fieldValue within the data. With widths
    // 1 2 1, the row 01 01 2C 00 gives type 1, offset 300 and generation 0. Rows of other types
    // add no entry but still use up a number.
    for (qsizetype pos = 0; pos + rowSize <= data.size(); pos += rowSize, ++number) {
        const qint64 type = w[0] == 0 ? 1 : fieldValue(data, pos, w[0]);
        const qint64 field2 = fieldValue(data, pos + w[0], w[1]);
        const qint64 field3 = fieldValue(data, pos + w[0] + w[1], w[2]);
        if (type == 0)
            addEntry(number, TEntryType::etFree, 0, 0);
        else if (type == 1)
            addEntry(number, TEntryType::etInUse, field2, field3);
        else if (type == 2)
            addEntry(number, TEntryType::etCompressed, field2, field3);
    }
}

void TPSDocument::ProcessAllObjects()
{
    // Count() is read again on each pass because resolving an object stream can append entries,
    // which are then visited too.
    for (int i = 0; i < Count(); ++i)
        ValueRequired(Get(i));
}

// The outcome is kept in ObjectType. An object refused here for its depth or a missing header
// stays otNotProcessed and can be tried again, while one whose number, generation or value does
// not fit stays otUnknown and is not parsed a second time.
void TPSDocument::ValueRequired(TPSObject &aObject)
{
    if (aObject.ObjectValue.ObjectType != TObjectType::otNotProcessed || aObject.EntryType != TEntryType::etInUse ||
        aObject.Offset < 0 || aObject.Offset >= fData.size() || fResolveDepth >= kMaxResolveDepth)
        return;
    qsizetype pos = aObject.Offset;
    qint64 number = 0, generation = 0;
    if (!ReadObjectHeader(fData, pos, number, generation))
        return;
    // Set before parsing: a reference back to this object met while it is
    // resolved finds it processed and stops there.
    aObject.ObjectValue.ObjectType = TObjectType::otUnknown;
    if (number != aObject.ObjectID || generation != aObject.GenerationID)
        return;
    SkipWhitespace(fData, pos);
    TObjectValue value;
    if (!ParseValue(this, fData, pos, value, 0))
        return;
    aObject.ObjectValue = std::move(value);
    if (aObject.ObjectValue.ObjectType != TObjectType::otStream)
        return;
    // Within this method only reading stream data resolves further objects, so only that is
    // counted. The guard lowers the count again even when a corrupt stream raises an exception;
    // otherwise later objects would be refused.
    ++fResolveDepth;
    struct TDepthGuard {
        int &fDepth;
        ~TDepthGuard() { --fDepth; }
    } guard{fResolveDepth};
    readStreamData(aObject);
}

void TPSDocument::readStreamData(TPSObject &aObject)
{
    TObjectValue &value = aObject.ObjectValue;
    const TDictionary &dictionary = *value.ValueDictionary;
    dictionary.ValueAsIndirectReference("Root", aObject.Root);
    qint64 length = 0;
    if (!dictionary.ValueAsInteger("Length", length))
        return;
    // Subtracting instead of adding avoids an overflow with huge lengths: with 1000 bytes and data
    // starting at 900, up to 100 are accepted.
    if (length < 0 || length > fData.size() - value.StreamOffset) {
        value.ObjectType = TObjectType::otNotSupported;
        return;
    }
    QByteArray data = fData.mid(value.StreamOffset, qsizetype(length));
    bool decoded = true;
    QByteArray filter;
    if (dictionary.ValueAsName("Filter", filter)) {
        qint64 predictor = 1, columns = 1;
        if (const TDictionary *parameters = dictionary.ValueAsDictionary("DecodeParms")) {
            parameters->ValueAsInteger("Predictor", predictor);
            parameters->ValueAsInteger("Columns", columns);
        }
        decoded = ApplyFilter(filter, data, predictor, columns);
    } else if (const TArrayObject *filters = dictionary.ValueAsArray("Filter")) {
        for (int i = 0; i < filters->Count() && decoded; ++i)
            if (filters->Get(i).ObjectType == TObjectType::otName)
                decoded = ApplyFilter(filters->Get(i).ValueName, data, 1, 1);
    }
    // The changed type makes referencedStream turn the object down, so undecoded bytes do not
    // reach the page content.
    if (!decoded) {
        value.ObjectType = TObjectType::otNotSupported;
        return;
    }
    aObject.DecodedData = data;
    QByteArray type;
    if (dictionary.ValueAsName("Type", type) && type == "ObjStm")
        unpackObjectStream(aObject);
}

// The header of the decoded data holds N pairs of object number and offset, the offsets counted
// from First: with First 20, the pair 11 35 places object 11 at byte 55.
void TPSDocument::unpackObjectStream(TPSObject &aObject)
{
    const TDictionary &dictionary = *aObject.ObjectValue.ValueDictionary;
    qint64 count = 0, first = 0;
    if (!dictionary.ValueAsInteger("N", count) || !dictionary.ValueAsInteger("First", first) || first < 0)
        return;
    const QByteArray &data = aObject.DecodedData;
    qsizetype pos = 0;
    // Each pair takes at least four bytes of the header.
    for (qint64 i = 0; i < count && pos < data.size(); ++i) {
        qint64 number = 0, offset = 0;
        SkipWhitespace(data, pos);
        if (!ReadInteger(data, pos, number) || !SkipWhitespace(data, pos) || !ReadInteger(data, pos, offset)) {
            // Moves past the byte that could not be read; without this the loop would fail at the
            // same place until count runs out.
            ++pos;
            continue;
        }
        addEntry(number, TEntryType::etInUse, 0, 0);
        TPSObject *member = number <= INT_MAX ? entry(int(number)) : nullptr;
        if (!member)
            continue;
        // Added before the value is looked at, so that positions in this list follow the header
        // order that StreamIndex refers to.
        aObject.StreamObjects.push_back(member);
        // An object resolved before, or being resolved up the stack, keeps
        // its value.
        if (member->ObjectValue.ObjectType != TObjectType::otNotProcessed || first + offset >= data.size())
            continue;
        qsizetype at = qsizetype(first + offset);
        TObjectValue value;
        if (ParseValue(this, data, at, value, 0))
            member->ObjectValue = std::move(value);
        else
            member->ObjectValue.ObjectType = TObjectType::otUnknown;
    }
}

TPSObject *TPSDocument::FindObject(const TObjectInfo &aInfo)
{
    TPSObject *object = entry(aInfo.ObjectID);
    if (!object || object->GenerationID != aInfo.GenerationID)
        return nullptr;
    if (object->EntryType != TEntryType::etCompressed)
        return object;
    // Object streams are never compressed themselves; following one that is
    // could lead round in a circle.
    TPSObject *stream = entry(object->ObjectStreamID);
    if (!stream || stream->GenerationID != 0 || stream->EntryType != TEntryType::etInUse)
        return nullptr;
    // Resolving the stream fills StreamObjects; if it could not be decoded the list stays empty
    // and the index check below returns null.
    ValueRequired(*stream);
    if (object->StreamIndex < 0 || size_t(object->StreamIndex) >= stream->StreamObjects.size())
        return nullptr;
    return stream->StreamObjects[size_t(object->StreamIndex)];
}

// A result other than null need not be a parsed value: its type can still be otNotProcessed. The
// pointer leads into the object table and is valid until Clear.
const TObjectValue *TPSDocument::ResolvedValue(const TObjectInfo &aInfo)
{
    TPSObject *object = FindObject(aInfo);
    if (!object)
        return nullptr;
    ValueRequired(*object);
    return &object->ObjectValue;
}

const TObjectValue *TPSDocument::Dereferenced(const TObjectValue &aValue)
{
    if (aValue.ObjectType != TObjectType::otIndirectReference)
        return &aValue;
    return ResolvedValue(aValue.IndirectObject);
}

} // namespace vt
