#pragma once

#include "Notifier.h"
#include "TaskEntry.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace core {

// Told about every change so that a view can follow the list without holding a copy of it.
class TaskListObserver {
public:
    virtual ~TaskListObserver() = default;
    virtual void aboutToInsert(std::size_t /*index*/) {}
    virtual void inserted(std::size_t /*index*/) {}
    virtual void aboutToRemove(std::size_t /*index*/) {}
    virtual void removed(std::size_t /*index*/) {}
    virtual void changed(std::size_t /*index*/) {}
    virtual void currentChanged() {}
};

// The task list: entries in display order with their type icon, the current entry and the
// selection (one entry at most). Indexes are 0-based; identities are stable.
class TaskList {
public:
    static constexpr std::size_t kMaxEntries = 32767;

    explicit TaskList(Notifier& notifier) : notifier_(notifier) {}

    // Append an entry with lastRun "" and status "New" and make it current. Failures
    // (a full list) are reported, and nothing already in the list is lost.
    void AddTask(std::string name, std::string schedule, std::string runDay, std::string runTime,
                 std::string type, std::string detail);
    // The same with all eight texts as stored.
    void InsertTask(TaskEntry entry);
    // Rewrite the current entry's six texts, set lastRun "" and status "New". Throws
    // when there is no current entry.
    void ChangeTask(std::string name, std::string schedule, std::string runDay, std::string runTime,
                    std::string type, std::string detail);
    std::optional<std::size_t> FirstSelectedEntry() const;

    // Room for that many entries (at most the limit), so that a load does not move them.
    void Reserve(std::size_t count) { items_.reserve(std::min(count, kMaxEntries)); }

    // Remove the entry at index; the entries behind it move up.
    void Remove(std::size_t index);

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const TaskEntry& at(std::size_t index) const { return items_.at(index).entry; }
    // Writes through here do not notify; call NotifyChanged afterwards.
    TaskEntry& at(std::size_t index) { return items_.at(index).entry; }
    EntryId idAt(std::size_t index) const { return items_.at(index).id; }
    int iconAt(std::size_t index) const { return items_.at(index).icon; }
    std::optional<std::size_t> indexOf(EntryId id) const;
    // The entry with that identity, or null when it was deleted.
    TaskEntry* find(EntryId id);
    const TaskEntry* find(EntryId id) const;
    void NotifyChanged(EntryId id);

    std::optional<EntryId> current() const { return current_; }
    std::optional<std::size_t> currentIndex() const;
    // Making an entry current selects it; clearing it leaves no entry selected.
    void SetCurrent(std::optional<std::size_t> index);
    // The view's own selection (a click that deselects, say) without moving the current entry.
    void SetSelected(std::optional<std::size_t> index);
    bool isSelected(std::size_t index) const { return selected_ && *selected_ == idAt(index); }

    void setObserver(TaskListObserver* observer) { observer_ = observer; }

private:
    struct Item {
        EntryId id;
        int icon;
        TaskEntry entry;
    };

    void Append(TaskEntry entry);

    Notifier& notifier_;
    TaskListObserver* observer_ = nullptr;
    std::vector<Item> items_;
    EntryId nextId_ = 1;
    std::optional<EntryId> current_;
    std::optional<EntryId> selected_;
    // A cache for indexOf: the list changes order only through Remove.
    mutable std::optional<std::size_t> lastFound_;
};

} // namespace core
