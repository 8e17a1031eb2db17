#pragma once

#include <string>

namespace platform::portal {

// The desktop portal's restore token, in the section [RemoteDesktop] of the settings file: it
// lets the next start skip the desktop's question, so the file is kept readable by the user
// alone (0600) whenever it holds one. The token is never logged or shown.
class RestoreTokenStore {
public:
    // Empty when none is kept.
    std::string Load() const;
    // False when the file could not be written; the session works on without.
    bool Save(const std::string& token);
    void Remove();
};

} // namespace platform::portal
