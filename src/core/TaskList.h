#pragma once

#include "Notifier.h"
#include "TaskEntry.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
// selection (one entry at most). Indexes are 0-based; identities are stable. Entries change
// only through the operations below, each of which tells the observer.
//
// Storage is compact: the list keeps the task file's bytes in one buffer and an entry's texts
// are places in it; only a text that changed (an edit, a run) is a string of its own.
class TaskList {
public:
    static constexpr std::size_t kMaxEntries = 32767;

    explicit TaskList(Notifier& notifier) : notifier_(notifier) {}

    // Append an entry with lastRun "" and status "New" and make it current. Failures
    // (a full list) are reported, and nothing already in the list is lost.
    void AddTask(TaskTexts texts);
    // The same with all eight texts as stored. Texts inside the kept bytes are referred to,
    // any other text is copied.
    void InsertTask(TaskView entry);
    void InsertTask(const TaskEntry& entry) { InsertTask(TaskView(entry)); }
    // Keep a task file's bytes for the life of the list, so that InsertTask can refer to them
    // instead of copying. A view returned earlier is no longer good after another call.
    std::string_view KeepBytes(std::string bytes);
    std::string_view keptBytes() const { return bytes_; }
    // The entry's eight lines as the kept bytes hold them, each ending in CR LF, when none of
    // its texts changed and they lie there in a row: what a save writes for it.
    std::optional<std::string_view> keptBlock(std::size_t index) const;
    // Rewrite the current entry's six texts, set lastRun "" and status "New". Throws
    // when there is no current entry.
    void ChangeTask(TaskTexts texts);
    std::optional<std::size_t> FirstSelectedEntry() const;

    // Room for that many entries (at most the limit), so that a load does not move them.
    void Reserve(std::size_t count) { items_.reserve(std::min(count, kMaxEntries)); }

    // Remove the entry at index; the entries behind it move up. The list keeps it, with its
    // place, until the next add, change, run or removal.
    void Remove(std::size_t index);
    // Put the entry that the last Remove took back at its place, with its identity and texts,
    // and make it current; its index, or none when there is nothing to put back.
    std::optional<std::size_t> RestoreRemoved();
    bool canRestoreRemoved() const { return removed_.has_value(); }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    TaskView at(std::size_t index) const { return ViewOf(items_.at(index)); }
    EntryId idAt(std::size_t index) const { return items_.at(index).id; }
    int iconAt(std::size_t index) const { return items_.at(index).icon; }
    // One text of the entry at index (field as FieldAt), without building the whole view.
    std::string_view textAt(std::size_t index, int field) const {
        const Item& item = items_[index];
        const auto at = static_cast<std::size_t>(field);
        if (item.ownMask & (1u << field)) [[unlikely]]
            return (*item.own)[at];
        return std::string_view(bytes_.data() + item.places[at].begin, item.places[at].size);
    }
    // How often the texts of the entry at index changed: with its identity, it names the texts.
    std::uint32_t changesAt(std::size_t index) const { return items_[index].changes; }
    std::optional<std::size_t> indexOf(EntryId id) const;
    // The entry with that identity, or none when it was deleted.
    std::optional<TaskView> find(EntryId id) const;

    // A run's texts; false (and nothing changed) when the entry was deleted. The moment of a run
    // or a skip ends what Remove kept; an outcome that arrives later does not.
    bool SetLastRun(EntryId id, std::string lastRun);
    bool SetStatus(EntryId id, std::string status);
    bool SetRunOutcome(EntryId id, std::string lastRun, std::string status);

    std::optional<EntryId> current() const { return current_; }
    std::optional<std::size_t> currentIndex() const;
    // Making an entry current selects it; clearing it leaves no entry selected.
    void SetCurrent(std::optional<std::size_t> index);
    // The view's own selection (a click that deselects, say) without moving the current entry.
    void SetSelected(std::optional<std::size_t> index);
    bool isSelected(std::size_t index) const { return selected_ && *selected_ == idAt(index); }

    void setObserver(TaskListObserver* observer) { observer_ = observer; }

private:
    // A text's place in bytes_.
    struct Place {
        std::uint32_t begin;
        std::uint32_t size;
    };
    struct Item {
        EntryId id;
        std::array<Place, kFieldCount> places;
        // The texts that changed since the load, by field; the array does not move with the item.
        std::unique_ptr<std::array<std::string, kFieldCount>> own;
        std::uint8_t ownMask = 0;
        std::int8_t icon = 0;
        std::uint32_t changes = 0;
    };

    TaskView ViewOf(const Item& item) const;
    void SetText(Item& item, int field, std::string text);
    // Set the texts by field and tell the observer; false when the entry was deleted.
    bool SetTexts(EntryId id, std::initializer_list<std::pair<int, std::string*>> texts);
    void Append(TaskView entry);

    Notifier& notifier_;
    TaskListObserver* observer_ = nullptr;
    std::string bytes_;
    std::vector<Item> items_;
    EntryId nextId_ = 1;
    std::optional<EntryId> current_;
    std::optional<EntryId> selected_;
    // The entry the last Remove took, and its place.
    struct Removed {
        Item item;
        std::size_t index;
    };
    std::optional<Removed> removed_;
    // A cache for indexOf: the list changes order only through Remove and RestoreRemoved.
    mutable std::optional<std::size_t> lastFound_;
};

} // namespace core
