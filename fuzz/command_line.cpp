// The command-line splitter on any bytes: no exception but Error 5, and every word quoted and
// joined splits back into the same words.
#include "CommandLine.h"
#include "Error.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = fuzzing::Bytes(data, size);
    std::vector<std::string> words;
    try {
        words = core::SplitCommandLine(bytes);
    } catch (const core::Error& error) {
        if (error.number != core::kInvalidCall)
            fuzzing::Broken("an error other than 5");
    }
    // The input as one word too: any text is a word that quoting must carry through.
    for (const std::vector<std::string>& list :
         {words, std::vector<std::string>{std::string(bytes)}}) {
        std::string joined;
        for (const std::string& word : list) {
            if (!joined.empty())
                joined += ' ';
            // An empty word is quoted as empty text, which is no word on its own.
            joined += word.empty() ? "''" : core::QuoteCommandWord(word);
        }
        if (core::SplitCommandLine(joined) != list)
            fuzzing::Broken("quoted words split into other words");
    }
    return 0;
}
