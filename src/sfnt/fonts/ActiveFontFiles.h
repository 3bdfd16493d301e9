// TActiveFontFiles: the font files installed on the system, as fontconfig
// lists them (its system and user font sets): a sorted list of paths without
// duplicates. Paths are compared exactly, as the file system does.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vt {

// Where the list of installed font files comes from; tests give their own.
using TFontFileLister = std::function<QStringList()>;

// Every file of fontconfig's configured font sets.
QStringList FontconfigFontFiles();
// The font folders fontconfig's configuration names, without those inside
// the user's home folder: where the system's own fonts live.
QStringList FontconfigSystemFontFolders();

// One face as fontconfig lists it: its file and every full name, family and
// style it carries (one per language the font names).
struct TFontconfigFace {
    QString FileName;
    QStringList FullNames;
    QStringList Families;
    QStringList Styles;
};
// The faces of the files below aFolder, from a configuration loaded afresh
// (so that a file installed a moment ago is seen).
QList<TFontconfigFace> FontconfigFacesBelow(const QString &aFolder);

class TActiveFontFiles {
public:
    // Fills the list from fontconfig.
    void ReadAll();
    void ReadAll(const TFontFileLister &aLister);

    int Count() const { return int(fFiles.size()); }
    const QString &Strings(int aIndex) const { return fFiles.at(aIndex); }
    bool Contains(const QString &aFileName) const;

private:
    QStringList fFiles; // sorted, unique
};

} // namespace vt
