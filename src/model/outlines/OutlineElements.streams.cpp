// The element list's stream forms: the element stream of project files and
// undo records, the universal stream that moves outlines between fonts, and
// the element order of an undo step.
#include "model/outlines/OutlineElements.h"

#include "model/outlines/OutlineBase.h"
#include "model/vocabulary/FontDataTypes.streamfields.h"

#include <algorithm>

namespace vt {

namespace {

// Every path that readElementAt loads, from either kind of stream, is read as this one contour
// version.
constexpr quint32 kElementContourVersion = 10;

[[noreturn]] void unexpectedElementType()
{
    throw Exception(QStringLiteral("Unexpected element type"));
}

} // namespace

void TOutlineElements::SaveToStreamEx(QIODevice &aStream) const
{
    // The layout is the count, then for each element its type byte and its own data.
    // LoadFromStreamEx and undo records that read single elements rely on this order.
    fdt::WriteInteger(aStream, Count());
    for (int i = 0; i < Count(); ++i)
        SaveElementToStream(aStream, i);
}

void TOutlineElements::LoadFromStreamEx(QIODevice &aStream)
{
    // Stands outside the held-back part because addReportingOnce stays silent when the list ends
    // up empty; the removal of the old elements is reported by the list itself.
    Clear();
    // Each element's insertion and load would tell the outline twice.
    addReportingOnce([&] {
        fdt::TStreamReader in(aStream);
        const qint32 n = in.ReadInteger();
        for (qint32 i = 0; i < n; ++i) {
            // A count larger than the data ends where the data ends.
            if (in.AtEnd())
                break;
            const quint8 type = in.ReadByte();
            // The element reads straight from the underlying stream, so the reader gives it out
            // here and picks up again with Resume before its next byte.
            readElementAt(in.Stream(), i, type);
            in.Resume();
        }
    });
}

void TOutlineElements::SaveElementToStream(QIODevice &aStream, int aIndex) const
{
    const TOutlineElement *e = Items(aIndex);
    fdt::WriteByte(aStream, e->GetElementType());
    e->SaveToStream(aStream);
}

// The caller has already consumed the type byte. Any type other than path or component throws
// before something is inserted, so the elements read earlier stay in the list.
void TOutlineElements::readElementAt(QIODevice &aStream, int aIndex, quint8 aType)
{
    if (aType == etPath) {
        InsertPath(aIndex, bcQuadraticTTF)->Contour().LoadFromProjectStream(aStream, kElementContourVersion);
        // The insertion reported a path that was still without its points, hence a second report
        // once they are loaded.
        Changed();
        return;
    }
    if (aType != etComponent)
        unexpectedElementType();
    InsertComponent(aIndex)->LoadFromStream(aStream);
}

void TOutlineElements::LoadElementFromStream(QIODevice &aStream, int aIndex)
{
    readElementAt(aStream, aIndex, fdt::ReadByte(aStream));
}

void TOutlineElements::SaveToStreamUniversal(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    // No type byte is written here, unlike in SaveElementToStream: the element writes its own,
    // which the universal load reads first.
    for (const auto &e : fItems)
        e->SaveToStreamUniversal(aStream);
}

void TOutlineElements::LoadFromStreamUniversal(QIODevice &aStream)
{
    Clear();
    const qint32 n = fdt::ReadInteger(aStream);
    for (qint32 i = 0; i < n && !aStream.atEnd(); ++i)
        LoadElementFromStreamUniversal(aStream);
}

void TOutlineElements::SaveElementToStreamUniversal(QIODevice &aStream, int aIndex) const
{
    Items(aIndex)->SaveToStreamUniversal(aStream);
}

void TOutlineElements::LoadElementFromStreamUniversal(QIODevice &aStream)
{
    const quint8 type = fdt::ReadByte(aStream);
    if (type == etPath) {
        readElementAt(aStream, Count(), type);
        return;
    }
    if (type != etComponent)
        unexpectedElementType();
    // All three fields are read before the glyph is looked up, so a component that is dropped
    // still leaves the stream at the start of the next element.
    const QString name = fdt::ReadString(aStream);
    const TCM matrix = fdt::ReadMatrix(aStream);
    const bool opposite = fdt::ReadBoolean(aStream);
    TFontGlyphLookups *font = GetFontContainer();
    TGlyphContainerLookups *glyph = font ? font->GlyphNamed(name) : nullptr;
    // A component is skipped without an error when the font has no glyph of that name or when
    // placing it would make the glyph contain itself.
    if (!glyph || wouldPlaceItself(glyph))
        return;
    TCompositeMember &member = AddComponent()->Component();
    member.SetGlyph(glyph);
    member.SetMatrix(matrix);
    member.OppositeDirection = opposite;
}

void TOutlineElements::SaveIndexesToStream(QIODevice &aStream)
{
    // One number per element and no count, so the list must hold as many elements on restoring as
    // it did on saving.
    for (const auto &e : fItems)
        fdt::WriteInteger(aStream, e->ElementIndex());
}

void TOutlineElements::RestoreIndexesFromStream(QIODevice &aStream)
{
    ForceValidIndexes();
    for (const auto &e : fItems)
        e->fRevertIndex = fdt::ReadInteger(aStream);
    // Elements A, B, C that read 2, 0, 1 end up as B, C, A. Equal numbers keep their present
    // order.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->fRevertIndex < b->fRevertIndex; });
    // Sorting goes past Insert and Delete, so the new order has to be reported here.
    Changed();
}

} // namespace vt
