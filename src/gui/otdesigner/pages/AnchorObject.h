// TAnchorObject: the cross-shaped anchor marker of the mark attachment
// preview, drawn as a plus sign and hit within its square.
#pragma once

#include <QColor>
#include <QPoint>

class QPainter;

namespace vt::otdesigner {

class TAnchorObject {
public:
    QColor Color = Qt::red;
    int Size = 15;
    int Width = 1;
    QPoint Position;
    bool Visible = true;

    // Arms of length Size and thickness 2 Width around Position; the scale
    // factor does not change the marker.
    void Draw(QPainter &aCanvas, int aScaleFactor) const;
    // Within Position ± Size, the right and bottom edges excluded.
    bool HitTest(QPoint aPoint) const;
};

} // namespace vt::otdesigner
