/*
 * Runs the settings store against real files in temporary folders. The program's own main points
 * the user and system configuration folders there before the first test builds a store. The tests
 * share one user file, so a key saved by one stays there for those that follow.
 */
#include "Error.h"
#include "Preferences.h"
#include "SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using platform::SettingsStore;
namespace fs = std::filesystem;

// The settings file of these tests, and a system-wide one that must never be read.
QTemporaryDir* configHome = nullptr;
QTemporaryDir* systemConfig = nullptr;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SettingsStore, LivesInTheUsersConfigFolderUnderQuibex) {
    SettingsStore store;
    EXPECT_EQ(store.fileName(), configHome->path() + QStringLiteral("/Quibex/Quibex.ini"));
}

TEST(SettingsStore, GivesTheDefaultOnlyForAnAbsentKey) {
    SettingsStore store;
    EXPECT_EQ(store.GetSetting("NeverStored", "default"), "default");
    // An empty text counts as stored, so the default must not replace it.
    store.SaveSetting("Stored", "");
    EXPECT_EQ(store.GetSetting("Stored", "default"), "");
}

TEST(SettingsStore, WritesTheTextsUnderTaskAtOnce) {
    {
        SettingsStore store;
        store.SaveSetting(core::kAskBeforeRunKey, "N");
        store.SaveSetting(core::kViewTypeKey, "1");
    }
    // The first store is gone by now, so the check sees what reached the disk.
    const std::string text = ReadFile(configHome->path().toStdString() + "/Quibex/Quibex.ini");
    EXPECT_NE(text.find("[Task]"), std::string::npos) << text;
    EXPECT_NE(text.find("AskBeforeRun=N"), std::string::npos) << text;
    EXPECT_NE(text.find("ViewType=1"), std::string::npos) << text;
    SettingsStore again;
    EXPECT_EQ(again.GetSetting(core::kAskBeforeRunKey, "Y"), "N");
    EXPECT_EQ(again.GetSetting(core::kViewTypeKey, "3"), "1");
}

TEST(SettingsStore, IgnoresTheSystemWideFile) {
    SettingsStore store;
    EXPECT_EQ(store.GetSetting("OnlySystemWide", "default"), "default");
}

TEST(SettingsStore, ReportsAFileThatCannotBeWritten) {
    SettingsStore store;
    const QString file = store.fileName();
    const QString aside = file + QStringLiteral(".aside");
    // Renaming fails when no file exists yet, as when this test runs alone; the second condition
    // accepts that.
    ASSERT_TRUE(QFile::rename(file, aside) || !QFile::exists(file));
    // A folder in the file's place cannot be replaced by the file.
    ASSERT_TRUE(fs::create_directories(file.toStdString()));
    try {
        store.SaveSetting("Key", "text");
        ADD_FAILURE() << "no error";
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kPathFileAccess);
    }
    // The folder has to go first, because QFile::rename does not overwrite an existing target.
    fs::remove(file.toStdString());
    QFile::rename(aside, file);
}

} // namespace

int main(int argc, char* argv[]) {
    testing::InitGoogleTest(&argc, argv);
    // Qt reads both folders once, at the first settings object.
    QTemporaryDir home;
    QTemporaryDir system;
    configHome = &home;
    systemConfig = &system;
    // The final 1 replaces a value already set in the environment.
    setenv("XDG_CONFIG_HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_DIRS", system.path().toLocal8Bit().constData(), 1);
    // The key has to exist here, or the test for the system-wide file would pass without proving
    // anything.
    fs::create_directories(system.path().toStdString() + "/Quibex");
    std::ofstream(system.path().toStdString() + "/Quibex/Quibex.ini")
        << "[Task]\nOnlySystemWide=from the system\n";
    return RUN_ALL_TESTS();
}
