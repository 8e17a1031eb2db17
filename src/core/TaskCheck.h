#pragma once

#include "TaskEntry.h"
#include "TaskList.h"

#include <cstddef>
#include <string>
#include <vector>

namespace core {

// Something in an entry that the editor would not accept, that makes judging it fail, that
// keeps it from ever falling due, or that keeps its run from doing anything.
struct TaskProblem {
    std::size_t entryNumber = 0; // 1 for the first entry
    std::string name;
    // The line of the field at fault in the task file: a header line, a count line, then eight
    // lines per entry.
    std::size_t line = 0;
    std::string what;

    bool operator==(const TaskProblem&) const = default;
};

// The problems of one entry, each with the field at fault (0 = name ... 7 = status) and what is
// wrong, in the order of the editor's checks.
struct FieldProblem {
    int field = 0;
    std::string what;

    bool operator==(const FieldProblem&) const = default;
};
std::vector<FieldProblem> CheckTask(const TaskEntry& entry);

// The problems of every entry, in list order.
std::vector<TaskProblem> CheckTaskList(const TaskList& list);

// The line of an entry's field in the task file (entry 0, field 0 is line 3).
std::size_t TaskFileLine(std::size_t index, int field);

} // namespace core
