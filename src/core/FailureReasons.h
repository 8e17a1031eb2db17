#pragma once

#include "TaskEntry.h"

#include <string>
#include <unordered_map>

namespace core {

// Why each entry's latest failed run failed, in this run of the program only: the task file
// has no place for it.
class FailureReasons {
public:
    void Record(EntryId id, std::string reason) { reasons_[id] = std::move(reason); }
    // None when no run of the entry has failed.
    const std::string* Find(EntryId id) const {
        const auto it = reasons_.find(id);
        return it == reasons_.end() ? nullptr : &it->second;
    }

private:
    std::unordered_map<EntryId, std::string> reasons_;
};

} // namespace core
