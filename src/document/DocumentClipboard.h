// TDocumentClipboard: what the document controller needs of the system
// clipboard. Work on it is bracketed: Open (retrying while another program
// holds it), place data under format names, Close; the first format placed in
// an opening empties the clipboard, later ones are added, so readers always
// see the formats of one copy together. The GUI installs an adapter over the
// framework's clipboard routines (the document links no widgets); tests and
// the developer tool use TMemoryClipboard, which keeps the formats in the
// order they were placed.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

namespace vt {

class TDocumentClipboard {
public:
    virtual ~TDocumentClipboard();

    // Raises when the clipboard stays held by another program.
    virtual void Open() = 0;
    // Never raises.
    virtual void Close() noexcept = 0;
    // Nothing for empty data.
    virtual void SetData(const QString &aFormat, const QByteArray &aData) = 0;
    // The clipboard's Unicode text.
    virtual void SetText(const QString &aText) = 0;
    // Its Unicode text, kept as UTF-8 "text/plain"; empty when there is none.
    virtual QString Text() const;
    // Empty when the format is absent.
    virtual QByteArray Data(const QString &aFormat) const = 0;
    virtual bool HasFormat(const QString &aFormat) const = 0;
    // A picture another program placed; null when there is none.
    virtual QImage Bitmap() const = 0;
};

class TMemoryClipboard : public TDocumentClipboard {
public:
    // The name the Unicode text is kept under.
    static const QString kTextFormat;

    struct TEntry {
        QString fFormat;
        QByteArray fData;
    };

    void Open() override;
    void Close() noexcept override;
    void SetData(const QString &aFormat, const QByteArray &aData) override;
    void SetText(const QString &aText) override;
    QByteArray Data(const QString &aFormat) const override;
    bool HasFormat(const QString &aFormat) const override;
    QImage Bitmap() const override { return fBitmap; }

    // The formats in placing order (the text as UTF-8 under kTextFormat).
    const QList<TEntry> &Entries() const { return fEntries; }
    // What another program put there: replaces the content.
    void Assign(const QList<TEntry> &aEntries, const QImage &aBitmap = QImage());
    bool IsOpen() const { return fOpen; }

private:
    void place(const QString &aFormat, const QByteArray &aData);

    QList<TEntry> fEntries;
    QImage fBitmap;
    bool fOpen = false;
    bool fEmptied = false;
};

// The clipboard of the process; a memory clipboard of its own while none is
// installed. Not owned; null uninstalls.
void InstallDocumentClipboard(TDocumentClipboard *aClipboard);
TDocumentClipboard &DocumentClipboard();

} // namespace vt
