/*
 * Judges the texts of a stored task and words a problem for each field that fails, without
 * changing the task. CheckTask runs the checks on one entry and lets CheckRunDay and
 * CheckTypeAndDetail append to its list, so the order of the calls is the order of the result.
 * CheckTaskList does this for a whole list and adds the entry's number, name and line in the task
 * file. No state is kept between calls.
 */
#include "TaskCheck.h"

#include "DateTime.h"
#include "Error.h"
#include "NextRun.h"
#include "SendKeys.h"

#include <array>

namespace core {

namespace {

constexpr const char* kNeverDue = ", so the entry never falls due";

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool IsWeekdayName(std::string_view text) {
    for (const std::string_view name : kWeekdayNames) {
        if (text == name)
            return true;
    }
    return false;
}

// Judges the run day by the schedule's own rules. A schedule that matches no branch gets no
// run-day problem; CheckTask reports an unknown schedule itself.
void CheckRunDay(const TaskEntry& entry, std::vector<FieldProblem>& problems) {
    const std::string& runDay = entry.runDay;
    const auto problem = [&](std::string what) {
        problems.push_back({kRunDayField, std::move(what)});
    };
    if (entry.schedule == kWeekly) {
        if (IsWeekdayName(runDay))
            return;
        if (entry.lastRun.empty())
            problem("run day " + Quoted(runDay) + " is not a weekday name" + kNeverDue);
        else
            problem("run day " + Quoted(runDay) + " is not a weekday name; it is read as Monday");
    } else if (entry.schedule == kMonthly) {
        const auto day = MonthlyRunDayNumber(runDay);
        // A text without a number and a number out of range are told apart: 32 takes the second
        // branch.
        if (!day)
            problem("run day " + Quoted(runDay) + " is not a day of the month");
        else if (*day < 1 || *day > 31)
            problem("run day " + Quoted(runDay) + " is not a day of the month" + kNeverDue);
    } else if (entry.schedule == kYearly) {
        // Any leap year: February 29 is a date, due in leap years only.
        if (!ReadMonthAndDay(runDay, 2000))
            problem("run day " + Quoted(runDay) + " is not a date");
    } else if (entry.schedule == kEveryWeek) {
        // One name found anywhere in the text is enough, so "Monday,Friday" passes. The empty text
        // names no weekday either, so it is tested first to get its own message.
        bool any = false;
        for (const std::string_view name : kWeekdayNames)
            any = any || Contains(runDay, name);
        if (runDay.empty())
            problem("run day is empty: no weekday is chosen");
        else if (!any)
            problem("run day " + Quoted(runDay) + " names no weekday" + kNeverDue);
    } else if (entry.schedule == kEveryMonth) {
        const bool any = Contains(runDay, kFirstDayToken) || Contains(runDay, kFifteenthDayToken) ||
                         Contains(runDay, kLastDayToken);
        if (runDay.empty())
            problem("run day is empty: no day is chosen");
        else if (!any)
            problem("run day " + Quoted(runDay) + " names none of 1st, 15th and Last day" +
                    kNeverDue);
    }
}

void CheckTypeAndDetail(const TaskEntry& entry, std::vector<FieldProblem>& problems) {
    const std::string& detail = entry.detail;
    const auto problem = [&](std::string what) {
        problems.push_back({kDetailField, std::move(what)});
    };
    const auto type = TaskTypeOf(entry.type);
    if (!type) {
        problems.push_back({kTypeField, "type " + Quoted(entry.type) +
                                            " is none of Program, Message and Keyboard, so a "
                                            "run does nothing"});
        // Without a known type there is no rule to judge the detail by, so it is left unchecked.
        return;
    }
    switch (*type) {
    case TaskType::Program:
        if (detail.empty())
            problem("command line is empty");
        break;
    case TaskType::Message:
        if (detail.empty())
            problem("message is empty");
        break;
    case TaskType::Keyboard: {
        const auto keyboard = KeyboardDetail::Split(detail);
        if (!keyboard) {
            problem("keyboard detail has no separator between the window title and the keys");
            return;
        }
        if (keyboard->keys.empty())
            problem("key sequence is empty");
        if (keyboard->title.empty())
            problem("window title is empty");
        // The strokes are thrown away: parsing serves only to see whether the sequence throws, and
        // the error's description goes into the problem.
        try {
            ParseSendKeys(keyboard->keys);
        } catch (const Error& error) {
            problem("key sequence " + Quoted(keyboard->keys) +
                    " cannot be sent: " + error.description);
        }
        break;
    }
    }
}

} // namespace

std::vector<FieldProblem> CheckTask(const TaskEntry& entry) {
    std::vector<FieldProblem> problems;
    if (!ReadRunTime(entry.runTime))
        problems.push_back(
            {kRunTimeField, "run time " + Quoted(entry.runTime) + " is not a time of day"});
    if (!ScheduleKindOf(entry.schedule))
        problems.push_back({kScheduleField, "schedule " + Quoted(entry.schedule) +
                                                " is none of the eight kinds" + kNeverDue});
    CheckRunDay(entry, problems);
    if (entry.name.empty())
        problems.push_back({kNameField, "name is empty"});
    CheckTypeAndDetail(entry, problems);
    // An empty last run is accepted; a text that is present must read as a date and time.
    if (!entry.lastRun.empty() && !ReadDefaultText(entry.lastRun))
        problems.push_back(
            {kLastRunField, "last run " + Quoted(entry.lastRun) + " is not a date and time"});
    return problems;
}

std::vector<TaskProblem> CheckTaskList(const TaskList& list) {
    std::vector<TaskProblem> problems;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const TaskEntry entry = list.at(i).ToEntry();
        // The loop keeps the returned list alive, and the non-const reference lets each text be
        // moved out of it. The name is copied, as several problems may need it.
        for (FieldProblem& problem : CheckTask(entry))
            problems.push_back(
                {i + 1, entry.name, TaskFileLine(i, problem.field), std::move(problem.what)});
    }
    return problems;
}

std::size_t TaskFileLine(std::size_t index, int field) {
    return 3 + kFieldCount * index + static_cast<std::size_t>(field);
}

} // namespace core
