// TOTLFScriptList: the ScriptList of a GSUB or GPOS table. Equal LangSys
// tables are written once, whatever scripts and languages use them; a script
// whose languages all equal its default language system is written without
// LangSys records, and such scripts share one Script table when their
// default language systems are the same.
#pragma once

#include "framework/utils.exceptions.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace vt {

class TByteWriter;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

class TLangSysTable {
public:
    QByteArray fStream; // the complete table
    qint64 fOffset = 0; // from the start of the ScriptList
};

class TLangSysTables {
public:
    // The table with these bytes, made when none has them yet.
    TLangSysTable *Force(const TOpenTypeFeatureLanguage &aLanguage);
    TLangSysTable *FindSame(const QByteArray &aStream) const;
    auto begin() const { return fTables.begin(); }
    auto end() const { return fTables.end(); }

private:
    std::vector<std::unique_ptr<TLangSysTable>> fTables;
};

struct TLangSysRecord {
    const TOpenTypeFeatureLanguage *fLanguage = nullptr;
    TLangSysTable *fLangSysTable = nullptr;
};

class TLangSysRecords : public std::vector<std::unique_ptr<TLangSysRecord>> {
public:
    // The same record objects at each position; records are made per
    // script, so only two empty lists are equal.
    bool EqualsEx(const TLangSysRecords &aOther) const;
};

class TScriptTable {
public:
    qint64 CalcSize() const { return 4 + 6 * qint64(fLangSysRecords.size()); }
    // Offsets to the LangSys tables count from this table.
    void SaveToStream(TByteWriter &aStream) const;

    TLangSysTable *fDefaultLangSysTable = nullptr;
    TLangSysRecords fLangSysRecords;
    qint64 fOffset = 0; // from the start of the ScriptList
};

class TScriptTables : public std::vector<std::unique_ptr<TScriptTable>> {
public:
    TScriptTable *FindSame(const TScriptTable &aTable) const;
};

struct TScriptRecord {
    const TOpenTypeFeatureScript *fScript = nullptr;
    TScriptTable *fScriptTable = nullptr;
};

class TScriptRecords : public TObjectEx {
public:
    void AddScript(TOpenTypeFeatureScript &aScript);
    // Places the tables, then writes the whole ScriptList.
    void SaveToStream(TByteWriter &aStream);

private:
    std::vector<TScriptRecord> fRecords;
    TScriptTables fScriptTables;
    TLangSysTables fLangSysTables;
};

class TOTLFScriptList : public TObjectEx {
public:
    explicit TOTLFScriptList(TOpenTypeFeatureSet *aFeatureSet);
    // Raises the writer's "too many OpenType features" error when an
    // offset does not fit its 16 bits.
    void SaveToStream(TByteWriter &aStream);

private:
    TScriptRecords fScriptRecords;
};

} // namespace vt
