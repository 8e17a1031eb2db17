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
    // Where a damaged, foreign or unreadable file is kept before the first save writes over
    // it: beside the file's bytes (a symbolic link's target), so that it can be moved there.
    std::filesystem::path backupPath() const;

    // Remove what killed saves left beside the file: our own regular files named as our
    // temporaries are. Only the holder of the instance lock may call it, since another copy's
    // save in progress looks the same.
    void RemoveLeftoverTemporaries() const;

    // Fill the (empty) list through InsertTask.
    void LoadTaskList(TaskList& list, Notifier& notifier);
    // Replace the file in one step; on failure the previous file stays as it was.
    void SaveTaskList(const TaskList& list, Notifier& notifier);

private:
    // What the first save does with the file it replaces.
    enum class Backup {
        None,
        // A file read but not taken in whole: its bytes are copied.
        Copy,
        // A file that could not be read: it is moved aside, which needs no read permission.
        MoveAside,
    };

    // The file that holds the bytes: path_, or the end of its chain of symbolic links.
    std::filesystem::path Target() const;
    void Save(const TaskList& list);

    std::filesystem::path path_;
    Layout layout_;
    Backup backup_ = Backup::None;
};

} // namespace core
