/*
 * Maps preference keys to entries of one section in the settings file, converting texts from and
 * to UTF-8. Reads come from the values held in memory; saves change those values first and then
 * write the file.
 */
#include "SettingsStore.h"

#include "Preferences.h"

#include <QFile>

namespace platform {

namespace {

QString Text(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Key(const std::string& key) {
    return QStringLiteral("%1/%2").arg(QLatin1String(core::kSettingsSection), Text(key));
}

} // namespace

std::string SettingsStore::GetSetting(const std::string& key,
                                      const std::string& defaultText) const {
    if (!file_.values())
        return defaultText;
    const QVariant value = file_.values()->value(Key(key));
    if (!value.isValid())
        return defaultText;
    return value.toString().toStdString();
}

void SettingsStore::SaveSetting(const std::string& key, const std::string& text) {
    SaveSettings({{key, text}});
}

void SettingsStore::SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) {
    if (file_.values())
        for (const auto& [key, text] : texts)
            file_.values()->setValue(Key(key), Text(text));
    // Called even when there are no values: Write throws for a refused file, so the caller learns
    // that nothing was saved.
    file_.Write();
}

} // namespace platform
