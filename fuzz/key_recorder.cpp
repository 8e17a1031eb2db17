// The recorder's translation on any events: whatever it writes parses without an error, piece by
// piece and as a whole, into at most one stroke per event.
#include "Error.h"
#include "FuzzInput.h"
#include "KeyRecorder.h"
#include "SendKeys.h"

// Three bytes an event: kind (even: a character, odd: a key release), code, shift state. The
// kind's high bits move the code beyond a byte, since the platform may hand over any int.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text;
    std::vector<core::KeyStroke> strokes;
    for (std::size_t i = 0; i + 3 <= size; i += 3) {
        const int code = data[i + 1] + ((data[i] & 0x80) ? 256 : 0) - ((data[i] & 0x40) ? 1 : 0);
        const int shift = data[i + 2];
        const std::string piece =
            (data[i] & 1) ? core::RecordKeyRelease(code, shift) : core::RecordCharacter(code);
        try {
            const std::vector<core::KeyStroke> pieceStrokes = core::ParseSendKeys(piece);
            if (pieceStrokes.size() > 1)
                fuzzing::Broken("one event recorded as several strokes");
            strokes.insert(strokes.end(), pieceStrokes.begin(), pieceStrokes.end());
        } catch (const core::Error&) {
            fuzzing::Broken("the recorder wrote a piece that does not parse");
        }
        text += piece;
    }
    try {
        if (core::ParseSendKeys(text) != strokes)
            fuzzing::Broken("recorded pieces read differently together");
    } catch (const core::Error&) {
        fuzzing::Broken("the recorder wrote a sequence that does not parse");
    }
    return 0;
}
