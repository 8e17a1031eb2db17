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

// The search path a program name is looked up on: PATH, or the system's default path when PATH
// is not set.
std::string ProgramSearchPath();

// The folders of a search path in order; an empty element is the current folder.
std::vector<std::string> SearchPathFolders(std::string_view searchPath);

} // namespace core
