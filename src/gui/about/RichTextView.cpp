/*
 * Connects the markup parser to a text browser and turns anchor clicks back into link targets.
 * SetMarkup fills the document and records each target under its link number; a click delivers
 * that number, and ClickLink looks it up and hands the target to the owner's callback.
 */
#include "gui/about/RichTextView.h"

#include "gui/about/ResourceModule.h"

namespace vt {

TRichTextView::TRichTextView(QWidget *aParent) : QTextBrowser(aParent), fStyles(RichTextStyles())
{
    setObjectName(QStringLiteral("rvContent"));
    // Anchor addresses are bare link numbers, which the browser would otherwise try to load as
    // documents.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setViewportMargins(10, 0, 10, 0);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &aUrl) {
        bool ok = false;
        const int number = aUrl.toString().toInt(&ok);
        if (ok)
            ClickLink(number);
    });
}

void TRichTextView::SetMarkup(const QString &aMarkup)
{
    fURLs.clear();
    fLinkCounter = 0;
    TRichUBBParser parser(*document(), fStyles, fLinkCounter);
    parser.OnRegisterURL = [this](int aNumber, const QString &aTarget) {
        // Pads with empty entries until the index exists; ClickLink ignores entries left empty.
        while (fURLs.size() <= aNumber)
            fURLs.append(QString());
        fURLs[aNumber] = aTarget;
    };
    parser.LoadFromString(aMarkup);
    parser.Parse();
}

void TRichTextView::ClickLink(int aLinkNumber)
{
    if (aLinkNumber < 0 || aLinkNumber >= fURLs.size() || fURLs[aLinkNumber].isEmpty())
        return;
    if (OnLinkClicked)
        OnLinkClicked(fURLs[aLinkNumber]);
}

} // namespace vt
