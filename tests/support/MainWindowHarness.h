#pragma once

#include "DateTime.h"
#include "MainWindow.h"
#include "Program.h"
#include "SettingsStore.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "support/FakeClock.h"
#include "support/FakeNotifier.h"
#include "support/FakeTaskActions.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// 2026-12-16 is a Wednesday; a weekly task on Monday is not due then.
inline const core::Moment kWednesdayMorning = core::MakeMoment(2026, 12, 16, 10, 0, 0);

inline core::TaskEntry NotDueTask(std::string name, std::string type = "Message") {
    return {std::move(name), "Weekly", "Monday", "9:05AM", std::move(type), "detail", "", "New"};
}

// Sets a preference as a user would find it in the settings file; none removes it.
inline void StorePreference(const char* key, const std::optional<std::string>& text) {
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quibex"),
                       QStringLiteral("Quibex"));
    const QString path = QStringLiteral("Task/") + QLatin1String(key);
    if (text)
        settings.setValue(path, QString::fromStdString(*text));
    else
        settings.remove(path);
    settings.sync();
}

// Both preferences as a new installation has them: not in the settings file.
inline void ForgetPreferences() {
    StorePreference(core::kAskBeforeRunKey, std::nullopt);
    StorePreference(core::kViewTypeKey, std::nullopt);
}

// Runs a window test offscreen unless a platform is chosen, with the settings file in a folder
// of its own.
template <typename Test> int RunWindowTest(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The program over fakes, its main window shown, with a real task file in a folder of its own and the real
// settings file (XDG_CONFIG_HOME points at a test folder).
struct MainWindowHarness {
    explicit MainWindowHarness(const std::vector<core::TaskEntry>& entries = {},
                               core::Moment now = kWednesdayMorning)
        : clock(now), taskFile(std::filesystem::path(folder.path().toStdString()) / "quibex.task") {
        WriteTaskFile(entries);
        program = std::make_unique<app::Program>(app::Program::Parts{
            list, taskFile, settings, clock, timer, saveTimer, notifier, actions, messages});
        window = &program->window();
        // Time passed with the clock saves as the real timer would.
        clock.Attach(saveTimer);
        saveTimer.onTick = [this] { program->SaveBetween(); };
    }

    void WriteTaskFile(const std::vector<core::TaskEntry>& entries) {
        FakeNotifier quiet;
        core::TaskList source(quiet);
        for (const core::TaskEntry& entry : entries)
            source.InsertTask(entry);
        std::ofstream(taskFile.path(), std::ios::binary) << core::SerializeTaskList(source);
    }

    std::string TaskFileBytes() const {
        std::ifstream in(taskFile.path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void LoadAndShow() {
        program->Load();
        window->show();
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < list.size(); ++i)
            names.emplace_back(list.at(i).name);
        return names;
    }

    QTemporaryDir folder;
    FakeClock clock;
    FakeTimer timer;
    FakeTimer saveTimer;
    FakeNotifier notifier;
    FakeTaskActions actions;
    FakeMessageSink messages;
    core::TaskList list{notifier};
    core::TaskFileStore taskFile;
    platform::SettingsStore settings;
    std::unique_ptr<app::Program> program;
    ui::MainWindow* window = nullptr;
};

} // namespace testing_support
