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
    // The stored text, or defaultText when the key is absent.
    virtual std::string GetSetting(const std::string& key,
                                   const std::string& defaultText) const = 0;
    // Writes through at once. Throws core::Error when the store cannot be written.
    virtual void SaveSetting(const std::string& key, const std::string& text) = 0;
    // Why the store is neither read nor written (its file could hold what another user put
    // there), to be shown at the start; none when it is used.
    virtual std::optional<Error> refusal() const { return std::nullopt; }
    // Texts by key, written through together (a store may do that in one write).
    virtual void SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) {
        for (const auto& [key, text] : texts)
            SaveSetting(key, text);
    }
};

} // namespace core
