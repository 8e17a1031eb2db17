#include "SettingsFile.h"

#include "FileLocations.h"
#include "FileTrust.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::unique_ptr<QSettings> Read(const QString& fileName) {
    return std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

core::Error NotWritten(const QString& fileName, const std::string& why) {
    return core::Error(core::kPathFileAccess, core::kErrorSource,
                       "Path/File access error (" + fileName.toStdString() + ": " + why +
                           "). Quibex did not write over it, so the settings of this session "
                           "are not saved");
}

// Before a token goes in: the file exists, 0600, so it is never readable by others, not even
// for a moment. The file Qt writes in its place keeps the mode of the one it replaces.
void MakePrivate(const QByteArray& path) {
    QDir().mkpath(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd =
        ::open(path.constData(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

// Whether the file now holds the values: Qt's status keeps the first fault it met, also one of
// the read (a line it could not parse) that the write has mended.
bool HoldsValues(const QString& fileName, const QSettings& values) {
    if (core::WhyNotToRead(QFile::encodeName(fileName).toStdString()))
        return false;
    const auto written = Read(fileName);
    if (written->status() != QSettings::NoError || written->allKeys() != values.allKeys())
        return false;
    for (const QString& key : values.allKeys())
        if (written->value(key) != values.value(key))
            return false;
    return true;
}

// Why Qt could not write the file, asked of the system: the file or its folder not writable.
core::Error WriteFailure(const QString& fileName) {
    constexpr const char* kNotSaved = ". The settings of this session are not saved";
    const QByteArray path = QFile::encodeName(fileName);
    const QByteArray folder = QFile::encodeName(QFileInfo(fileName).absolutePath());
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
    std::optional<core::Error> why;
    if (fd < 0 && errno != ENOENT)
        why = core::ErrnoError(errno, path.toStdString());
    else if (::access(folder.constData(), W_OK) != 0 && errno != ENOENT)
        why = core::ErrnoError(errno, folder.toStdString());
    if (!why)
        return core::Error(core::kPathFileAccess, core::kErrorSource,
                           "The settings file " + fileName.toStdString() + " cannot be written" +
                               kNotSaved);
    return core::Error(why->number, why->source, why->description + kNotSaved);
}

} // namespace

SettingsFile::SettingsFile()
    : fileName_(QFile::decodeName(
          core::SettingsFile(core::UserFoldersOfThisProcess()).string().c_str())) {
    const std::string path = QFile::encodeName(fileName_).toStdString();
    // Not a regular file, or one another user could have written: the same refusal.
    refused_ = core::WhyNotToRead(path);
    if (!refused_)
        refused_ = core::WhyNotOwnFile(path);
    if (refused_) {
        refusal_ =
            core::Error(core::kPathFileAccess, core::kErrorSource,
                        "Path/File access error (" + fileName_.toStdString() + ": " + *refused_ +
                            "). Quibex does not read it and does not write the settings "
                            "over it; it uses the usual settings");
        return;
    }
    values_ = Read(fileName_);
}

void SettingsFile::Write() {
    if (refused_)
        throw NotWritten(fileName_, *refused_);
    const QByteArray path = QFile::encodeName(fileName_);
    // What lies there now, which may have changed since the start.
    if (const auto why = core::WhyNotToReplace(path.toStdString()))
        throw NotWritten(fileName_, *why);
    const bool token = values_->contains(QLatin1String(kRestoreTokenKey));
    if (token)
        MakePrivate(path);
    values_->sync();
    if (token)
        ::chmod(path.constData(), 0600);
    if (values_->status() != QSettings::NoError && !HoldsValues(fileName_, *values_))
        throw WriteFailure(fileName_);
}

} // namespace platform
