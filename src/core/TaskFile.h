#pragma once

#include "FileLocations.h"
#include "Notifier.h"
#include "TaskList.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace core {

inline constexpr const char* kTaskFileName = "quibex.task";
inline constexpr const char* kTaskFileHeader = "Quibex (Version 1.0)";
inline constexpr const char* kReadWarning = "Task list for Quibex cannot be read correctly.";
inline constexpr const char* kSaveWarning = "Task list for Quibex cannot be saved correctly.";

// Whether the first line of a file names it a task file; LoadTaskList reads no entries from
// any other file.
bool HeaderMatches(std::string_view firstLine);

// The bytes of the task file for a list: header, count, eight lines per entry, CRLF each.
std::string SerializeTaskList(const TaskList& list);

// Whether reading the bytes of a task file took in all of them. A foreign header or lines after
// the counted blocks are left unread, and a save would drop them.
enum class TaskFileContent { AllRead, PartUnread };

// Fill the list through InsertTask from the bytes of a task file. Throws Error when they end
// before the count line or inside the counted blocks, or when the count is no 16-bit whole
// number; the entries read until then stay in the list.
TaskFileContent ReadTaskList(std::string_view bytes, TaskList& list);

// The task list's file. Reading and writing each report their own failures.
class TaskFile {
public:
    // A per-user file (an installed copy's) that does not exist yet is a new user's first start:
    // an empty list and no report; its folder is made, private, at the first save.
    explicit TaskFile(std::filesystem::path path, Layout layout = Layout::OwnFolder)
        : path_(std::move(path)), layout_(layout) {}

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged or foreign file is kept before the first save writes over it.
    std::filesystem::path backupPath() const;

    // Fill the (empty) list through InsertTask.
    void LoadTaskList(TaskList& list, Notifier& notifier);
    // Replace the file in one step; on failure the previous file stays as it was.
    void SaveTaskList(const TaskList& list, Notifier& notifier);

private:
    void Save(const TaskList& list);

    std::filesystem::path path_;
    Layout layout_;
    bool keepBeforeSave_ = false;
};

} // namespace core
