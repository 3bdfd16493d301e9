// INI files: the common read and write operations (TCustomIniFile) and the
// in-memory INI file (TMemIniFile) that the program's settings blocks are
// built on. Section and key names ignore letter case unless asked otherwise;
// every typed write ends in the virtual WriteString, so a descendant that
// watches WriteString sees every change.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vt {

class TCustomIniFile : public TObjectEx {
public:
    virtual QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const = 0;
    virtual void WriteString(const QString &Section, const QString &Ident, const QString &Value) = 0;
    virtual QStringList ReadSection(const QString &Section) const = 0; // the key names
    virtual QStringList ReadSections() const = 0;
    virtual void EraseSection(const QString &Section) = 0;
    virtual void DeleteKey(const QString &Section, const QString &Ident) = 0;
    virtual bool ValueExists(const QString &Section, const QString &Ident) const;
    virtual bool SectionExists(const QString &Section) const;

    qint32 ReadInteger(const QString &Section, const QString &Ident, qint32 Default) const;
    void WriteInteger(const QString &Section, const QString &Ident, qint32 Value);
    qint64 ReadInt64(const QString &Section, const QString &Ident, qint64 Default) const;
    bool ReadBool(const QString &Section, const QString &Ident, bool Default) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value);
    double ReadFloat(const QString &Section, const QString &Ident, double Default) const;
    void WriteFloat(const QString &Section, const QString &Ident, double Value);
};

class TMemIniFile : public TCustomIniFile {
public:
    explicit TMemIniFile(bool aCaseSensitive = false) : fCaseSensitive(aCaseSensitive) {}

    QString ReadString(const QString &Section, const QString &Ident, const QString &Default) const override;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value) override;
    QStringList ReadSection(const QString &Section) const override;
    QStringList ReadSections() const override;
    void EraseSection(const QString &Section) override;
    void DeleteKey(const QString &Section, const QString &Ident) override;

    void Clear();
    // The content as lines: "[section]", its "key=value" lines and an empty
    // line after each section.
    QStringList GetStrings() const;
    // Replaces the content by parsed lines: blank lines and ";" comments are
    // skipped, lines before the first section are dropped.
    void SetStrings(const QStringList &aLines);

    bool CaseSensitive() const { return fCaseSensitive; }

private:
    struct Section {
        QString fName;
        QStringList fLines; // "key=value", or a line without "="
    };

    Qt::CaseSensitivity Sensitivity() const { return fCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }
    const Section *FindSection(const QString &name) const;
    Section *FindSection(const QString &name);
    qsizetype IndexOfKey(const Section &section, const QString &ident) const;

    bool fCaseSensitive;
    std::vector<Section> fSections;
};

} // namespace vt
