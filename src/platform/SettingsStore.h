#pragma once

#include "Settings.h"
#include "SettingsFile.h"

#include <optional>
#include <string>

namespace platform {

// The preferences in the settings file, texts under the group "Task".
class SettingsStore final : public core::Settings {
public:
    std::optional<core::Error> ReadFailure() const override { return file_.refusal(); }
    std::string GetSetting(const std::string& key, const std::string& defaultText) const override;
    // Writes through to the file at once.
    void SaveSetting(const std::string& key, const std::string& text) override;
    // One write of the file for all of them.
    void SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) override;

    QString fileName() const { return file_.fileName(); }

private:
    SettingsFile file_;
};

} // namespace platform
