/*
 * Parses PDF values into objects and looks dictionary entries up by key. ParseValue picks a parser
 * from the first byte; arrays and dictionaries call it again for their members with a greater
 * depth, which bounds the recursion. Parsing itself resolves no references; that happens later, in
 * ValueAsInteger, through the document that each dictionary was given.
 */
#include "formats/artwork/PSObjects.h"

#include "formats/artwork/PSDocument.h"

namespace vt {

using namespace PDFUnit;

namespace {

// Arrays and dictionaries nest this deep at most; real files stay far below,
// and the parser recurses once per level.
constexpr int kMaxNesting = 64;

// "5 0 R" after an integer: exactly one whitespace byte on either side of
// the generation.
bool readReferenceTail(const QByteArray &aStream, qsizetype &aOffset, qint64 &aGeneration)
{
    // Works on a copy, so a failed try leaves the offset right after the first integer. In [1 0 0]
    // the tail after 1 ends in 0 instead of R, and 1 stays a plain number.
    qsizetype pos = aOffset;
    if (pos >= aStream.size() || !IsWhitespace(aStream[pos]))
        return false;
    ++pos;
    if (!ReadInteger(aStream, pos, aGeneration))
        return false;
    if (pos >= aStream.size() || !IsWhitespace(aStream[pos]))
        return false;
    ++pos;
    // The whole name is compared, so RG is no match, while R] is, because the bracket ends the
    // name.
    if (ReadName(aStream, pos) != "R")
        return false;
    aOffset = pos;
    return true;
}

bool parseNumber(const QByteArray &aStream, qsizetype &aOffset, TObjectValue &aValue)
{
    if (!ReadNumber(aStream, aOffset, aValue.ValueNumeric))
        return false;
    aValue.ObjectType = TObjectType::otNumeric;
    const TNumberObject &number = aValue.ValueNumeric;
    qint64 generation = 0;
    // A negative, real or overlarge number cannot name an object, so no tail is looked for. For "5
    // 0 R" the result is {5, 0}.
    if (number.IsInteger && number.ValueAsInteger >= 0 && number.ValueAsInteger <= INT_MAX &&
        readReferenceTail(aStream, aOffset, generation) && generation <= INT_MAX) {
        aValue.ObjectType = TObjectType::otIndirectReference;
        aValue.IndirectObject = {int(number.ValueAsInteger), int(generation)};
    }
    return true;
}

bool parseDictionary(TPSDocument *aDocument, const QByteArray &aStream, qsizetype &aOffset, TObjectValue &aValue,
                     int aDepth)
{
    aValue.ValueDictionary = std::make_unique<TDictionary>(aDocument);
    if (!aValue.ValueDictionary->Parse(aStream, aOffset, aDepth))
        return false;
    aValue.ObjectType = TObjectType::otDictionary;
    SkipWhitespace(aStream, aOffset);
    qsizetype pos = aOffset;
    if (ReadName(aStream, pos) != "stream")
        return true;
    // A lone CR is no line end here: a stream's data may begin with LF.
    if (StartsAt(aStream, pos, "\r\n"))
        pos += 2;
    else if (StartsAt(aStream, pos, "\n"))
        pos += 1;
    else
        return true;
    aValue.ObjectType = TObjectType::otStream;
    // Only the start of the data is noted. Its length may be a reference, so readStreamData reads
    // the bytes later.
    aValue.StreamOffset = pos;
    aOffset = pos;
    return true;
}

} // namespace

// Expects aOffset at the first byte of the value; callers skip whitespace first. A byte that
// starts no known value gives false.
bool ParseValue(TPSDocument *aDocument, const QByteArray &aStream, qsizetype &aOffset, TObjectValue &aValue,
                int aDepth)
{
    if (aOffset >= aStream.size() || aDepth > kMaxNesting)
        return false;
    const char c = aStream[aOffset];
    // Must come before the test for a single <, or dictionaries would be read as hexadecimal
    // strings.
    if (StartsAt(aStream, aOffset, "<<"))
        return parseDictionary(aDocument, aStream, aOffset, aValue, aDepth + 1);
    if (c == '(' || c == '<') {
        ReadString(aStream, aOffset, aValue.ValueName);
        aValue.ObjectType = TObjectType::otString;
        return true;
    }
    if (c == '-' || c == '.' || (c >= '0' && c <= '9'))
        return parseNumber(aStream, aOffset, aValue);
    if (c == '/') {
        ReadSlashName(aStream, aOffset, aValue.ValueName);
        aValue.ObjectType = TObjectType::otName;
        return true;
    }
    if (c == '[') {
        if (!aValue.ValueArray.Fill(aDocument, aStream, aOffset, aDepth + 1))
            return false;
        aValue.ObjectType = TObjectType::otArray;
        return true;
    }
    if (c == 't' || c == 'f') {
        qsizetype pos = aOffset;
        const QByteArray name = ReadName(aStream, pos);
        if (name != "true" && name != "false")
            return false;
        aValue.ValueBoolean = name == "true";
        aValue.ObjectType = TObjectType::otBoolean;
        aOffset = pos;
        return true;
    }
    return false;
}

bool TArrayObject::Fill(TPSDocument *aDocument, const QByteArray &aStream, qsizetype &aOffset, int aDepth)
{
    if (aOffset >= aStream.size() || aStream[aOffset] != '[')
        return false;
    ++aOffset;
    while (aOffset < aStream.size()) {
        SkipWhitespace(aStream, aOffset);
        if (StartsAt(aStream, aOffset, "]")) {
            ++aOffset;
            break;
        }
        auto value = std::make_unique<TObjectValue>();
        // An unreadable element ends the array, yet the result is true and the elements before it
        // are kept. The same holds when the data ends without a closing bracket.
        if (!ParseValue(aDocument, aStream, aOffset, *value, aDepth))
            break;
        fValues.push_back(std::move(value));
    }
    return true;
}

bool TDictionary::Parse(const QByteArray &aStream, qsizetype &aOffset, int aDepth)
{
    SkipWhitespace(aStream, aOffset);
    if (!StartsAt(aStream, aOffset, "<<"))
        return false;
    aOffset += 2;
    while (aOffset < aStream.size()) {
        SkipWhitespace(aStream, aOffset);
        QByteArray key;
        if (ReadSlashName(aStream, aOffset, key)) {
            SkipWhitespace(aStream, aOffset);
            auto value = std::make_unique<TObjectValue>();
            if (!ParseValue(fDocument, aStream, aOffset, *value, aDepth))
                break;
            fEntries.push_back({key, std::move(value)});
        } else if (StartsAt(aStream, aOffset, "%")) {
            SkipComment(aStream, aOffset);
        } else {
            // Anything but a key, a comment or >> also ends the dictionary, but is left unread for
            // the caller.
            if (StartsAt(aStream, aOffset, ">>"))
                aOffset += 2;
            break;
        }
    }
    return true;
}

// Searches backwards and passes over entries of other types: for /Type /Page /Type 3, asking for a
// name gives Page, while Value() gives 3.
const TObjectValue *TDictionary::last(const QByteArray &aKey, TObjectType aType) const
{
    for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it)
        if (it->Key == aKey && it->Value->ObjectType == aType)
            return it->Value.get();
    return nullptr;
}

const TObjectValue *TDictionary::Value(const QByteArray &aKey) const
{
    for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it)
        if (it->Key == aKey)
            return it->Value.get();
    return nullptr;
}

bool TDictionary::ValueAsName(const QByteArray &aKey, QByteArray &aValue) const
{
    const TObjectValue *value = last(aKey, TObjectType::otName);
    if (value)
        aValue = value->ValueName;
    return value;
}

// Following a reference can parse and decode further objects. aValue is written only on success,
// so callers can set a default first, as readStreamData does for the predictor.
bool TDictionary::ValueAsInteger(const QByteArray &aKey, qint64 &aValue) const
{
    for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it) {
        if (it->Key != aKey)
            continue;
        const TObjectValue *value = fDocument ? fDocument->Dereferenced(*it->Value) : it->Value.get();
        if (value && value->ObjectType == TObjectType::otNumeric && value->ValueNumeric.IsInteger) {
            aValue = value->ValueNumeric.ValueAsInteger;
            return true;
        }
    }
    return false;
}

// Searches from the front, so among several arrays under one key the first is returned. References
// are not followed.
const TArrayObject *TDictionary::ValueAsArray(const QByteArray &aKey) const
{
    for (const TDictionaryEntry &entry : fEntries)
        if (entry.Key == aKey && entry.Value->ObjectType == TObjectType::otArray)
            return &entry.Value->ValueArray;
    return nullptr;
}

const TDictionary *TDictionary::ValueAsDictionary(const QByteArray &aKey) const
{
    const TObjectValue *value = last(aKey, TObjectType::otDictionary);
    return value ? value->ValueDictionary.get() : nullptr;
}

// A miss resets aValue to the default TObjectInfo, whereas the name and integer lookups leave it
// as it was.
bool TDictionary::ValueAsIndirectReference(const QByteArray &aKey, TObjectInfo &aValue) const
{
    const TObjectValue *value = last(aKey, TObjectType::otIndirectReference);
    aValue = value ? value->IndirectObject : TObjectInfo{};
    return value;
}

} // namespace vt
