// The editor's decoding and encoding on any six texts: texts that the editor encodes decode
// into controls that encode the same texts again.
#include "FuzzInput.h"
#include "TaskEditorRules.h"
#include "support/FakeClock.h"

#include <variant>

// Lines: name, schedule, run day, run time, type, detail.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto fields = fuzzing::Fields(fuzzing::Bytes(data, size), 6);
    const core::TaskTexts entry{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    const testing_support::FakeClock clock(core::MakeMoment(2026, 12, 20, 2, 58, 42));

    core::EditorValues values;
    core::DecodeEntry(entry, values);
    const auto first = core::CheckAndEncode(values, clock);
    const auto* texts = std::get_if<core::TaskTexts>(&first);
    if (texts == nullptr)
        return 0;

    core::EditorValues again;
    core::DecodeEntry(*texts, again);
    const auto second = core::CheckAndEncode(again, clock);
    const auto* textsAgain = std::get_if<core::TaskTexts>(&second);
    if (textsAgain == nullptr)
        fuzzing::Broken("encoded texts decode into controls that fail the checks");
    if (*textsAgain != *texts)
        fuzzing::Broken("encoded texts decode into controls that encode other texts");
    return 0;
}
