// The pages of the maker's web site, by role, and the one gate through which
// addresses from texts the program did not write (server answers, markup,
// font fields) reach the desktop: only web and mail addresses pass, so no
// such text can start a local program or open a local file.
#pragma once

#include <QString>

namespace vt {

// The page indexes of OpenWebPage; any other index means the home page.
enum TWebPage : int {
    wpHome = 0,
    wpSupport = 1,
    wpNews = 2,
    wpDownload = 5,
    wpOfficialDownload = 6,
    wpForum = 7,
    wpProduct = 9,
    wpQuestions = 10,
    wpUserManual = 11,
    wpFontManager = 12,
    wpSupportMail = 13,
};

// The page's address; with aWithQuery (never for the mail address) followed
// by "?plt=other&prod=vx&ver=<program version>".
QString WebPageAddress(int aIndex, bool aWithQuery);
// True for http, https and mailto addresses.
bool IsOpenableAddress(const QString &aAddress);
// Opens an openable address with the desktop; false for any other address
// or when the desktop could not open it.
bool OpenAddress(const QString &aAddress);
bool OpenWebPage(int aIndex, bool aWithQuery);

} // namespace vt
