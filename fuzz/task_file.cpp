// The task file reader on any bytes: no exception but core::Error, and what it reads in full
// is written back as bytes that read again into the same entries.
#include "FuzzInput.h"
#include "TaskFileFormat.h"
#include "support/FakeNotifier.h"

#include <vector>

namespace {

std::vector<core::TaskEntry> Entries(const core::TaskList& list) {
    std::vector<core::TaskEntry> entries;
    for (std::size_t i = 0; i < list.size(); ++i)
        entries.push_back(list.at(i).ToEntry());
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    testing_support::FakeNotifier notifier;
    core::TaskList list(notifier);
    try {
        core::ReadTaskList(fuzzing::Bytes(data, size), list);
    } catch (const core::Error& error) {
        if (error.description.empty())
            fuzzing::Broken("an error without a description");
    }
    if (list.size() > core::TaskList::kMaxEntries)
        fuzzing::Broken("more entries than the list holds");

    // Whatever was kept, damaged file or not, is saved as bytes that read back whole.
    const std::string saved = core::SerializeTaskList(list);
    core::TaskList again(notifier);
    if (core::ReadTaskList(saved, again) != core::TaskFileContent::AllRead)
        fuzzing::Broken("a saved list leaves bytes unread");
    if (Entries(again) != Entries(list))
        fuzzing::Broken("a saved list reads back as other entries");
    if (core::SerializeTaskList(again) != saved)
        fuzzing::Broken("a saved list is not saved the same way twice");
    return 0;
}
