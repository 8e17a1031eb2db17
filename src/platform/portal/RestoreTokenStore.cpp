#include "RestoreTokenStore.h"

#include "SettingsStore.h"

namespace platform::portal {

std::string RestoreTokenStore::Load() const {
    const SettingsFile file;
    if (!file.values())
        return {};
    return file.values()->value(QLatin1String(kRestoreTokenKey)).toString().toStdString();
}

bool RestoreTokenStore::Save(const std::string& token) {
    SettingsFile file;
    if (!file.values())
        return false;
    file.values()->setValue(QLatin1String(kRestoreTokenKey), QString::fromStdString(token));
    try {
        file.Write();
        return true;
    } catch (const core::Error&) {
        return false;
    }
}

void RestoreTokenStore::Remove() {
    SettingsFile file;
    if (!file.values() || !file.values()->contains(QLatin1String(kRestoreTokenKey)))
        return;
    file.values()->remove(QLatin1String(kRestoreTokenKey));
    try {
        file.Write();
    } catch (const core::Error&) {
        // The desktop has forgotten the token anyway: the next start asks again.
    }
}

} // namespace platform::portal
