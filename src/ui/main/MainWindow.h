#pragma once

#include "AskBeforeRunOption.h"
#include "Clock.h"
#include "Notifier.h"
#include "Preferences.h"
#include "TaskList.h"
#include "TaskListModel.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ui {

class TaskListView;

// The main window (frmMain): shows the task list, keeps the "ask before running" box and the
// view style, and forwards the user's commands through the hooks, which the program sets. What
// a command throws is reported, never left to Qt.
class MainWindow final : public QWidget {
    Q_OBJECT
public:
    // Why the latest run of an entry failed, while that is known this session; none otherwise.
    using FailureReason = std::function<const std::string*(core::EntryId id)>;

    // The outer size at start: 6870 x 4800 twips.
    static constexpr QSize kDesignFrameSize{458, 320};
    static constexpr const char* kCaption = "Quibex Task Scheduler 1.0";

    // The list, clock and notifier outlive the window.
    MainWindow(core::TaskList& list, const core::Clock& clock, core::Notifier& notifier,
               FailureReason failureReason);
    ~MainWindow() override;

    // Before the first show: centred on its screen, the four view styles offered with the given
    // one selected, the type icons in place.
    void Prepare(core::ViewType viewType);
    core::ViewType viewType() const;
    // The "ask before running" box, as the scheduler reads and clears it.
    core::AskBeforeRunOption& askBeforeRunOption() { return askOption_; }
    TaskListModel& model();

    // Add: prepare the editor for a new task and show it modally.
    std::function<void()> openNewTaskEditor;
    // Change, also a double-click on an entry: load the editor with the six texts of the first
    // selected entry and show it modally.
    std::function<void(const core::TaskTexts& texts)> openChangeTaskEditor;
    // Delete, also the Delete key in the list: the first selected entry goes, without a question.
    std::function<void()> deleteTask;
    // Run Now: the first selected entry runs at once, without a question.
    std::function<void()> runNow;
    // Ctrl+Z: the last deleted entry comes back at its place until the list moves on.
    std::function<void()> undoDelete;
    std::function<void()> showHelp;
    std::function<void()> showAbout;
    // Asked before the window closes, however the close was asked for; false keeps it open.
    std::function<bool()> closing;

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
    // The window is closed, for the first time: the program ends.
    void closed();
    // Another view style is chosen; the list still shows the one before.
    void viewTypeChanging(int to);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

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
    void Change();
    void Forward(const std::function<void()>& command);

    core::TaskList& list_;
    core::Notifier& notifier_;
    AskOption askOption_;
    bool closed_ = false;
};

} // namespace ui
