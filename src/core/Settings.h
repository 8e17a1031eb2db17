#pragma once

#include "Error.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace core {

// The per-user store of the preferences: texts by key.
class Settings {
public:
    virtual ~Settings() = default;
    // Why the store was not read, and the defaults are used (not a regular file, or one that
    // another user could have written); none when it was.
    virtual std::optional<Error> ReadFailure() const { return std::nullopt; }
    // The stored text, or defaultText when the key is absent.
    virtual std::string GetSetting(const std::string& key,
                                   const std::string& defaultText) const = 0;
    // Writes through at once. Throws core::Error when the store cannot be written.
    virtual void SaveSetting(const std::string& key, const std::string& text) = 0;
    // Texts by key, written through together (a store may do that in one write).
    virtual void SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [key, text] : texts)
            SaveSetting(key, text);
    }
};

} // namespace core
