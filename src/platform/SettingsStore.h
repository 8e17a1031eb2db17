#pragma once

#include <QSettings>

#include <string>

namespace platform {

// The per-user settings store: an INI file of organisation and application "Quibex" (on Linux
// $XDG_CONFIG_HOME/Quibex/Quibex.ini), texts under the group "Task".
class SettingsStore {
public:
    SettingsStore();

    // The stored text, or defaultText when the key is absent.
    std::string GetSetting(const std::string& key, const std::string& defaultText) const;
    // Writes through to the file at once. Throws core::Error when the file cannot be written.
    void SaveSetting(const std::string& key, const std::string& text);

    QString fileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
};

} // namespace platform
