// The send-keys parser on any bytes: no exception but Error 5, never more strokes than the
// limit, and the strokes written in the notation parse back into the same strokes.
#include "Error.h"
#include "FuzzInput.h"
#include "SendKeys.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<core::KeyStroke> strokes;
    try {
        strokes = core::ParseSendKeys(fuzzing::Bytes(data, size));
    } catch (const core::Error& error) {
        if (error.number != core::kInvalidCall)
            fuzzing::Broken("an error other than 5");
        return 0;
    }
    if (strokes.size() > core::kMaxKeyStrokes)
        fuzzing::Broken("more strokes than the limit");

    std::string written;
    for (const core::KeyStroke& stroke : strokes) {
        if (stroke.key == core::Key::Character &&
            (stroke.character < 0x20 || (stroke.character >= 0x7f && stroke.character < 0xa0))) {
            // Control characters have no notation; only C1 ones parse, and they are described
            // by their code for the reader.
            char code[16];
            std::snprintf(code, sizeof code, "{U+%04X}", unsigned(stroke.character));
            if (stroke.character < 0x80 ||
                core::DescribeStroke(stroke).find(code) == std::string::npos)
                fuzzing::Broken("a control character among the strokes");
            return 0;
        }
        written += core::DescribeStroke(stroke);
    }
    if (core::ParseSendKeys(written) != strokes)
        fuzzing::Broken("the strokes written in the notation parse as other strokes");
    return 0;
}
