/*
 * Keeps the tasks in memory, appending, editing, removing and restoring them while an observer is
 * told. Bytes handed to KeepBytes before InsertTask let Append store mere offsets for texts inside
 * that buffer; other texts are copied, and ViewOf joins both kinds into one view. The current and
 * selected entries are held as identities, which indexOf turns into positions by a binary search
 * that needs identities to ascend.
 */
#include "TaskList.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace core {

// An empty buffer takes over the string; otherwise the bytes go at the end and only the new part
// is returned. With 100 bytes kept, the view of 20 more starts at offset 100.
std::string_view TaskList::KeepBytes(std::string bytes) {
    if (bytes_.empty()) {
        bytes_ = std::move(bytes);
        return bytes_;
    }
    // Places are offsets, so growing the buffer keeps them good.
    const std::size_t begin = bytes_.size();
    bytes_ += bytes;
    return std::string_view(bytes_).substr(begin);
}

// The view borrows from bytes_ and the item's own strings, so it holds only until the buffer grows
// or such a string is replaced.
TaskView TaskList::ViewOf(const Item& item) const {
    TaskView view;
    for (int field = 0; field < kFieldCount; ++field) {
        // Bit n stands for field n: a mask of 5 takes fields 0 and 2 from own and the rest from
        // bytes_.
        if (item.ownMask & (1u << field)) {
            FieldAt(view, field) = (*item.own)[static_cast<std::size_t>(field)];
        } else {
            const Place place = item.places[static_cast<std::size_t>(field)];
            FieldAt(view, field) = std::string_view(bytes_.data() + place.begin, place.size);
        }
    }
    return view;
}

std::optional<std::string_view> TaskList::keptBlock(std::size_t index) const {
    const Item& item = items_[index];
    if (item.ownMask != 0)
        return std::nullopt;
    const char* const bytes = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t at = item.places[0].begin;
    // Each text must begin right after the CR LF of the one before: a 5-byte text at 10 ends at
    // 15, so the next must begin at 17. The size check comes before the two reads, which keeps
    // them inside the buffer.
    for (const Place place : item.places) {
        const std::size_t end = at + place.size;
        if (place.begin != at || end + 2 > size || bytes[end] != '\r' || bytes[end + 1] != '\n')
            return std::nullopt;
        at = end + 2;
    }
    return std::string_view(bytes + item.places[0].begin, at - item.places[0].begin);
}

// Counts as a change even when the text is equal, and keptBlock gives none for the entry from then
// on.
void TaskList::SetText(Item& item, int field, std::string text) {
    if (!item.own)
        item.own = std::make_unique<std::array<std::string, kFieldCount>>();
    (*item.own)[static_cast<std::size_t>(field)] = std::move(text);
    item.ownMask = static_cast<std::uint8_t>(item.ownMask | (1u << field));
    ++item.changes;
}

// The item is complete before the list changes or the observer is told, so a full list or a failed
// copy leaves both as they were.
void TaskList::Append(TaskView entry) {
    if (items_.size() >= kMaxEntries)
        throw Error(kOverflow, kErrorSource,
                    "The task list is full: it holds at most " + std::to_string(kMaxEntries) +
                        " tasks, so \"" + std::string(entry.name) + "\" was not added");
    Item item{nextId_, {}, nullptr, 0, static_cast<std::int8_t>(TypeIconIndex(entry.type)), 0};
    const std::less_equal<const char*> notAfter;
    const char* const begin = bytes_.data();
    const char* const end = begin + bytes_.size();
    // The order must match FieldAt's numbering, by which ViewOf reads the texts back.
    const std::string_view texts[kFieldCount] = {entry.name,    entry.schedule, entry.runDay,
                                                 entry.runTime, entry.type,     entry.detail,
                                                 entry.lastRun, entry.status};
    for (int field = 0; field < kFieldCount; ++field) {
        const std::string_view text = texts[field];
        // std::less_equal orders even pointers into unrelated objects, which a plain <= does not
        // guarantee. The size limit keeps offsets and lengths within 32 bits; with a larger buffer
        // every text is copied.
        if (!bytes_.empty() && notAfter(begin, text.data()) &&
            notAfter(text.data() + text.size(), end) &&
            bytes_.size() <= std::numeric_limits<std::uint32_t>::max())
            item.places[static_cast<std::size_t>(field)] = {
                static_cast<std::uint32_t>(text.data() - begin),
                static_cast<std::uint32_t>(text.size())};
        else
            SetText(item, field, std::string(text));
    }
    const std::size_t index = items_.size();
    removed_.reset();
    if (observer_)
        observer_->aboutToInsert(index);
    ++nextId_;
    items_.push_back(std::move(item));
    if (observer_)
        observer_->inserted(index);
    SetCurrent(index);
}

void TaskList::AddTask(TaskTexts texts) {
    InsertTask(TaskEntry{std::move(texts), "", std::string(kStatusNew)});
}

void TaskList::InsertTask(TaskView entry) {
    try {
        Append(entry);
    } catch (const Error& error) {
        notifier_.ReportError(error);
    }
}

void TaskList::ChangeTask(TaskTexts changed) {
    const auto index = currentIndex();
    if (!index)
        throw Error(kInvalidCall, kErrorSource, "No task is current, so none can be changed");
    removed_.reset();
    Item& item = items_[*index];
    // An index of 0 leaves the old icon. The type is read here, before changed is moved from.
    if (const int icon = TypeIconIndex(changed.type))
        item.icon = static_cast<std::int8_t>(icon);
    TaskEntry entry{std::move(changed), "", std::string(kStatusNew)};
    for (int field = 0; field < kFieldCount; ++field)
        SetText(item, field, std::move(FieldAt(entry, field)));
    if (observer_)
        observer_->changed(*index);
}

// Elements of an initializer_list are const, so pointers are passed to let the strings be moved
// out. The observer is told once, after all texts are set.
bool TaskList::SetTexts(EntryId id, std::initializer_list<std::pair<int, std::string*>> texts) {
    const auto index = indexOf(id);
    if (!index)
        return false;
    for (const auto& [field, text] : texts)
        SetText(items_[*index], field, std::move(*text));
    if (observer_)
        observer_->changed(*index);
    return true;
}

bool TaskList::SetLastRun(EntryId id, std::string lastRun) {
    // Dropped even when no entry has this identity.
    removed_.reset();
    return SetTexts(id, {{kLastRunField, &lastRun}});
}

bool TaskList::SetStatus(EntryId id, std::string status) {
    return SetTexts(id, {{kStatusField, &status}});
}

bool TaskList::SetRunOutcome(EntryId id, std::string lastRun, std::string status) {
    removed_.reset();
    return SetTexts(id, {{kLastRunField, &lastRun}, {kStatusField, &status}});
}

std::optional<std::size_t> TaskList::FirstSelectedEntry() const {
    if (!selected_)
        return std::nullopt;
    return indexOf(*selected_);
}

void TaskList::Remove(std::size_t index) {
    // Read before the item is moved out; a bad index throws here, with nothing changed yet.
    const EntryId id = idAt(index);
    if (observer_)
        observer_->aboutToRemove(index);
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(index);
    removed_ = Removed{std::move(*at), index};
    items_.erase(at);
    lastFound_.reset();
    if (observer_)
        observer_->removed(index);
    if (current_ == id)
        current_.reset();
    if (selected_ == id)
        selected_.reset();
}

std::optional<std::size_t> TaskList::RestoreRemoved() {
    if (!removed_)
        return std::nullopt;
    // Nothing was added since, so its identity still lies between its neighbours'.
    const std::size_t index = std::min(removed_->index, items_.size());
    if (observer_)
        observer_->aboutToInsert(index);
    // Taking index 2 of three entries leaves two, so it returns at 2, the end.
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(removed_->item));
    removed_.reset();
    lastFound_.reset();
    if (observer_)
        observer_->inserted(index);
    SetCurrent(index);
    return index;
}

std::optional<std::size_t> TaskList::indexOf(EntryId id) const {
    // The remembered position is checked against the identity, so a stale one only costs a search.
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

std::optional<TaskView> TaskList::find(EntryId id) const {
    const auto index = indexOf(id);
    if (!index)
        return std::nullopt;
    return ViewOf(items_[*index]);
}

std::optional<std::size_t> TaskList::currentIndex() const {
    if (!current_)
        return std::nullopt;
    return indexOf(*current_);
}

// The observer is told even when the same entry is set again.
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

// Unlike SetCurrent, this does not tell the observer.
void TaskList::SetSelected(std::optional<std::size_t> index) {
    if (index)
        selected_ = idAt(*index);
    else
        selected_.reset();
}

} // namespace core
