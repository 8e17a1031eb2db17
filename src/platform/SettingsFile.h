#pragma once

#include "Error.h"

#include <QSettings>

#include <memory>
#include <optional>
#include <string>

namespace platform {

// The desktop portal's restore token in the settings file.
inline constexpr const char* kRestoreTokenKey = "RemoteDesktop/RestoreToken";

// The per-user settings file ($XDG_CONFIG_HOME/Quibex/Quibex.ini, an absolute value only) as
// both of its writers, the preferences and the restore token, open it: Qt's store reads it only
// when it is a regular file or absent, so that a named pipe or a device there is never waited
// on, and only when it and its folder are the user's alone, so that nothing another user put
// there is used; otherwise it is never written either.
class SettingsFile {
public:
    SettingsFile();

    const QString& fileName() const { return fileName_; }
    // Why the file is not read and never written; none for a regular file or for none there.
    const std::optional<core::Error>& refusal() const { return refusal_; }
    // The values read; null when the file is refused.
    QSettings* values() { return values_.get(); }
    const QSettings* values() const { return values_.get(); }
    // Writes the values to the file when what is there is a regular file or nothing (a link
    // only to one of those), private (0600) whenever it holds a restore token. Throws
    // core::Error naming why it was not written.
    void Write();

private:
    QString fileName_;
    std::optional<std::string> refused_;
    std::optional<core::Error> refusal_;
    std::unique_ptr<QSettings> values_;
};

} // namespace platform
