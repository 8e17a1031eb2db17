#include "SettingsStore.h"

#include "Error.h"
#include "FileTrust.h"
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

core::Error Refused(const QString& fileName, const std::string& why, const char* consequence) {
    return core::Error(core::kPathFileAccess, core::kErrorSource,
                       "Path/File access error (" + fileName.toStdString() + ": " + why + "). " +
                           consequence);
}

} // namespace

SettingsStore::SettingsStore()
    : settings_(QSettings::IniFormat, QSettings::UserScope,
                QLatin1String(core::kSettingsApplication),
                QLatin1String(core::kSettingsApplication)) {
    // The store is per user: a system-wide file must not supply the values.
    settings_.setFallbacksEnabled(false);
    refusal_ = core::WhyNotOwnFile(QFile::encodeName(settings_.fileName()).toStdString());
}

std::optional<core::Error> SettingsStore::refusal() const {
    if (!refusal_)
        return std::nullopt;
    return Refused(settings_.fileName(), *refusal_,
                   "Quibex does not read it and does not save the settings in it");
}

std::string SettingsStore::GetSetting(const std::string& key,
                                      const std::string& defaultText) const {
    if (refusal_)
        return defaultText;
    const QVariant value = settings_.value(Key(key));
    if (!value.isValid())
        return defaultText;
    return value.toString().toStdString();
}

void SettingsStore::SaveSetting(const std::string& key, const std::string& text) {
    SaveSettings({{key, text}});
}

void SettingsStore::SaveSettings(const std::vector<std::pair<std::string, std::string>>& texts) {
    if (refusal_)
        throw Refused(settings_.fileName(), *refusal_,
                      "Quibex did not write it, so the settings of this session are not saved");
    for (const auto& [key, text] : texts)
        settings_.setValue(Key(key), Text(text));
    settings_.sync();
    if (settings_.status() != QSettings::NoError)
        throw core::Error(core::kPathFileAccess, core::kErrorSource,
                          "The settings file " + settings_.fileName().toStdString() +
                              " cannot be written");
}

} // namespace platform
