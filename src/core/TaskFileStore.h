#pragma once

#include "Error.h"
#include "FileLocations.h"
#include "Notifier.h"
#include "TaskFileFormat.h"
#include "TaskList.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace core {

inline constexpr const char* kTaskFileName = "quibex.task";
inline constexpr const char* kReadWarning = "Task list for Quibex cannot be read correctly.";
inline constexpr const char* kSaveWarning = "Task list for Quibex cannot be saved correctly.";

// The largest file read as a task list. A full list of 32,767 entries with texts as people
// write them is a few MB (the realistic benchmark list: 4 MB); 256 MiB still takes a list
// with some texts of tens of MB, while a file beyond it is no list anyone wrote, and reading it
// would cost the memory of the bytes and of the list's copies of its texts.
inline constexpr std::uintmax_t kMaxTaskFileBytes = std::uintmax_t{256} << 20;

// What a load did. The entries it read are in the list, which keeps the bytes they came from.
struct LoadOutcome {
    // Whether the file's bytes were read: false when it is missing, cannot be opened, is no
    // regular file or is too large.
    bool fileRead = false;
    // The entries the load added to the list.
    std::size_t entriesRead = 0;
    // What the read left unread, which the first save keeps in a copy before it drops it.
    TaskFileContent content = TaskFileContent::AllRead;
    // Why the load stopped or never began; none when the file was read through, or when a
    // per-user file does not exist yet (a new user's first start).
    std::optional<Error> failure;
};

// What a save did.
struct SaveOutcome {
    // Why the file was not replaced; the previous file is then as it was.
    std::optional<Error> failure;
    // Where this save kept the previous file before writing over it, when it did.
    std::optional<std::filesystem::path> keptAs;
};

// The reports a user is shown for an outcome: the failure, then the warning. Nothing for an
// outcome without a failure.
void ShowLoadReport(const LoadOutcome& outcome, Notifier& notifier);
void ShowSaveReport(const SaveOutcome& outcome, Notifier& notifier);

// The per-user folder and any missing base folder above it (a fresh account may have no
// ~/.local/share), made private as base folders are meant to be. Throws core::Error.
void MakePrivateFolder(const std::filesystem::path& folder);

// The task list's file on disk: read whole, replaced in one step, what it held kept aside
// where a save would lose it. Only a regular file is read, and none is written through a link
// at a name of ours (the backup, the temporaries); the file itself may be a symbolic link, whose
// target is then replaced.
class TaskFileStore {
public:
    // A per-user file (an installed copy's) that does not exist yet is a new user's first start:
    // an empty list and no failure; its folder is made, private, at the first save.
    explicit TaskFileStore(std::filesystem::path path, Layout layout = Layout::OwnFolder)
        : path_(std::move(path)), layout_(layout) {}

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged, foreign or unreadable file is kept before the first save writes over
    // it: beside the file's bytes (a symbolic link's target), so that it can be moved there.
    std::filesystem::path backupPath() const;

    // Remove what killed saves left beside the file itself (never beside a link's target): our
    // own regular files named as our temporaries are (hidden, ".quibex.task.tmp-" and six letters
    // or digits). Only the holder of the instance lock may call it, since another copy's save in
    // progress looks the same.
    void RemoveLeftoverTemporaries() const;

    // Fill the list through InsertTask.
    LoadOutcome Load(TaskList& list);
    // Replace the file in one step; on failure the previous file stays as it was. A file that
    // the load refused (no regular file, too large) is never replaced, nor one that is no
    // regular file at the save (a link only to a regular file or to nothing).
    SaveOutcome Save(const TaskList& list);

private:
    // What the first save does with the file it replaces.
    enum class Backup {
        None,
        // A file read but not taken in whole: its bytes are copied.
        Copy,
        // A file that could not be read: it is moved aside, which needs no read permission.
        MoveAside,
    };

    std::string ReadFile();
    // Throws the load's failure for a file that is not ours to read or replace.
    [[noreturn]] void Refuse(std::string why);
    // The file that holds the bytes: path_, or the end of its chain of symbolic links.
    std::filesystem::path Target() const;
    std::optional<std::filesystem::path> Replace(const TaskList& list);

    std::filesystem::path path_;
    Layout layout_;
    Backup backup_ = Backup::None;
    // Why the file is not read and not replaced, when the load refused it.
    std::optional<std::string> refusal_;
};

} // namespace core
