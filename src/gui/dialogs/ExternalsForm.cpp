/*
 * Shows three external programs as rows of title and location edits, and moves their texts between
 * the application settings and the controls. Initialize fills the edits, the user or TakeProgram
 * changes them, and Finalize writes the trimmed texts back. In between only the edits change, so a
 * caller that skips Finalize leaves the settings as they were. The form keeps a reference to the
 * settings, which must outlive it.
 */
#include "gui/dialogs/ExternalsForm.h"

#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/ApplicationSettings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace vt::dialogs {

namespace {

// Pairs each title with its location as pointers into aSettings, so that Initialize and Finalize
// share one order of rows.
std::array<std::pair<QString *, QString *>, 3> Fields(shell::TAppSettings &aSettings)
{
    return {{{&aSettings.ExternalsTitle1, &aSettings.ExternalsLocation1},
             {&aSettings.ExternalsTitle2, &aSettings.ExternalsLocation2},
             {&aSettings.ExternalsTitle3, &aSettings.ExternalsLocation3}}};
}

} // namespace

// Two indexes close in from both ends past characters with a code of 32 or less; blanks inside the
// text stay. For a tab, "ab c", a blank and a line feed (7 characters), first stops at 1 and last
// at 5, so mid(1, 4) returns "ab c". With blanks only, first meets last and the result is empty.
QString TrimmedOfControls(const QString &aText)
{
    qsizetype first = 0;
    qsizetype last = aText.size();
    while (first < last && aText.at(first).unicode() <= 32)
        ++first;
    while (last > first && aText.at(last - 1).unicode() <= 32)
        --last;
    return aText.mid(first, last - first);
}

TExternalsForm::TExternalsForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), fSettings(aSettings)
{
    setObjectName(QStringLiteral("ExternalsForm"));
    setWindowTitle(QStringLiteral("Configure Externals"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        auto *box = new QGroupBox(QStringLiteral(" External %1 ").arg(i + 1), this);
        auto *grid = new QGridLayout(box);
        edTitle[i] = new QLineEdit(box);
        edTitle[i]->setObjectName(QStringLiteral("edTitle%1").arg(i + 1));
        edTitle[i]->setFixedWidth(121);
        edLocation[i] = new QLineEdit(box);
        edLocation[i]->setObjectName(QStringLiteral("edLocation%1").arg(i + 1));
        edLocation[i]->setMinimumWidth(461);
        sbLoad[i] = new QToolButton(box);
        sbLoad[i]->setObjectName(QStringLiteral("sbLoad%1").arg(i + 1));
        sbLoad[i]->setIcon(QIcon::fromTheme(QStringLiteral("document-open")));
        sbLoad[i]->setText(QStringLiteral("..."));
        grid->addWidget(new QLabel(QStringLiteral("Title:"), box), 0, 0);
        grid->addWidget(edTitle[i], 1, 0);
        grid->addWidget(new QLabel(QStringLiteral("Location:"), box), 0, 1);
        grid->addWidget(edLocation[i], 1, 1);
        grid->addWidget(sbLoad[i], 1, 2);
        layout->addWidget(box);
        // i is captured by value: a reference would point to a loop variable that is gone by the
        // time of the click.
        connect(sbLoad[i], &QToolButton::clicked, this, [this, i] { Browse(i); });
    }
    QPushButton *ok = AddDialogButtons(*this, *layout, 236, QStringLiteral("OK"), QStringLiteral("Cancel")).OK;
    KeepDefaultButton(*this, *ok);
    edTitle[0]->setFocus();
}

void TExternalsForm::Initialize()
{
    const auto fields = Fields(fSettings);
    for (int i = 0; i < 3; ++i) {
        edTitle[i]->setText(*fields[size_t(i)].first);
        edLocation[i]->setText(*fields[size_t(i)].second);
    }
}

void TExternalsForm::Finalize()
{
    const auto fields = Fields(fSettings);
    for (int i = 0; i < 3; ++i) {
        *fields[size_t(i)].first = TrimmedOfControls(edTitle[i]->text());
        *fields[size_t(i)].second = TrimmedOfControls(edLocation[i]->text());
    }
}

bool TExternalsForm::TakeProgram(int aIndex, const QString &aFileName)
{
    // isFile is also false for a folder or a missing path. A refused file leaves both edits
    // untouched.
    const QFileInfo file(aFileName);
    if (!file.isFile() || !file.isExecutable())
        return false;
    edLocation[aIndex]->setText(file.absoluteFilePath());
    // Only the last suffix is cut: "my.tool.sh" gives the title "my.tool". A title typed earlier
    // is replaced.
    edTitle[aIndex]->setText(file.completeBaseName());
    return true;
}

// Programs here have no extension of their own: the picker shows every file
// and takes only those that may be run.
void TExternalsForm::Browse(int aIndex)
{
    QFileDialog dialog(this, QString(), QFileInfo(edLocation[aIndex]->text()).absolutePath());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("Programs (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        TakeProgram(aIndex, dialog.selectedFiles().first());
}

} // namespace vt::dialogs
