#pragma once

#include "Clock.h"
#include "DesktopTaskActions.h"
#include "FileLocations.h"
#include "HelpViewer.h"
#include "MessageCenter.h"
#include "Program.h"
#include "QtEventPump.h"
#include "QtNotifier.h"
#include "QtTimer.h"
#include "SettingsStore.h"
#include "ShowRequestListener.h"
#include "SingleInstanceLock.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "TerminationSignals.h"

namespace ui {
class KeyRecorderWindow;
class TaskEditorDialog;
} // namespace ui

namespace app {

// The program on the desktop: the platform's parts, built in the order in which they need each
// other, the program over them, and its other windows, made on first use and kept hidden in
// between. Made once the application object exists; the lock and the file locations outlive it.
class DesktopProgram {
public:
    DesktopProgram(const core::FileLocations& files, const instance::SingleInstanceLock& lock);
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // Everything before the first show: leftovers of earlier saves removed, the task file
    // loaded, the lock reported on. False when the program was closed meanwhile; what was
    // loaded is saved then, and nothing is to be shown.
    bool Start();
    void Show();

private:
    ui::TaskEditorDialog& Editor();
    void ShowHelp(QWidget* owner);

    const core::FileLocations& files_;
    const instance::SingleInstanceLock& lock_;
    TerminationSignals terminationSignals_;
    // The boxes stand over the main window. Neither the boxes nor the timers below come before
    // the program is built: nothing is reported while it is built, and only the program starts
    // the timers.
    platform::QtNotifier notifier_;
    core::TaskList list_;
    core::TaskFileStore taskFile_;
    platform::SettingsStore settings_;
    const core::SystemClock clock_;
    ui::MessageCenter messages_;
    platform::DesktopTaskActions actions_;
    platform::QtTimer schedulingTimer_;
    // Before the windows: the key recorder, gone with the main window, refers to it.
    platform::HelpViewer help_;
    platform::QtTimer saveTimer_;
    QtEventPump betweenRuns_;
    Program program_;
    platform::ShowRequestListener showRequests_;
    // Owned by their Qt parents alone: the editor by the main window, the recorder by the
    // editor, so each goes once, with its parent.
    ui::TaskEditorDialog* taskEditor_ = nullptr;
    ui::KeyRecorderWindow* keyRecorder_ = nullptr;
};

} // namespace app
