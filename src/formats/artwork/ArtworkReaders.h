// The artwork readers the outline import and the clipboard commands of the
// document use: SVG through TSVGConverter, PDF and Illustrator through
// TPSDocument, EPS and PostScript through TEPSDocument, and content streams
// through ContentToContours. InitializeArtworkUnit installs them for the
// program and the developer tool.
#pragma once

#include "document/OutlineArtwork.h"

namespace vt {

class TArtworkReaders : public TOutlineArtworkReaders {
public:
    // Glyph files come with the UFO reader; until then they are refused.
    void ReadGlyphFile(const QString &aFileName, int aGlyphIndex, TOutlineElements &aElements) override;
    void ReadSVG(const QString &aFileName, TOutlineContours &aContours) override;
    TArtworkDocument ReadPDF(const QString &aFileName) override;
    void ReadSVGData(const QByteArray &aDocument, TOutlineContours &aContours) override;
    TArtworkDocument ReadPDFData(const QByteArray &aDocument) override;
    TArtworkDocument ReadEPS(const QByteArray &aText) override;
    // The box plays no part: the path operators place the contours.
    void ContentToContours(const QByteArray &aContent, const TDoubleRect &aBoundingBox, bool aRelativeCurves,
                           TOutlineContours &aContours) override;
};

void InitializeArtworkUnit();
void FinalizeArtworkUnit();

} // namespace vt
