// TTextSample, TTextSamples: the named sample texts of the font test window,
// the sample chosen and the text shown (possibly edited), kept between runs in
// "TextSamples.dat" in the settings folder. When that file is missing or holds
// no sample the six built-in samples are used.
//
// The file, all numbers big-endian: uint16 version (1), int16 item index,
// current title, current text, uint16 count, then each sample's title and
// text. A string is a uint16 byte length and that many bytes of UTF-16; a text
// is its lines, each followed by CR LF.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vt::dialogs {

struct TTextSample {
    QString Title;
    QStringList Text; // one entry per line
};

class TTextSamples {
public:
    // What the file's fields can hold; longer titles and texts are cut, further
    // samples left out, so that every length agrees with its data.
    static constexpr int kMaxSamples = 65535;
    static constexpr int kMaxStringUnits = 32767;

    TTextSamples() = default;
    TTextSamples(const TTextSamples &) = delete;
    TTextSamples &operator=(const TTextSamples &) = delete;

    // Deep copy; the item index is taken as it stands.
    void Assign(const TTextSamples &aSource);
    void Clear();

    int Count() const { return int(fSamples.size()); }
    TTextSample &TextSample(int aIndex) { return *fSamples.at(size_t(aIndex)); }
    const TTextSample &TextSample(int aIndex) const { return *fSamples.at(size_t(aIndex)); }
    TTextSample &Add(const QString &aTitle, const QStringList &aText);
    // Removes a sample. The chosen one leaves its text shown under its title
    // marked with "*" and no sample chosen; before the chosen one, the index
    // follows so that it names the same sample.
    void Delete(int aIndex);
    // Moves a sample to the place aTo; the chosen sample stays chosen.
    void Move(int aFrom, int aTo);
    // A sample's new text; also the current text when it is the chosen one.
    void SetSampleText(int aIndex, const QStringList &aText);

    int ItemIndex() const { return fItemIndex; }
    // A value outside the list chooses none (-1); choosing a sample copies its
    // title and text to the current ones.
    void SetItemIndex(int aValue);
    const QString &CurrentTitle() const { return fCurrentTitle; }
    void SetCurrentTitle(const QString &aTitle) { fCurrentTitle = aTitle; }
    const QStringList &CurrentText() const { return fCurrentText; }
    void SetCurrentText(const QStringList &aText) { fCurrentText = aText; }

    // Reads what the stream holds; a damaged stream leaves what was read.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
    // Nothing happens for a missing file; reading errors are not reported.
    void LoadFromFile(const QString &aFileName);
    // Writes the whole file or leaves the old one; false with the reason in
    // aError when that failed.
    bool SaveToFile(const QString &aFileName, QString *aError = nullptr) const;

    // The built-in samples, the first one chosen.
    void RebuildTextSamples();

private:
    std::vector<std::unique_ptr<TTextSample>> fSamples;
    int fItemIndex = -1;
    QString fCurrentTitle;
    QStringList fCurrentText;
};

// A text as the file stores it: each line followed by CR LF.
QString TextSampleText(const QStringList &aLines);
// The lines of a text; CR LF, CR and LF each end a line, and a break at the
// very end starts no further line.
QStringList TextSampleLines(const QString &aText);

// "TextSamples.dat" in the settings folder (made when missing).
QString TextSamplesFileName();

} // namespace vt::dialogs
