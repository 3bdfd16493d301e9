/*
 * Builds a menu from widgets that paint themselves, created once and reused at each opening.
 * aboutToShow runs FillSteps, which renames the rows and hides the spare ones. Entering a row
 * passes its step count to SetSelectedIndex, which repaints all rows, and each compares its own
 * count with the selection. A click goes through ItemClicked to OnSteps. The row at index i stands
 * for i + 1 steps; 0 marks both the footer and an empty selection.
 */
#include "gui/shell/UndoHistoryMenu.h"

#include "framework/gui/dialogs.progress.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/gui.scaling.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

namespace vt::shell {

namespace {

constexpr int FooterHeight = 24;
constexpr int ItemWidth = 300;
constexpr int TextMargin = 6;

// One entry of the drop-down; it paints itself so that the highlighted block
// follows the pointer rather than the menu's own current item.
class THistoryItem : public QWidget {
public:
    THistoryItem(TUndoHistoryMenu &aMenu, int aSteps, const QString &aCaption)
        : QWidget(&aMenu), fMenu(aMenu), fSteps(aSteps), fCaption(aCaption)
    {
        setMouseTracking(true);
        const int ppi = logicalDpiX();
        const int height = aSteps == 0 ? gui::scaling::ScaleFrom96(FooterHeight, ppi)
                                       : fontMetrics().height() + gui::scaling::ScaleFrom96(4, ppi);
        setFixedSize(gui::scaling::ScaleFrom96(ItemWidth, ppi), height);
    }
    const QString &Caption() const { return fCaption; }
    void SetCaption(const QString &aCaption)
    {
        fCaption = aCaption;
        update();
    }

protected:
    void enterEvent(QEnterEvent *) override { fMenu.SetSelectedIndex(fSteps); }
    // When the pointer crosses to a neighbour, the leave comes before the enter, so the
    // neighbour's count is the one that stays.
    void leaveEvent(QEvent *) override { fMenu.SetSelectedIndex(0); }
    void mouseReleaseEvent(QMouseEvent *aEvent) override
    {
        if (aEvent->button() == Qt::LeftButton)
            fMenu.ItemClicked(fSteps);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette &colors = palette();
        // With 3 selected, the rows of 1, 2 and 3 steps light up; the first test keeps the footer,
        // with 0 steps, out.
        const bool highlighted = fSteps > 0 && fSteps <= fMenu.TheUndoRedoSelectedIndex();
        painter.fillRect(rect(), colors.color(highlighted ? QPalette::Highlight : QPalette::Button));
        if (fSteps == 0) {
            painter.setPen(colors.color(QPalette::Dark));
            painter.drawLine(0, 1, width(), 1);
            painter.setPen(colors.color(QPalette::ButtonText));
            // The caption is asked for at each paint because it changes with the selection; the
            // footer's own fCaption stays empty.
            painter.drawText(rect(), Qt::AlignCenter, fMenu.FooterCaption());
            return;
        }
        painter.setPen(colors.color(highlighted ? QPalette::HighlightedText : QPalette::ButtonText));
        const int margin = gui::scaling::ScaleFrom96(TextMargin, logicalDpiX());
        painter.drawText(rect().adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter, fCaption);
    }

private:
    TUndoHistoryMenu &fMenu;
    int fSteps;
    QString fCaption;
};

} // namespace

TUndoHistoryMenu::TUndoHistoryMenu(TKind aKind, QWidget *aParent) : QMenu(aParent), fKind(aKind)
{
    const QString caption = aKind == TKind::Undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
    for (int i = 0; i <= StepItemCount; ++i) {
        // The footer carries no step count.
        const int steps = i < StepItemCount ? i + 1 : 0;
        auto *item = new THistoryItem(*this, steps, steps > 0 ? caption : QString());
        auto *action = new QWidgetAction(this);
        action->setDefaultWidget(item);
        addAction(action);
        // Item and action are added in step, so one index serves both fItems and actions().
        // FillSteps relies on that: an action inserted ahead of these would shift the rows.
        fItems.append(item);
    }
    connect(this, &QMenu::aboutToShow, this, &TUndoHistoryMenu::FillSteps);
}

void TUndoHistoryMenu::FillSteps()
{
    const QStringList names = StepNames ? StepNames() : QStringList();
    // Three names show rows 0 to 2 and hide 3 to 19; 25 names show the first twenty. The footer at
    // index 20 is not touched by the loop.
    const int n = std::min(int(names.size()), StepItemCount);
    for (int i = 0; i < StepItemCount; ++i) {
        if (i < n)
            static_cast<THistoryItem *>(fItems.at(i))->SetCaption(names.at(i));
        // Hiding the action, not just its widget, takes the row out of the menu's layout.
        actions().at(i)->setVisible(i < n);
    }
    fSelectedIndex = 0;
}

void TUndoHistoryMenu::SetSelectedIndex(int aSteps)
{
    fSelectedIndex = aSteps;
    // One move of the pointer can change many rows and the footer's count, so every item repaints.
    for (QWidget *item : fItems)
        item->update();
}

QWidget *TUndoHistoryMenu::Item(int aIndex) const
{
    return fItems.at(aIndex);
}

QString TUndoHistoryMenu::ItemCaption(int aIndex) const
{
    return static_cast<const THistoryItem *>(fItems.at(aIndex))->Caption();
}

bool TUndoHistoryMenu::IsHighlighted(int aIndex) const
{
    // The first test excludes the footer. With 3 selected, index 2 is the last highlighted one, as
    // 2 + 1 <= 3.
    return aIndex < StepItemCount && aIndex + 1 <= fSelectedIndex;
}

QString TUndoHistoryMenu::FooterCaption() const
{
    if (fSelectedIndex == 0)
        return SnippetText(MsgDlgButtonSnippet(TMsgDlgBtn::mbCancel));
    return NumberSnippetCount(fKind == TKind::Undo ? SUndoNumber : SRedoNumber, fSelectedIndex);
}

void TUndoHistoryMenu::ItemClicked(int aSteps)
{
    // The drop-down closes first, so the callback does not run under an open popup.
    close();
    if (aSteps > 0 && OnSteps)
        OnSteps(aSteps);
}

} // namespace vt::shell
