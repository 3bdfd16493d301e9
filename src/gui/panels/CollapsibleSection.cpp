/*
 * Stacks a header with an arrow button and a bold caption over an empty content widget that the
 * owner fills. A click on the button flips the state through SetCollapsed, which also turns the
 * arrow: right when collapsed, down when open. No flag is stored; the content's own hidden state
 * is the only record.
 */
#include "gui/panels/CollapsibleSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt {

TCollapsibleSection::TCollapsibleSection(QWidget *aParent, const QString &aCaption, const QString &aHint)
    : QWidget(aParent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(this);
    header->setFixedHeight(26);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(2, 0, 2, 0);
    fButton = new QToolButton(header);
    fButton->setAutoRaise(true);
    fButton->setArrowType(Qt::DownArrow);
    fButton->setToolTip(aHint);
    // The keys move between fields; the header is for the mouse.
    fButton->setFocusPolicy(Qt::NoFocus);
    fCaption = new QLabel(aCaption, header);
    QFont bold = fCaption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    fCaption->setFont(bold);
    fCaption->setToolTip(aHint);
    row->addWidget(fButton);
    row->addWidget(fCaption, 1);
    column->addWidget(header);
    fContent = new QWidget(this);
    column->addWidget(fContent);
    connect(fButton, &QToolButton::clicked, this, [this] { SetCollapsed(!Collapsed()); });
}

void TCollapsibleSection::SetCaption(const QString &aCaption)
{
    fCaption->setText(aCaption);
}

bool TCollapsibleSection::Collapsed() const
{
    // isHidden tells whether the content itself was hidden. isVisible would also be false while a
    // parent is not shown, making an open section look collapsed.
    return fContent->isHidden();
}

void TCollapsibleSection::SetCollapsed(bool aCollapsed)
{
    fContent->setVisible(!aCollapsed);
    fButton->setArrowType(aCollapsed ? Qt::RightArrow : Qt::DownArrow);
}

} // namespace vt
