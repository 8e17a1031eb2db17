#pragma once

#include "TaskList.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {

// The task file's bytes, in memory: no file is opened here.

inline constexpr const char* kTaskFileHeader = "Quibex (Version 1.0)";

// Whether the first line of a file names it a task file; no entries are read from any other.
bool HeaderMatches(std::string_view firstLine);

// The bytes of the task file for a list: header, count, eight lines per entry, CRLF each.
std::string SerializeTaskList(const TaskList& list);

// The same bytes as pieces in order, for one gathering write. A piece that follows the one
// before it in memory (the untouched lines of a loaded file) joins it, so an unchanged list is a
// few pieces. The pieces point into count (the list's size as text) and the list.
std::vector<std::string_view> SerializedPieces(const TaskList& list, const std::string& count);

// Whether reading the bytes of a task file took in all of them. A foreign header, or lines after
// the blocks the count names (a count of 0 or less names none), leave lines unread, and a save
// would drop them.
enum class TaskFileContent { AllRead, ForeignHeader, LinesAfterEntries };

// Fill the list through InsertTask from the bytes of a task file. Throws Error when they end
// before the count line or inside the counted blocks, or when the count is no 16-bit whole
// number; the entries read until then stay in the list.
TaskFileContent ReadTaskList(std::string_view bytes, TaskList& list);

} // namespace core
