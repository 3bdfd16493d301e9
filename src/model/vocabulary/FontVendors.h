// The registered font vendors (OS/2 vendor identifiers) from "vendor.dat":
// UTF-8 text, one vendor a line, the identifier, a TAB (or a blank) and the
// name; ";" starts a comment. The program's own rows override the file.
#pragma once

#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TFontVendor {
public:
    TFontVendor(const QString &aId, const QString &aName) : Id(aId), Name(aName) {}
    QString Id;   // exactly four characters, padded with blanks
    QString Name;
};

class TFontVendors {
public:
    TFontVendors() = default;
    TFontVendors(const TFontVendors &) = delete;
    TFontVendors &operator=(const TFontVendors &) = delete;

    void Clear() { TheFontVendorList.clear(); }
    int Count() const { return int(TheFontVendorList.size()); }
    const TFontVendor *Get(int Index) const { return TheFontVendorList.at(size_t(Index)).get(); }
    // Exact comparison, blanks included; -1 when absent.
    int IndexOf(const QString &Id) const;
    QString GetVendor(const QString &Id) const;

    // Each returns the number of vendor lines of the data whose identifier is
    // printable ASCII, as every registered one is, so that a caller can tell
    // a usable list from garbage and the built-in rows alone.
    // Raises when the file cannot be opened; the list is then unchanged.
    int LoadFromFile(const QString &Filename);
    int LoadFromStream(QIODevice &aStream);
    int LoadFromBytes(const QByteArray &aData);

    // Parses one line into identifier and name; false for a comment or a line
    // that names no vendor.
    static bool ParseLine(const QString &aLine, QString &aId, QString &aName);

private:
    void AddOrUpdate(const QString &aId, const QString &aName);

    std::vector<std::unique_ptr<TFontVendor>> TheFontVendorList;
};

// The process-wide list; the reference-data module creates, loads and owns it.
extern TFontVendors *GlobalFontVendors;

} // namespace vt
