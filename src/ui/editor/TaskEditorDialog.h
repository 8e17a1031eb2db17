#pragma once

#include "Clock.h"
#include "Notifier.h"
#include "TaskEditorRules.h"
#include "TaskEntry.h"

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
// good OK. A good OK hands the task's texts on through the hooks, which the program sets; what a
// hook throws is reported.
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

    // The clock and notifier outlive the dialog.
    TaskEditorDialog(const core::Clock& clock, core::Notifier& notifier, QWidget* parent = nullptr);

    // Prepare for a new task: empty name, command line, message and keys, "Active Window", the
    // page "Task Details"; everything else keeps what the last use left.
    void NewTask();
    // Load one entry into the controls; the list is not touched.
    void ChangeTask(const core::TaskTexts& texts);

    core::EditorValues values() const;
    void setValues(const core::EditorValues& values);
    bool isNewTask() const { return newTask_; }

    // OK after NewTask: the checked and encoded texts of the task to add to the list.
    std::function<void(const core::TaskTexts& texts)> addTask;
    // OK after ChangeTask: the texts that replace the entry's.
    std::function<void(const core::TaskTexts& texts)> rewriteTask;
    // Record keys; none: the button only selects the keyboard type.
    RecordKeys recordKeys;
    // Browse for a program; the file dialog unless set otherwise.
    BrowseForFile browseForFile;
    // F1: the help's contents.
    std::function<void()> showHelp;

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

    const core::Clock& clock_;
    core::Notifier& notifier_;

    bool newTask_ = true;
    // The keys' own text, exactly as set; the multi-line box only shows it.
    QString keys_;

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
