/*
 * Builds the about dialog in code and fills it with the version record, fixed texts and facts read
 * from the running system. The constructor creates the widgets and keeps pointers to those that
 * are changed later: the four labels whose fonts are scaled, and the crash button. Fonts are set
 * by ApplyLayout, once at the end of construction and again at each show. The credits start empty
 * and come in through SetCredits, which ShowModalEx calls before running the dialog. Key presses
 * carry one flag from key to key, which decides whether the crash button appears.
 */
#include "gui/about/AboutDialog.h"

#include "BuildInfo.h"
#include "framework/AppUtils.h"
#include "framework/Format.h"
#include "framework/utils.bytesize.h"
#include "framework/weblinks.h"
#include "gui/about/HeaderPicture.h"
#include "gui/shell/gui.scaling.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSysInfo>
#include <QVBoxLayout>
#include <cmath>
#include <unistd.h>

namespace vt {

namespace {

// sysconf answers -1 for a value it can't give, so both must be positive; otherwise the result is
// 0. Each factor is widened before the product, which keeps it in 64 bits even where long has 32.
quint64 PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
}

QLabel *CentredLabel(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(QString::fromLatin1(aName));
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

// Works from the dialog's font and not from the label's own, so repeated calls don't multiply the
// factor. A font holds its size either in pixels or in points, and the other getter then returns
// -1, hence the two branches. Both round to whole units: 13 pixels at 1.5 give 19.5 and so 20, 9
// points at 1.2 give 10.8 and so 11.
void ScaleFont(QLabel &aLabel, const QFont &aBase, double aFactor, bool aBold)
{
    QFont font = aBase;
    if (aBase.pixelSize() > 0)
        font.setPixelSize(int(std::lround(aBase.pixelSize() * aFactor)));
    else
        font.setPointSizeF(std::round(aBase.pointSizeF() * aFactor));
    font.setBold(aBold);
    aLabel.setFont(font);
}

} // namespace

QString TAbstractAboutDialog::VersionText()
{
    // WordSize is the word size the program was built for, so a 32-bit build shows 32-bit even on
    // a 64-bit system.
    const TVersionRec &version = ModuleVersionInfo().FileVersionEx;
    return Format(QStringLiteral("Version %d.%d.%d.%d (%s)"),
                  {int(version.Major), int(version.Minor), int(version.Release), int(version.Build),
                   QString::number(QSysInfo::WordSize) + QStringLiteral("-bit")});
}

// With CustomizeWindowHint the title bar gets just what is asked for, here the title and no close
// button; the Close button and Escape end the dialog.
TAbstractAboutDialog::TAbstractAboutDialog(QWidget *aOwner)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    gui::scaling::ApplyDialogFontAndColor(this, 0);
    const QString product = QStringLiteral(VT_PRODUCT_NAME);
    setWindowTitle(QStringLiteral("About ") + product);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlBackground"));
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Base);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 6);
    column->addWidget(new THeaderPicture(panel));
    fAppName = CentredLabel(panel, "lblAppName", product);
    fVersion = CentredLabel(panel, "lblVersion", VersionText());
    fCopyright = CentredLabel(panel, "lblCopyright", QStringLiteral(VT_COPYRIGHT));
    const QString home = WebPageAddress(wpHome, false);
    QLabel *domain = CentredLabel(panel, "llblDomainName", QStringLiteral("<a href=\"%1\">%1</a>").arg(home.toHtmlEscaped()));
    domain->setTextFormat(Qt::RichText);
    domain->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The handler ignores the link text it is given and opens the page by index, so the label's
    // markup has no say in what is opened.
    connect(domain, &QLabel::linkActivated, this, [] { OpenWebPage(wpHome, false); });
    for (QLabel *label : {fAppName, fVersion, fCopyright, domain})
        column->addWidget(label);
    auto *credits = new QScrollArea(panel);
    credits->setObjectName(QStringLiteral("pnlCredits"));
    // Lets the label grow to the width of the viewport; text that needs more room is scrolled.
    credits->setWidgetResizable(true);
    fCredits = new QLabel(credits);
    fCredits->setObjectName(QStringLiteral("imgCredits"));
    fCredits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    fCredits->setForegroundRole(QPalette::PlaceholderText);
    fCredits->setMargin(6);
    credits->setWidget(fCredits);
    // The stretch gives the credits the height that the other rows leave over.
    column->addWidget(credits, 1);
    auto *system = new QGridLayout;
    system->setContentsMargins(12, 0, 12, 0);
    auto *os = new QLabel(QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() +
                              QLatin1Char(' ') + QSysInfo::kernelVersion() + QLatin1Char(')'),
                          panel);
    os->setObjectName(QStringLiteral("lblWinVersion"));
    system->addWidget(os, 0, 0, 1, 2);
    auto *memoryCaption = new QLabel(QStringLiteral("Physical memory:"), panel);
    memoryCaption->setObjectName(QStringLiteral("lblMemAvailable"));
    auto *memory = new QLabel(FormatByteSize(PhysicalMemory()), panel);
    memory->setObjectName(QStringLiteral("lblMemory"));
    memory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    system->addWidget(memoryCaption, 1, 0);
    system->addWidget(memory, 1, 1);
    column->addLayout(system);
    layout->addWidget(panel, 1);
    auto *buttons = new QHBoxLayout;
    fCrash = new QPushButton(QStringLiteral("Crash"), this);
    fCrash->setObjectName(QStringLiteral("sbCrash"));
    fCrash->setFlat(true);
    // Without this the button would take over Enter from Close whenever it has the focus.
    fCrash->setAutoDefault(false);
    fCrash->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
    // Stays hidden until keyPressEvent sees the key sequence.
    fCrash->hide();
    connect(fCrash, &QPushButton::clicked, this, &TAbstractAboutDialog::Crash);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(fCrash);
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    const int ppi = gui::scaling::ScreenPPI();
    setFixedSize(gui::scaling::ScaleFrom96(556, ppi), gui::scaling::ScaleFrom96(468, ppi));
    close->setFocus();
    // Needs the four label pointers set above, so it can't run earlier.
    ApplyLayout();
}

void TAbstractAboutDialog::SetCredits(const QString &aCredits)
{
    fCredits->setText(aCredits);
}

void TAbstractAboutDialog::ApplyLayout()
{
    const QFont base = font();
    ScaleFont(*fAppName, base, 1.5, true);
    ScaleFont(*fVersion, base, 1.2, false);
    ScaleFont(*fCopyright, base, 1.2, false);
    ScaleFont(*fCredits, base, 0.8, false);
}

// The font may have changed between construction and showing, so the labels are scaled again
// first.
void TAbstractAboutDialog::showEvent(QShowEvent *aEvent)
{
    ApplyLayout();
    TKVBaseForm::showEvent(aEvent);
}

// The flag remembers whether the previous key was 7, and it is tested before being overwritten.
// Typing 7 sets it, a 3 right after shows the button and clears it. With 7, 7, 3 the button still
// appears; with 7, 5, 3 it doesn't. A key without text, such as Shift, clears the flag too. The
// base class gets the key in each case, so Escape and Enter keep working.
void TAbstractAboutDialog::keyPressEvent(QKeyEvent *aEvent)
{
    const QString text = aEvent->text();
    if (text == QLatin1String("3") && fCrashCount)
        fCrash->show();
    fCrashCount = text == QLatin1String("7");
    TKVBaseForm::keyPressEvent(aEvent);
}

void TAbstractAboutDialog::Crash()
{
    throw Exception(QStringLiteral("We hope you enjoyed clicking this crash button"));
}

QString AboutCredits()
{
    // The label detects the format by itself. This text holds no tags, so it is shown as plain
    // text and its line breaks count; adding a tag would turn it into rich text, where they
    // collapse to spaces.
    return QStringLiteral(
        "Veltrane is built with these open-source libraries:\n"
        "\n"
        "Qt - the application framework, GNU LGPL 3 (https://www.qt.io)\n"
        "QScintilla - the feature code editor, GNU GPL 3 (https://riverbankcomputing.com/software/qscintilla)\n"
        "FreeType - glyph rendering, FreeType License (https://freetype.org)\n"
        "Fontconfig - the installed fonts, MIT-style licence (https://www.freedesktop.org/wiki/Software/fontconfig)\n"
        "zlib - compression, zlib License (https://zlib.net)\n"
        "Brotli - WOFF 2.0 compression, MIT License (https://github.com/google/brotli)\n"
        "libjpeg-turbo - JPEG images, IJG and BSD licences (https://libjpeg-turbo.org)\n"
        "\n"
        "Each library keeps its own licence; its web site has the full text and the sources.");
}

} // namespace vt
