/*
 * Builds caption-and-controls rows in a two-column grid that is created on first use and then
 * found again through the widget's own layout.
 */
#include "gui/panels/PanelRows.h"

#include <QGridLayout>
#include <QLabel>

namespace vt {

QLabel *Caption(QWidget *aParent, const QString &aText, QWidget *aBuddy)
{
    auto *label = new QLabel(aText, aParent);
    label->setBuddy(aBuddy);
    return label;
}

QGridLayout &GridOf(QWidget &aContent)
{
    if (auto *grid = qobject_cast<QGridLayout *>(aContent.layout()))
        return *grid;
    auto *grid = new QGridLayout(&aContent);
    // Only the controls' column takes up spare width; captions keep their natural size.
    grid->setColumnStretch(1, 1);
    return *grid;
}

void AddRow(QWidget &aContent, const QString &aCaption, QWidget *aBuddy, QLayout *aControls)
{
    QGridLayout &grid = GridOf(aContent);
    const int row = grid.rowCount();
    // Without a caption the first cell stays empty, and the controls still line up in column 1.
    if (!aCaption.isEmpty())
        grid.addWidget(Caption(&aContent, aCaption, aBuddy), row, 0);
    grid.addLayout(aControls, row, 1);
}

QHBoxLayout *Line(std::initializer_list<QWidget *> aControls)
{
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget *control : aControls)
        line->addWidget(control);
    return line;
}

} // namespace vt
