// The two most-recently-used lists of the main window (fonts and projects),
// most recent first, and their binary stream, which the application settings
// carry as Base64 text.
//
// Stream (little-endian, projects first, then fonts; no header):
//   count        int64, only its low 32 bits count
//   per entry    name length as a 7-bit variable-length integer (1-5 bytes),
//                the name in UTF-8, the font index as int32
// A stream that ends early, claims more than its remaining bytes can hold or
// holds a name that is not UTF-8 raises EReadError.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <vector>

class QIODevice;

namespace vt::shell {

struct TRecentFile {
    QString FileName;
    // The font's number within its file; -1 for a whole file (every project).
    qint32 FontIndex = -1;
};

class TRecentFileList {
public:
    explicit TRecentFileList(qint32 aMax) : fMax(aMax) {}

    // Puts the pair first, adding it when absent; returns the first entry.
    TRecentFile &Force(const QString &aName, qint32 aFontIndex);
    void Remove(const QString &aName, qint32 aFontIndex);
    // Names compare exactly: letter case counts, paths are not normalised.
    int IndexOf(const QString &aName, qint32 aFontIndex) const;

    qint32 Max() const { return fMax; }
    // 0 or less: no limit.
    void SetMax(qint32 aMax);

    int Count() const { return int(fItems.size()); }
    const TRecentFile &Item(int aIndex) const { return fItems.at(size_t(aIndex)); }
    void Clear() { fItems.clear(); }

    // Appends what the stream holds, then trims.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;

private:
    void Trim();

    std::vector<TRecentFile> fItems;
    qint32 fMax;
};

class TRecentFiles : public TObjectEx {
public:
    static constexpr qint32 MaxFonts = 26;
    static constexpr qint32 MaxProjects = 10;

    TRecentFileList &Fonts() { return fFonts; }
    TRecentFileList &Projects() { return fProjects; }
    const TRecentFileList &Fonts() const { return fFonts; }
    const TRecentFileList &Projects() const { return fProjects; }

    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
    void Clear();

private:
    TRecentFileList fFonts{MaxFonts};
    TRecentFileList fProjects{MaxProjects};
};

} // namespace vt::shell
