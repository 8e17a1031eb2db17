#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Splits a command line into the program and its arguments with POSIX quoting (single quotes,
// double quotes, backslash) and nothing else: no expansion of variables, globs or ~, no
// redirection, pipes or lists, so ; | > & $HOME * are plain text. An empty quoted word stays
// an argument. Throws Error 5 on an unterminated quote or a trailing lone backslash.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The word as a command line that splits back into exactly that word: unchanged when nothing
// in it is special to the splitter, else in single quotes. The empty word stays empty: no
// file chosen is no command line.
std::string QuoteCommandWord(std::string_view word);

} // namespace core
