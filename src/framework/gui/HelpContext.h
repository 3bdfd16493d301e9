// The program's manual: HTML pages in the folder "Help" beside the program
// (or in the installed program's data folder), one page per window. Every
// "&Help" button carries a help context number; the table here says which
// page explains it, and the desktop's browser shows that page.
#pragma once

#include <QString>

#include <vector>

class QAbstractButton;

namespace vt {

struct TSnippetRec;
// "%s could not open the help file %s." (program title, the manual's index).
extern const TSnippetRec SNoHelpFile;
void RegisterHelpSnippets();

struct THelpPage {
    int Context;
    const char *Page; // a file of the help folder
};

// Every context that has a page of its own, in context order.
const std::vector<THelpPage> &HelpContextPages();

// The page that explains aContext: "index.html" for 0 and for a context
// without a page of its own.
QString HelpPageOfContext(int aContext);

// The manual's folder: "Help" beside the program, else the installed
// program's; the first when neither holds an index.
QString HelpFolder();
// The index page of the manual's folder.
QString HelpIndexFileName();

// Opens the page of aContext from aFolder in the desktop's browser; false
// when the folder holds no index or the desktop refuses the page.
bool OpenHelpPage(const QString &aFolder, int aContext);
// As OpenHelpPage, telling the user (the program's name and the index's
// path) when the help file could not be opened.
void ShowHelpContextIn(const QString &aFolder, int aContext);
void ShowHelpContext(int aContext);

// Makes aButton open the context in its property "helpContext", read at each
// click, so that a window whose topic follows its page only updates the
// property.
void ConnectHelpButton(QAbstractButton &aButton, int aContext);

} // namespace vt
