// TkvcResourceInline: one block of bytes kept inside the program (typically in
// a Qt resource file) and loaded from its "Data" property form:
//
//   offset 0   1 byte    63, the length of the identification text
//   offset 1   63 bytes  identification text; must name the maker
//   offset 64  rest      the resource bytes, unchanged
//
// Data without a valid header loads as the marker "Corrupt resource data."
// (16-bit little-endian length, then the characters), which the reader sees
// instead of the content. After loading the stream is at its start.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace vt {

// The identification header of both inline resource forms.
namespace kvcresource {
constexpr int kHeaderTextLength = 63;
extern const char *const kMakerName;
// The header of the given identification text (cut or padded to 63 bytes).
QByteArray Header(const QByteArray &identification);
// Checks the header and returns the bytes behind it; false for invalid data.
bool SplitData(const QByteArray &property, QByteArray &content);
// Empties the stream and writes the corrupt-data marker.
void WriteCorruptMarker(QBuffer &stream);
} // namespace kvcresource

class TkvcResource {
public:
    TkvcResource();
    virtual ~TkvcResource() = default;

    QBuffer &MemoryStream() { return *fMemoryStream; }
    const QBuffer &MemoryStream() const { return *fMemoryStream; }
    // The whole content, independent of the stream's position.
    QByteArray Bytes() const { return fMemoryStream->data(); }

    std::function<void()> OnChange;

private:
    std::unique_ptr<QBuffer> fMemoryStream;
};

class TkvcResourceInline {
public:
    TkvcResourceInline();
    virtual ~TkvcResourceInline() = default;

    TkvcResource &Resource() { return *fkvcResource; }
    // Copies the other resource's whole stream into this one at its current
    // position.
    void SetResource(const TkvcResource &aResource);

    // The "Data" property: read when the owner loads, written at design time.
    virtual void ReadData(const QByteArray &property);
    virtual QByteArray WriteData() const;
    // Reads the property form from a file, e.g. a ":/..." Qt resource path. A
    // file that cannot be read loads as corrupt data.
    void LoadFromFile(const QString &fileName);

protected:
    // Called when the resource reports a change; nothing to do here.
    virtual void ResourceChanged() {}

private:
    std::unique_ptr<TkvcResource> fkvcResource;
};

} // namespace vt
