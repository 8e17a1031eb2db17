#pragma once

#include "Clock.h"
#include "Notifier.h"
#include "Scheduler.h"
#include "TaskEditorRules.h"
#include "TaskList.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ui {

class StripTabWidget;

// The task editor (frmSchedule): the modal dialog that creates or changes one task. It is created
// once and then hidden and shown again, keeping its values; it hides itself on Cancel and after a
// good OK.
class TaskEditorDialog final : public QDialog {
    Q_OBJECT
public:
    // Opens a modal dialog in startFolder for the user to choose a file; none when the user
    // cancelled.
    using BrowseForFile =
        std::function<std::optional<QString>(QWidget* owner, const QString& startFolder)>;
    // Empties and shows the key recorder modally; the recorded text after Stop Record, none
    // after any other close.
    using RecordKeys = std::function<std::optional<QString>(QWidget* owner)>;

    TaskEditorDialog(core::TaskList& list, core::Scheduler& scheduler, const core::Clock& clock,
                     core::Notifier& notifier, QWidget* parent = nullptr);

    // Prepare for a new task: empty name, command line, message and keys, "Active Window", the
    // page "Task Details"; everything else keeps what the last use left.
    void NewTask();
    // Load one entry into the controls; the list is not touched.
    void ChangeTask(const core::TaskTexts& texts);

    void setRecordKeys(RecordKeys recordKeys) { recordKeys_ = std::move(recordKeys); }
    void setBrowseForFile(BrowseForFile browse) { browse_ = std::move(browse); }
    // F1: the help's contents.
    void setShowHelp(std::function<void()> showHelp) { showHelp_ = std::move(showHelp); }

    core::EditorValues values() const;
    void setValues(const core::EditorValues& values);
    bool isNewTask() const { return newTask_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateTaskDetailsPage();
    void CreateTaskSchedulePage();
    void FillValueLists();
    void SetTabOrder();
    // Only the chosen type's own controls are stops for Tab.
    void KeepOtherTypesOutOfTabChain();
    void ConnectCouplings();

    void OnOK();
    void OnBrowse();
    void OnRecord();
    QWidget* Control(core::EditorControl control) const;
    void SetKeysText(const QString& keys);

    core::TaskList& list_;
    core::Scheduler& scheduler_;
    const core::Clock& clock_;
    core::Notifier& notifier_;

    bool newTask_ = true;
    // The keys' own text, exactly as set; the multi-line box only shows it.
    QString keys_;
    BrowseForFile browse_;
    RecordKeys recordKeys_;
    std::function<void()> showHelp_;

    StripTabWidget* pageTabs_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;

    QLabel* nameLabel_;
    QLineEdit* nameEdit_;
    QGroupBox* typeFrame_;
    QRadioButton* programOption_;
    QLineEdit* commandLineEdit_;
    QPushButton* browseButton_;
    QRadioButton* messageOption_;
    QLineEdit* messageEdit_;
    QRadioButton* keyboardOption_;
    QLineEdit* windowTitleEdit_;
    QPlainTextEdit* keysEdit_;
    QPushButton* recordButton_;
    QButtonGroup* typeGroup_;

    QLabel* runAtLabel_;
    QLineEdit* hourEdit_;
    QLineEdit* minuteEdit_;
    QComboBox* amPmBox_;
    StripTabWidget* scheduleTabs_;
    QRadioButton* every15MinutesOption_;
    QRadioButton* hourlyOption_;
    QRadioButton* dailyOption_;
    QRadioButton* weeklyOption_;
    QComboBox* weeklyDay_;
    QRadioButton* monthlyOption_;
    QComboBox* monthlyDay_;
    QLabel* monthlyDayLabel_;
    QRadioButton* yearlyOption_;
    QComboBox* yearlyDay_;
    QLabel* yearlyDayLabel_;
    QComboBox* yearlyMonth_;
    QRadioButton* everyWeekOption_;
    std::array<QCheckBox*, 7> everyWeekDays_{};
    QRadioButton* everyMonthOption_;
    QCheckBox* everyMonthFirst_;
    QCheckBox* everyMonthFifteenth_;
    QCheckBox* everyMonthLast_;
    QButtonGroup* scheduleGroup_;
};

} // namespace ui
