/*
 * Lays out a dialog with a header band, a rich-text view and an empty bottom row, and sizes it to
 * its text. The first show, or a language change, runs Build, which gets the markup from
 * GetContent, loads it into the view and then fits the height. Clicked links come back through
 * LinkClicked, which splits commands from addresses.
 */
#include "gui/about/RichViewDialog.h"

#include "framework/weblinks.h"
#include "gui/about/HeaderPicture.h"
#include "gui/about/RichTextView.h"
#include "gui/shell/gui.scaling.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace vt {

namespace {

constexpr int LeastDesignHeight = 300;
constexpr int HeightStep = 10;

} // namespace

TRichViewDialog::TRichViewDialog(QWidget *aOwner, Qt::WindowFlags aFlags)
    : TKVBaseForm(aOwner, aFlags | Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("pnlBackground"));
    background->setAutoFillBackground(true);
    QPalette white = background->palette();
    white.setColor(QPalette::Window, Qt::white);
    background->setPalette(white);
    auto *panel = new QVBoxLayout(background);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(new THeaderPicture(background));
    fContent = new TRichTextView(background);
    // Without a bar the viewport keeps its width at any height, so the line wrapping FitHeight
    // measures stays valid while it changes the height.
    fContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fContent->OnLinkClicked = [this](const QString &aTarget) { LinkClicked(aTarget); };
    panel->addWidget(fContent, 1);
    layout->addWidget(background, 1);
    fBottomRow = new QHBoxLayout;
    fBottomRow->setContentsMargins(10, 0, 10, 0);
    layout->addLayout(fBottomRow);
    const int ppi = gui::scaling::ScreenPPI();
    resize(gui::scaling::ScaleFrom96(560, ppi), gui::scaling::ScaleFrom96(472, ppi));
}

TRichViewDialog::~TRichViewDialog() = default;

void TRichViewDialog::OpenURL(const QString &aUrl)
{
    OpenAddress(aUrl);
}

void TRichViewDialog::ExecuteCommand(const QString &) {}

void TRichViewDialog::GetContent(QString &aText)
{
    aText.clear();
}

void TRichViewDialog::LanguageChanged(const QString &aLang)
{
    TKVBaseForm::LanguageChanged(aLang);
    Build();
}

void TRichViewDialog::showEvent(QShowEvent *aEvent)
{
    if (!fBuilt)
        Build();
    TKVBaseForm::showEvent(aEvent);
}

void TRichViewDialog::Build()
{
    fBuilt = true;
    // Runs when Build is left, after the markup is loaded, and also if GetContent throws.
    const auto fit = qScopeGuard([this] { FitHeight(); });
    QString text;
    GetContent(text);
    fContent->SetMarkup(text);
}

void TRichViewDialog::LinkClicked(const QString &aTarget)
{
    // The parser puts the dollar sign before [j=...] targets: [j=update] arrives as $update and
    // runs the command update.
    if (aTarget.startsWith(QLatin1Char('$')))
        ExecuteCommand(aTarget.mid(1));
    else
        OpenURL(aTarget);
}

// Lower in steps while the whole text shows and the dialog is above its least
// height, then higher while text is hidden and the monitor has room, plus a
// margin.
void TRichViewDialog::FitHeight()
{
    // Pending layout changes must be applied first, or the viewport sizes read below would be
    // stale.
    layout()->activate();
    const int least = gui::scaling::ScaleFrom96(LeastDesignHeight, gui::scaling::ScreenPPI());
    // Everything in the dialog that is not text viewport; taken as constant while the height
    // changes, because the view takes up the stretch.
    const int chrome = height() - fContent->viewport()->height();
    fContent->document()->setTextWidth(fContent->viewport()->width());
    // Rounded up so that a fraction of a pixel cannot hide the last line.
    const int textHeight = int(std::ceil(fContent->document()->size().height()));
    const QScreen *monitor = screen();
    const int room = (monitor ? monitor->availableGeometry().height() : 768) - 100;
    int h = height();
    // With a height of 472, chrome of 180 and text of 200, this stops at 372, one step too low;
    // the next loop goes back to 382 and the margin makes it 402.
    while (textHeight <= h - chrome && h > least)
        h -= HeightStep;
    while (textHeight > h - chrome && h < room)
        h += HeightStep;
    resize(width(), h + 20);
}

} // namespace vt
