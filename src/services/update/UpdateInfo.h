// The update server's answer: the update information document with the root
// "versioninfo", its text for the user (bracket markup) and the installers
// it offers.
#pragma once

#include "framework/Exception.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

VT_DECLARE_EXCEPTION(EUpdateInfoError, Exception);

struct TInstallerInfo {
    int ID = 0;
    QString Version;
    QString URL;
    QString Signature;
    QString NoCache;
};

class TUpdateInfo {
public:
    // Raises EUpdateInfoError with "Invalid versioninfo format" or
    // "Unsupported versioninfo format"; nothing after the fault is read.
    void LoadFromStream(QIODevice &aStream);
    void LoadFromBytes(const QByteArray &aBytes);

    // The first installer with that ID; nil when there is none.
    const TInstallerInfo *GetInstallerInfo(int aIndex) const;
    const std::vector<std::unique_ptr<TInstallerInfo>> &Installers() const { return fInstallers; }
    const QString &UpdateText() const { return fUpdateText; }
    bool HasUpdates() const { return fHasUpdates; }

private:
    std::vector<std::unique_ptr<TInstallerInfo>> fInstallers;
    QString fUpdateText;
    bool fHasUpdates = false;
};

} // namespace vt
