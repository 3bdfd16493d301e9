// TTemporaryFontResource: a font file made available for a while (the desktop
// font test shows it in its window) to this process, through the application
// fonts of the font database, and to every other program of the user, through
// fontconfig: a copy goes into the folder "veltrane-fonttest" of the per-user
// fonts folder and fontconfig's cache of that folder is renewed. Removing undoes
// all three, at the latest when the object goes.
#pragma once

#include <QString>
#include <QStringList>

namespace vt {

// $XDG_DATA_HOME/fonts (~/.local/share/fonts): the fonts folder of the user
// that fontconfig reads.
QString PerUserFontsFolder();
// The subfolder that holds the copies of the fonts under test.
QString FontTestFolder();
// Runs "fc-cache -f" on aFolder so that fontconfig lists what it holds now;
// false when the program could not run or failed.
bool RefreshFontCache(const QString &aFolder);

// Why a font could not be added.
enum class TFontResourceRefusal {
    frNone,
    frMissing,      // no file of that name
    frCopy,         // the copy into the font test folder failed
    frFontDatabase, // the font database took no font from the file
};

class TTemporaryFontResource {
public:
    TTemporaryFontResource() = default;
    ~TTemporaryFontResource();
    TTemporaryFontResource(const TTemporaryFontResource &) = delete;
    TTemporaryFontResource &operator=(const TTemporaryFontResource &) = delete;

    // False, with nothing left behind, for a missing file, a failed copy or a
    // file the font database cannot use.
    bool Add(const QString &aFileName);
    // Why the last Add failed; frNone after one that succeeded.
    TFontResourceRefusal Refusal() const { return fRefusal; }
    void Remove();
    bool Added() const { return fId >= 0; }
    // The families of the added file.
    QStringList Families() const;
    // The copy other programs see; empty while nothing is added.
    const QString &CopyFileName() const { return fCopy; }

private:
    int fId = -1;
    QString fCopy;
    TFontResourceRefusal fRefusal = TFontResourceRefusal::frNone;
};

// The routine pair of the font test: aAdd makes the file available (as above),
// otherwise the file added before is withdrawn. False when the file to add is
// missing or cannot be made available, and when the file to withdraw was never
// added.
bool LoadFontResource(const QString &aFileName, bool aAdd);

} // namespace vt
