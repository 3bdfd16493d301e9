// TkvcResourceGroupInline: a compressed group of named byte blocks kept inside
// the program. Its "Data" property is the 64-byte identification header (as
// for TkvcResourceInline), then, when the group is not empty, the compressed
// block of the content (uint32 LE size + zlib stream).
//
// Group content, all numbers little-endian:
//   count    uint16
//   entries  name (uint16 length + single-byte characters), the path it was
//            imported from (same form, informational), offset of its bytes
//            from the start of the content (uint32), byte count (uint32)
//   data     the entries' bytes at their offsets
#pragma once

#include "framework/KvcResourceInline.h"

namespace vt {

class TkvcResourceGroup {
public:
    TkvcResourceGroup();
    virtual ~TkvcResourceGroup() = default;

    QBuffer &MemoryStream() { return *fMemoryStream; }
    const QBuffer &MemoryStream() const { return *fMemoryStream; }
    QByteArray Bytes() const { return fMemoryStream->data(); }

    std::function<void()> OnChange;

private:
    std::unique_ptr<QBuffer> fMemoryStream;
};

class TkvcResourceGroupInline {
public:
    TkvcResourceGroupInline();
    virtual ~TkvcResourceGroupInline() = default;

    TkvcResourceGroup &Resource() { return *fkvcResourceGroup; }
    void SetResource(const TkvcResourceGroup &aResource);

    // Empties the target, then copies the bytes of the first entry whose name
    // equals aResourceName ignoring case. Raises "Resource <name> not found."
    // when no entry matches; a table that ends early or an entry whose bytes lie
    // outside the content ends the search.
    void SaveResourceToStream(const QString &aResourceName, QBuffer &aResourceStream) const;

    // Raises the decompression error when the zlib stream does not inflate.
    virtual void ReadData(const QByteArray &property);
    virtual QByteArray WriteData() const;
    void LoadFromFile(const QString &fileName);

protected:
    virtual void ResourceChanged() {}

private:
    std::unique_ptr<TkvcResourceGroup> fkvcResourceGroup;
};

} // namespace vt
