// TRichTextView: a read-only view of a bracket-markup text. Links are reached
// with the mouse or with Tab and followed with Return; what a link does is
// its owner's choice (OnLinkClicked gets the target the markup gave), the
// view never opens anything itself.
#pragma once

#include "gui/about/RichUBBParser.h"

#include <QTextBrowser>
#include <functional>

namespace vt {

class TRichTextView : public QTextBrowser {
public:
    explicit TRichTextView(QWidget *aParent = nullptr);

    // Shows the markup; the link targets are numbered from 0 anew.
    void SetMarkup(const QString &aMarkup);
    const QStringList &URLs() const { return fURLs; }
    // The target of link number n; nothing for a number beyond the targets
    // or an empty target.
    void ClickLink(int aLinkNumber);

    std::function<void(const QString &aTarget)> OnLinkClicked;

private:
    TRichTextStyles fStyles;
    QStringList fURLs;
    int fLinkCounter = 0;
};

} // namespace vt
