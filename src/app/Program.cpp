#include "Program.h"

#include "BenchCpuLog.h"
#include "PaintTrace.h"
#include "Preferences.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace app {

namespace {

// The hourglass over every window of the program.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The views hear of the task file's entries as one reset, also when loading stops early.
class BulkInsert {
public:
    explicit BulkInsert(ui::TaskListModel& model) : model_(model) { model_.beginBulkInsert(); }
    ~BulkInsert() { model_.endBulkInsert(); }
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

private:
    ui::TaskListModel& model_;
};

constexpr int kSaveDelay_ms = 1000;

// Why each unsuccessful entry's last run failed, one line each, as its tooltip tells it.
void TraceFailureReasons(const core::TaskList& list, const core::FailureReasons& reasons) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const core::EntryId id = list.idAt(i);
        const std::optional<core::TaskView> entry = list.find(id);
        const std::string* reason = reasons.Find(id);
        if (entry && reason && entry->status == core::kStatusUnsuccessful)
            std::fprintf(stderr, "quibex-trace unsuccessful %.*s: %s\n", int(entry->name.size()),
                         entry->name.data(), reason->c_str());
    }
}

} // namespace

Program::Program(Parts parts)
    : parts_(parts), window_(parts.list, parts.clock, parts.notifier,
                             [this](core::EntryId id) {
                                 return scheduler_.failureReasons().Find(id);
                             }),
      scheduler_(parts.list, parts.clock, parts.timer, parts.notifier, parts.actions,
                 parts.messages, window_.askBeforeRunOption()) {
    scheduler_.setEventPump(parts.betweenRuns);
    scheduler_.setListChanged([this] { SaveSoon(); });
    window_.deleteTask = [this] { scheduler_.OnDeleteTask(); };
    window_.runNow = [this] { scheduler_.RunNow(); };
    window_.undoDelete = [this] { scheduler_.UndoDelete(); };
    window_.closing = [this] { return Closing(); };
    // With QUIBEX_TRACE set, stderr gets the moments of the window's paints (and, at the close,
    // why the unsuccessful runs failed).
    if (std::getenv("QUIBEX_TRACE"))
        new ui::PaintTrace(window_);
}

void Program::Load() {
    std::optional<BusyPointer> busy;
    loading_ = true;
    try {
        scheduler_.SetRefTimeNow();
        busy.emplace();
        if (const auto failure = parts_.settings.ReadFailure())
            parts_.notifier.ReportError(*failure);
        if (!core::AskBeforeRunFromText(
                parts_.settings.GetSetting(core::kAskBeforeRunKey, core::kAskBeforeRunDefault)))
            window_.askBeforeRunOption().setChecked(false);
        window_.Prepare(core::ViewTypeFromText(
            parts_.settings.GetSetting(core::kViewTypeKey, core::kViewTypeDefault)));

        scheduler_.Reset();

        core::LoadOutcome loaded;
        {
            BulkInsert bulk(window_.model());
            loaded = parts_.taskFile.Load(parts_.list);
        }
        core::ShowLoadReport(loaded, parts_.notifier);
        taskFileLoaded_ = true;
        busy.reset();
    } catch (const core::Error& error) {
        busy.reset();
        parts_.notifier.ReportError(error);
    }
    loading_ = false;
    if (closeRequested_)
        window_.close();
}

void Program::AddTask(const core::TaskTexts& texts) {
    parts_.list.AddTask(texts);
    scheduler_.CompareCurTaskWithNextTaskToRun();
}

void Program::RewriteTask(const core::TaskTexts& texts) {
    parts_.list.ChangeTask(texts);
    scheduler_.CompareCurTaskWithNextTaskToRun();
}

void Program::SaveSoon() {
    if (taskFileLoaded_ && !closeSequenceDone_ && !savePending_) {
        savePending_ = true;
        parts_.saveTimer.restart(kSaveDelay_ms);
    }
}

void Program::SaveBetween() {
    // Once: the timer repeats until stopped.
    parts_.saveTimer.stop();
    const bool pending = savePending_;
    savePending_ = false;
    if (!pending || !taskFileLoaded_ || closeSequenceDone_)
        return;
    const core::SaveOutcome saved = parts_.taskFile.Save(parts_.list);
    if (!saveFailureReported_)
        core::ShowSaveReport(saved, parts_.notifier);
    saveFailureReported_ = saved.failure.has_value();
}

void Program::Tick() {
    ui::NoteCpuOnce("tick");
    core::RunReportingErrors(parts_.notifier, [this] { scheduler_.Tick(); });
}

bool Program::Closing() {
    if (loading_) {
        // The load's own boxes end (every event loop is told to), then the load runs the close.
        closeRequested_ = true;
        QCoreApplication::exit(0);
        return false;
    }
    CloseSequence();
    return true;
}

void Program::CloseSequence() {
    if (closeSequenceDone_)
        return;
    closeSequenceDone_ = true;
    savePending_ = false;
    parts_.saveTimer.stop();
    // No further runs: a catch-up loop or a question in progress ends without writing more.
    scheduler_.Stop();
    // Keys still being typed end first, so that the status saved is their outcome.
    parts_.actions.FinishKeyboardJobs();
    // With QUIBEX_TRACE set, stderr gets why the unsuccessful runs failed.
    if (std::getenv("QUIBEX_TRACE"))
        TraceFailureReasons(parts_.list, scheduler_.failureReasons());
    // A list that was never read from the file must not replace it.
    if (taskFileLoaded_) {
        BusyPointer busy;
        core::ShowSaveReport(parts_.taskFile.Save(parts_.list), parts_.notifier);
    }
    core::RunReportingErrors(parts_.notifier, [this] {
        parts_.settings.SaveSettings(
            {{core::kAskBeforeRunKey, core::AskBeforeRunText(scheduler_.askBeforeRunChoice())},
             {core::kViewTypeKey, core::ViewTypeText(window_.viewType())}});
    });
}

} // namespace app
