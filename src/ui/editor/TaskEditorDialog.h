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

class TwipsTabWidget;

// frmSchedule: the modal dialog that creates or changes one task. It is created once and then
// hidden and shown again, keeping its values; it hides itself on Cancel and after a good OK.
class TaskEditorDialog final : public QDialog {
    Q_OBJECT
public:
    // Opens a modal dialog for the user to choose a file; none when the user cancelled.
    using BrowseForFile = std::function<std::optional<QString>(QWidget* owner)>;
    // Empties and shows the key recorder modally; the recorded text after Stop Record, none
    // after any other close.
    using RecordKeys = std::function<std::optional<QString>(QWidget* owner)>;

    TaskEditorDialog(core::TaskList& list, core::Scheduler& scheduler, const core::Clock& clock,
                     core::Notifier& notifier, QWidget* parent = nullptr);

    // Prepare for a new task: empty name, command line, message and keys, "Active Window", the
    // page "Task Details"; everything else keeps what the last use left.
    void NewTask();
    // Load one entry into the controls; the list is not touched.
    void ChangeTask(const std::string& name, const std::string& schedule, const std::string& runDay,
                    const std::string& runTime, const std::string& type, const std::string& detail);

    void setRecordKeys(RecordKeys recordKeys) { recordKeys_ = std::move(recordKeys); }
    void setBrowseForFile(BrowseForFile browse) { browse_ = std::move(browse); }

    core::EditorValues values() const;
    void setValues(const core::EditorValues& values);
    bool isNewTask() const { return blnNewTask_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateTaskDetailsPage();
    void CreateTaskSchedulePage();
    void FillValueLists();
    void SetTabOrder();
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

    bool blnNewTask_ = true;
    // The file name the Open-file dialog holds: the last one chosen, empty before the first.
    QString browsedFile_;
    // txtKeys' own text, exactly as set; the multi-line box only shows it.
    QString keys_;
    BrowseForFile browse_;
    RecordKeys recordKeys_;

    TwipsTabWidget* tabTask_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;

    QLabel* label5_;
    QLineEdit* txtTask_;
    QGroupBox* frmTaskType_;
    QRadioButton* optProgram_;
    QLineEdit* txtCmdLine_;
    QPushButton* cmdBrowse_;
    QRadioButton* optMessage_;
    QLineEdit* txtMsg_;
    QRadioButton* optKey_;
    QLineEdit* txtWindow_;
    QPlainTextEdit* txtKeys_;
    QPushButton* cmdRecord_;
    QButtonGroup* typeGroup_;

    QLabel* label2_;
    QLineEdit* txtHH_;
    QLineEdit* txtMM_;
    QComboBox* cboAmPm_;
    TwipsTabWidget* sstab2_;
    QRadioButton* opt15Min_;
    QRadioButton* optHourly_;
    QRadioButton* optDaily_;
    QRadioButton* optWeekly_;
    QComboBox* cboWeekday_;
    QRadioButton* optMonthly_;
    QComboBox* cboDayInMonth_;
    QLabel* label3_;
    QRadioButton* optYearly_;
    QComboBox* cboDayInMonth2_;
    QLabel* label4_;
    QComboBox* cboMonth_;
    QRadioButton* optEveryWeek_;
    std::array<QCheckBox*, 7> chkWeekday_{};
    QRadioButton* optEveryMonth_;
    QCheckBox* chkDay1_;
    QCheckBox* chkDay15_;
    QCheckBox* chkLastDay_;
    QButtonGroup* scheduleGroup_;
};

} // namespace ui
