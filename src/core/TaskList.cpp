#include "TaskList.h"

#include <algorithm>

namespace core {

void TaskList::Append(TaskEntry entry) {
    if (items_.size() >= kMaxEntries)
        throw Error(kOverflow, kErrorSource,
                    "The task list is full: it holds at most " + std::to_string(kMaxEntries) +
                        " tasks, so \"" + entry.name + "\" was not added");
    const std::size_t index = items_.size();
    if (observer_)
        observer_->aboutToInsert(index);
    const int icon = TypeIconIndex(entry.type);
    items_.push_back(Item{nextId_++, icon, std::move(entry)});
    if (observer_)
        observer_->inserted(index);
    SetCurrent(index);
}

void TaskList::AddTask(std::string name, std::string schedule, std::string runDay,
                       std::string runTime, std::string type, std::string detail) {
    try {
        Append(TaskEntry{std::move(name), std::move(schedule), std::move(runDay),
                         std::move(runTime), std::move(type), std::move(detail), "",
                         std::string(kStatusNew)});
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

void TaskList::InsertTask(TaskEntry entry) {
    try {
        Append(std::move(entry));
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

void TaskList::ChangeTask(std::string name, std::string schedule, std::string runDay,
                          std::string runTime, std::string type, std::string detail) {
    const auto index = currentIndex();
    if (!index)
        throw Error(kInvalidCall, kErrorSource, "No task is current, so none can be changed");
    Item& item = items_[*index];
    item.entry = TaskEntry{std::move(name),
                           std::move(schedule),
                           std::move(runDay),
                           std::move(runTime),
                           std::move(type),
                           std::move(detail),
                           "",
                           std::string(kStatusNew)};
    if (const int icon = TypeIconIndex(item.entry.type))
        item.icon = icon;
    if (observer_)
        observer_->changed(*index);
}

std::optional<std::size_t> TaskList::FirstSelectedEntry() const {
    if (!selected_)
        return std::nullopt;
    return indexOf(*selected_);
}

void TaskList::Remove(std::size_t index) {
    const EntryId id = idAt(index);
    if (observer_)
        observer_->aboutToRemove(index);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    lastFound_.reset();
    if (observer_)
        observer_->removed(index);
    if (current_ == id)
        current_.reset();
    if (selected_ == id)
        selected_.reset();
}

std::optional<std::size_t> TaskList::indexOf(EntryId id) const {
    if (lastFound_ && *lastFound_ < items_.size() && items_[*lastFound_].id == id)
        return lastFound_;
    // Identities grow with the position, since entries are only appended.
    const auto it =
        std::lower_bound(items_.begin(), items_.end(), id,
                         [](const Item& item, EntryId value) { return item.id < value; });
    if (it == items_.end() || it->id != id)
        return std::nullopt;
    lastFound_ = static_cast<std::size_t>(it - items_.begin());
    return lastFound_;
}

TaskEntry* TaskList::find(EntryId id) {
    const auto index = indexOf(id);
    return index ? &items_[*index].entry : nullptr;
}

const TaskEntry* TaskList::find(EntryId id) const {
    const auto index = indexOf(id);
    return index ? &items_[*index].entry : nullptr;
}

void TaskList::NotifyChanged(EntryId id) {
    if (const auto index = indexOf(id); index && observer_)
        observer_->changed(*index);
}

std::optional<std::size_t> TaskList::currentIndex() const {
    if (!current_)
        return std::nullopt;
    return indexOf(*current_);
}

void TaskList::SetCurrent(std::optional<std::size_t> index) {
    if (index) {
        current_ = idAt(*index);
        selected_ = current_;
    } else {
        current_.reset();
        selected_.reset();
    }
    if (observer_)
        observer_->currentChanged();
}

void TaskList::SetSelected(std::optional<std::size_t> index) {
    if (index)
        selected_ = idAt(*index);
    else
        selected_.reset();
}

} // namespace core
