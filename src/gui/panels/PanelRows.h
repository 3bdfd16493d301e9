// How the Font Properties panel's pages lay out their rows: a caption in the
// first column of a section's grid, the controls of the row in the second.
#pragma once

#include <QHBoxLayout>
#include <QString>

#include <initializer_list>

class QGridLayout;
class QLabel;
class QLayout;
class QWidget;

namespace vt {

// The list of a list page, above its sections.
constexpr int ListPageHeight = 173;
// A list's column per axis, at 96 dots per inch.
constexpr int AxisColumnWidth = 70;

QLabel *Caption(QWidget *aParent, const QString &aText, QWidget *aBuddy);

// A button of the mouse; the keys reach what it does otherwise.
template <class TButton>
TButton *MouseButton(TButton *aButton, const char *aName, const QString &aHint)
{
    aButton->setObjectName(QString::fromLatin1(aName));
    aButton->setToolTip(aHint);
    aButton->setFocusPolicy(Qt::NoFocus);
    return aButton;
}

QGridLayout &GridOf(QWidget &aContent);
// A row of the page: its caption and controls.
void AddRow(QWidget &aContent, const QString &aCaption, QWidget *aBuddy, QLayout *aControls);
QHBoxLayout *Line(std::initializer_list<QWidget *> aControls);

} // namespace vt
