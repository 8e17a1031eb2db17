#pragma once

#include "Settings.h"

#include <QSettings>

#include <optional>
#include <string>

namespace platform {

// The per-user settings store: an INI file of organisation and application "Quibex" (on Linux
// $XDG_CONFIG_HOME/Quibex/Quibex.ini), texts under the group "Task". A file, or a folder of it,
// that another user could have written is neither read nor written.
class SettingsStore final : public core::Settings {
public:
    SettingsStore();

    std::string GetSetting(const std::string& key, const std::string& defaultText) const override;
    // Writes through to the file at once.
    void SaveSetting(const std::string& key, const std::string& text) override;
    // One write of the file for all of them.
    void SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) override;

    std::optional<core::Error> refusal() const override;

    QString fileName() const { return settings_.fileName(); }

private:
    QSettings settings_;
    // Why the file is not ours alone: then the defaults are used and nothing is written.
    std::optional<std::string> refusal_;
};

} // namespace platform
