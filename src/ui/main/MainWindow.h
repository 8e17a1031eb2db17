#pragma once

#include "Clock.h"
#include "Notifier.h"
#include "Preferences.h"
#include "Scheduler.h"
#include "Settings.h"
#include "TaskActions.h"
#include "TaskFileStore.h"
#include "TaskList.h"
#include "TaskListModel.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace ui {

class TaskListView;

// The main window (frmMain): the program's main window. It shows the task list, carries the
// scheduler and its timer, keeps the two preferences and offers the commands. The other windows are
// reached through the hooks, which the program sets.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    // What the window works with; all of it outlives the window.
    struct Parts {
        core::TaskList& list;
        core::TaskFileStore& taskFile;
        core::Settings& settings;
        const core::Clock& clock;
        // Its ticks must reach Tick() below.
        core::Timer& timer;
        // The save after a change; its ticks must reach SaveBetween() below.
        core::Timer& saveTimer;
        core::Notifier& notifier;
        core::TaskActions& actions;
        core::MessageSink& messages;
    };

    // The outer size at start: 6870 x 4800 twips.
    static constexpr QSize kDesignFrameSize{458, 320};
    static constexpr const char* kCaption = "Quibex Task Scheduler 1.0";

    explicit MainWindow(Parts parts);
    ~MainWindow() override;

    // The load step from its second step on; the program has made sure it runs alone. A close
    // asked for meanwhile (a termination signal while a report is open) ends the load's boxes
    // and runs once the load is done, so that a list read from the file is saved.
    void Load();
    // The close sequence has run: the program ends.
    bool closeSequenceDone() const { return closeSequenceDone_; }
    // One tick of the scheduling timer.
    void Tick();
    // The tick of the save timer: the list changed about a second ago.
    void SaveBetween();
    // Delete: the first selected entry goes, without a question, and the schedule is recomputed.
    void OnDeleteTask();
    // Ctrl+Z: the last deleted entry comes back at its place until the list moves on.
    void UndoDelete();

    core::Scheduler& scheduler() { return scheduler_; }
    TaskListModel& model();

    // Add: prepare the editor for a new task and show it modally.
    std::function<void()> openNewTaskEditor;
    // Change: load the editor with the six texts of the first selected entry and show it modally.
    std::function<void(const core::TaskTexts& texts)> openChangeTaskEditor;
    std::function<void()> showHelp;
    std::function<void()> showAbout;

    // The controls, by their names.
    QLabel* const taskLabel;
    QCheckBox* const askBeforeRunBox;
    QComboBox* const viewTypeBox;
    QPushButton* const helpButton;
    TaskListView* const taskView;
    QPushButton* const addButton;
    QPushButton* const changeButton;
    QPushButton* const deleteButton;
    QPushButton* const runNowButton;
    QPushButton* const exitButton;
    QPushButton* const aboutButton;

signals:
    // The close sequence has run and the window is closed: the program ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class AskOption final : public core::AskBeforeRunOption {
    public:
        explicit AskOption(QCheckBox& box) : box_(box) {}
        bool isChecked() const override;
        void setChecked(bool checked) override;

    private:
        QCheckBox& box_;
    };

    void ApplyResizeRule(QSize client);
    void ApplyViewType(int index);
    void CloseSequence();
    // After a run, skip or edit: save within about a second, once for many changes.
    void SaveSoon();
    void Add();
    void Change();
    void RunNow();
    // A command runs to its end: what it throws is reported here, never left to Qt.
    void Guarded(const std::function<void()>& command);

    Parts parts_;
    AskOption askOption_;
    core::Scheduler scheduler_;
    bool taskFileLoaded_ = false;
    bool closeSequenceDone_ = false;
    bool loading_ = false;
    bool closeRequested_ = false;
    bool savePending_ = false;
    // A failed save between closes is reported once, until a save succeeds again.
    bool saveFailureReported_ = false;

    // With QUIBEX_TRACE set, stderr gets the wall-clock moment of the first paint and the time
    // from each change of style to the first paint of the new one, in nanoseconds.
    bool trace_ = false;
    bool shownTraced_ = false;
    int switchFrom_ = -1;
    int switchTo_ = -1;
    qint64 switchStarted_ns_ = 0;
};

} // namespace ui
