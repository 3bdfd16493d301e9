// TSystemClipboard: the document's clipboard over the system clipboard, so
// that glyphs and contours copied in one program reach another and pictures
// other programs copy can be pasted. InitializeSystemClipboardUnit installs
// it for the program (tests and the developer tool keep the memory clipboard).
#pragma once

#include "document/DocumentClipboard.h"

namespace vt::shell {

class TSystemClipboard : public TDocumentClipboard {
public:
    // Tolerates another program holding the clipboard briefly, then raises.
    void Open() override;
    void Close() noexcept override;
    void SetData(const QString &aFormat, const QByteArray &aData) override;
    void SetText(const QString &aText) override;
    QString Text() const override;
    QByteArray Data(const QString &aFormat) const override;
    bool HasFormat(const QString &aFormat) const override;
    QImage Bitmap() const override;

private:
    // The first data of an opening replaces what the clipboard held.
    void EmptyOnce();

    bool fEmptied = false;
};

void InitializeSystemClipboardUnit();
void FinalizeSystemClipboardUnit();

} // namespace vt::shell
