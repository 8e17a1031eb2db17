#include "RestoreTokenStore.h"

#include "FileTrust.h"
#include "Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace platform::portal {

namespace {

constexpr auto kTokenKey = "RemoteDesktop/RestoreToken";

// None when the file, or its folder, is not the user's alone (the settings report says so):
// a token found there is not used, and none is kept there.
std::unique_ptr<QSettings> OpenSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                QLatin1String(core::kSettingsApplication),
                                                QLatin1String(core::kSettingsApplication));
    settings->setFallbacksEnabled(false);
    if (core::WhyNotOwnFile(QFile::encodeName(settings->fileName()).toStdString()))
        return nullptr;
    return settings;
}

// Before the token goes in: the file exists, 0600, so it is never readable by others, not even
// for a moment. A file replaced on writing keeps the mode of the one it replaces.
void MakePrivate(const QString& fileName) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

} // namespace

std::string RestoreTokenStore::Load() const {
    const auto settings = OpenSettings();
    return settings ? settings->value(QLatin1String(kTokenKey)).toString().toStdString() : "";
}

bool RestoreTokenStore::Save(const std::string& token) {
    auto settings = OpenSettings();
    if (!settings)
        return false;
    MakePrivate(settings->fileName());
    settings->setValue(QLatin1String(kTokenKey), QString::fromStdString(token));
    settings->sync();
    ::chmod(QFile::encodeName(settings->fileName()).constData(), 0600);
    return settings->status() == QSettings::NoError;
}

void RestoreTokenStore::Remove() {
    auto settings = OpenSettings();
    if (!settings || !settings->contains(QLatin1String(kTokenKey)))
        return;
    settings->remove(QLatin1String(kTokenKey));
    settings->sync();
}

} // namespace platform::portal
