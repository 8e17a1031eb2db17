/*
 * Converts between command lines and words, and finds the folders in which programs are looked up.
 * SplitCommandLine reads left to right with one branch for each kind of quoting, and
 * QuoteCommandWord writes words in a form those branches undo. ProgramSearchPath supplies the text
 * that SearchPathFolders cuts up.
 */
#include "CommandLine.h"

#include "Error.h"

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

namespace core {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Inside double quotes a backslash keeps its meaning only before these.
bool IsEscapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

[[noreturn]] void ThrowMalformed(const char* what) {
    throw Error(kInvalidCall, kErrorSource, std::string("Invalid command line: ") + what);
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    // A word exists once any character of it, quotes included, was read: '' is a word.
    bool inWord = false;
    const std::size_t size = commandLine.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = commandLine[i];
        if (IsBlank(c)) {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has unspecified content, so it is emptied before the next
                // word starts.
                word.clear();
                inWord = false;
            }
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= size)
                ThrowMalformed("a backslash ends the line");
            // A backslash before a newline joins the lines.
            if (commandLine[i + 1] != '\n') {
                word += commandLine[i + 1];
                inWord = true;
            }
            i += 2;
        } else if (c == '\'') {
            // Nothing is escaped inside single quotes, a backslash included, so the next single
            // quote is the closing one.
            const std::size_t close = commandLine.find('\'', i + 1);
            if (close == std::string_view::npos)
                ThrowMalformed("a single quote is not closed");
            word.append(commandLine.substr(i + 1, close - i - 1));
            inWord = true;
            i = close + 1;
        } else if (c == '"') {
            // Set at the opening quote, so that "" yields an empty word. The word goes on after
            // the closing quote: a"b c"d is the one word ab cd.
            inWord = true;
            ++i;
            for (;;) {
                if (i >= size)
                    ThrowMalformed("a double quote is not closed");
                const char d = commandLine[i];
                if (d == '"') {
                    ++i;
                    break;
                }
                // Before any other character the backslash is kept as text: "a\d" gives a\d, while
                // "a\$" gives a$.
                if (d == '\\' && i + 1 < size && IsEscapableInDoubleQuotes(commandLine[i + 1])) {
                    if (commandLine[i + 1] != '\n')
                        word += commandLine[i + 1];
                    i += 2;
                } else {
                    word += d;
                    ++i;
                }
            }
        } else {
            word += c;
            inWord = true;
            ++i;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string QuoteCommandWord(std::string_view word) {
    if (!word.empty() && word.find_first_of(" \t\n'\"\\") == std::string_view::npos)
        return std::string(word);
    if (word.empty())
        return {};
    std::string quoted = "'";
    for (const char c : word) {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::string ProgramSearchPath() {
    // A PATH that is set but empty is returned as it is; SearchPathFolders turns it into the
    // current folder.
    if (const char* path = std::getenv("PATH"))
        return path;
    // Called without a buffer, confstr returns the size it needs with the terminating null
    // counted; pop_back takes that null off again.
    std::string searchPath(::confstr(_CS_PATH, nullptr, 0), '\0');
    ::confstr(_CS_PATH, searchPath.data(), searchPath.size());
    searchPath.pop_back();
    return searchPath;
}

std::vector<std::string> SearchPathFolders(std::string_view searchPath) {
    std::vector<std::string> folders;
    std::size_t begin = 0;
    for (;;) {
        // Without another colon, find gives npos and min turns it into the end of the text.
        // "/bin::/usr/bin" gives /bin, . and /usr/bin, and a trailing colon adds a last "." too.
        const std::size_t end = std::min(searchPath.find(':', begin), searchPath.size());
        const std::string_view folder = searchPath.substr(begin, end - begin);
        folders.emplace_back(folder.empty() ? std::string_view(".") : folder);
        if (end == searchPath.size())
            return folders;
        begin = end + 1;
    }
}

} // namespace core
