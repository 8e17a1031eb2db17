/*
 * Keeps text settings in a per-user INI file through one QSettings object. Reads and writes build
 * their keys the same way, so a saved text is found again under its plain key. A single save is a
 * batch of one, and a failed write ends in an exception.
 */
#include "SettingsStore.h"

#include "Error.h"
#include "Preferences.h"

namespace platform {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Key(const std::string& key) {
    return QStringLiteral("%1/%2").arg(QLatin1String(core::kSettingsSection), Text(key));
}

} // namespace

SettingsStore::SettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope,
                QLatin1String(core::kSettingsApplication),
                QLatin1String(core::kSettingsApplication)) {
    // The store is per user: a system-wide file must not supply the values.
    settings_.setFallbacksEnabled(false);
}

std::string SettingsStore::GetSetting(const std::string& key,
                                      const std::string& defaultText) const {
    const QVariant value = settings_.value(Key(key));
    // Invalid means the key is absent; a stored empty text is valid and comes back empty, not as
    // the default.
    if (!value.isValid())
        return defaultText;
    return value.toString().toStdString();
}

void SettingsStore::SaveSetting(const std::string& key, const std::string& text) {
    SaveSettings({{key, text}});
}

void SettingsStore::SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) {
    for (const auto& [key, text] : texts)
        settings_.setValue(Key(key), Text(text));
    settings_.sync();
    // The status tells of a failed write only after the sync, since setValue alone need not touch
    // the file.
    if (settings_.status() != QSettings::NoError)
        throw core::Error(core::kPathFileAccess, core::kErrorSource,
                          "The settings file " + settings_.fileName().toStdString() +
                              " cannot be written");
}

} // namespace platform
