// TResourceModule: the shared text styles of every rich-text view (the
// update, welcome and other rich-text dialogs), created first by the splash.
// Each view copies them, so a view may scale its copy without touching the
// others.
#pragma once

#include "gui/about/RichUBBParser.h"

#include <QObject>

class QFont;

namespace vt {

class TResourceModule : public QObject {
public:
    explicit TResourceModule(QObject *aOwner);
    ~TResourceModule() override;

    const TRichTextStyles &Styles() const { return fStyles; }

    // The styles in the given font family (the system's message font).
    static TRichTextStyles MakeStyles(const QFont &aMessageFont);

private:
    TRichTextStyles fStyles;
};

// The one module; nil before the splash made it and after it is freed.
TResourceModule *ResourceModule();
// The module's styles, or freshly made ones when there is no module (tests,
// tools).
TRichTextStyles RichTextStyles();

} // namespace vt
