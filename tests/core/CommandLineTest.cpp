/*
 * Pins how core::SplitCommandLine cuts a line into words and how core::QuoteCommandWord writes one
 * word so that it can be cut back out. Tables of named cases feed parameterised tests: one for
 * lines that split, one for lines that must throw a core::Error, and one for quoting. The quoting
 * test runs its result through the splitter again, so both functions are held to the same quoting
 * rules.
 */
#include "CommandLine.h"

#include "Error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    // Becomes the last part of the test name, so it must be unique within the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string line;
    Words words;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase. Without it a failure would show the raw bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitCommandLineTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLineTest, GivesTheWordsAShellWouldWithoutExpandingAnything) {
    EXPECT_EQ(core::SplitCommandLine(GetParam().line), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLineTest,
    testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", " \t \n ", {}},
        SplitCase{"ProgramAlone", "/usr/bin/true", {"/usr/bin/true"}},
        SplitCase{"BlanksTabsAndNewlinesSeparate", "  a\tb \n c  ", {"a", "b", "c"}},
        SplitCase{"RunsOfBlanksMakeNoEmptyWords", "a    b", {"a", "b"}},
        SplitCase{
            "SingleQuotesKeepEverything", R"('a  b\ "c" $HOME \\')", {R"(a  b\ "c" $HOME \\)"}},
        SplitCase{"DoubleQuotesKeepBlanks", R"("a  b" c)", {"a  b", "c"}},
        SplitCase{"DoubleQuotesEscapeTheirFive", R"("\$HOME \` \" \\")", {R"($HOME ` " \)"}},
        SplitCase{"DoubleQuotesKeepOtherBackslashes", R"("\a\n\'")", {R"(\a\n\')"}},
        SplitCase{"SingleQuoteInsideDoubleQuotes", R"("it's")", {"it's"}},
        SplitCase{"DoubleQuoteInsideSingleQuotes", R"('say "hi"')", {R"(say "hi")"}},
        SplitCase{"BackslashOutsideQuotesTakesTheNextCharacter",
                  R"(a\ b \' \" \\ \x)",
                  {"a b", "'", "\"", "\\", "x"}},
        SplitCase{"BackslashNewlineJoinsLines", "ab\\\ncd \"ef\\\ngh\" \\\n", {"abcd", "efgh"}},
        SplitCase{"NewlineInsideSingleQuotesStays", "'a\nb'", {"a\nb"}},
        SplitCase{"QuotedPiecesJoinIntoOneWord", R"(a"b c"'d e'f\ g)", {"ab cd ef g"}},
        SplitCase{"EmptySingleQuotedWordStays", "prog '' x", {"prog", "", "x"}},
        SplitCase{"EmptyDoubleQuotedWordStays", "prog \"\"", {"prog", ""}},
        SplitCase{"EmptyQuotesBesideTextAddNothing", "prog a'' \"\"b", {"prog", "a", "b"}},
        SplitCase{"ShellOperatorsAreText",
                  "echo a;b | c > d & e && f < g",
                  {"echo", "a;b", "|", "c", ">", "d", "&", "e", "&&", "f", "<", "g"}},
        SplitCase{"NothingIsExpanded",
                  "ls $HOME ${PATH} $(id) `id` * ?.txt [ab] ~ ~/x {a,b} #c",
                  {"ls", "$HOME", "${PATH}", "$(id)", "`id`", "*", "?.txt", "[ab]", "~", "~/x",
                   "{a,b}", "#c"}},
        SplitCase{"WindowsPathLosesItsUnquotedBackslashes",
                  R"(C:\TOOLS\BACKUP.EXE 'C:\TOOLS')",
                  {"C:TOOLSBACKUP.EXE", R"(C:\TOOLS)"}},
        SplitCase{"CarriageReturnIsText", "a\rb", {"a\rb"}},
        SplitCase{"Utf8PassesThrough", "écho '€ x'", {"écho", "€ x"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

struct MalformedCase {
    const char* name;
    std::string line;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedCommandLineTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCommandLineTest, IsInvalidCallError5) {
    // Catching by hand lets the test look at the number and the description, which EXPECT_THROW
    // would not show.
    try {
        core::SplitCommandLine(GetParam().line);
        FAIL() << "no error for " << GetParam().line;
    } catch (const core::Error& error) {
        EXPECT_EQ(error.number, core::kInvalidCall);
        EXPECT_FALSE(error.description.empty());
    }
}

// In EscapedClosingDoubleQuote the last quote is escaped and so belongs to the word, which leaves
// the opening quote without a partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedCommandLineTest,
    testing::Values(MalformedCase{"LoneSingleQuote", "'"},
                    MalformedCase{"UnclosedSingleQuote", "prog 'abc"},
                    MalformedCase{"UnclosedDoubleQuote", "prog \"abc"},
                    MalformedCase{"EscapedClosingDoubleQuote", R"(prog "abc\")"},
                    MalformedCase{"BackslashAtEndInsideDoubleQuote", "prog \"abc\\"},
                    MalformedCase{"TrailingBackslash", "prog abc\\"},
                    MalformedCase{"LoneBackslash", "\\"},
                    MalformedCase{"SingleQuoteDoesNotCloseADoubleQuote", "prog \"abc'"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

struct QuoteCase {
    const char* name;
    std::string word;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class QuoteCommandWordTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteCommandWordTest, SplitsBackIntoTheSameWord) {
    const QuoteCase& c = GetParam();
    EXPECT_EQ(core::QuoteCommandWord(c.word), c.quoted);
    // The empty word is written as nothing at all, and an empty line splits into no words, so the
    // way back would give an empty list instead of one empty word.
    if (!c.word.empty()) {
        EXPECT_EQ(core::SplitCommandLine(core::QuoteCommandWord(c.word)),
                  std::vector<std::string>{c.word});
    }
}

// A single quote cannot be escaped inside single quotes, so it's is written in three pieces: the
// quoted text before it, \' outside the quotes, and a newly quoted rest. Characters such as ; and
// $ need no quotes because the splitter takes them as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuoteCommandWordTest,
    testing::Values(QuoteCase{"PlainPathUnchanged", "/usr/bin/env", "/usr/bin/env"},
                    QuoteCase{"ShellCharactersNeedNoQuotes", "/opt/a;b|c$HOME*", "/opt/a;b|c$HOME*"},
                    QuoteCase{"Blank", "/home/me/My Tools/run", "'/home/me/My Tools/run'"},
                    QuoteCase{"SingleQuote", "/tmp/it's", "'/tmp/it'\\''s'"},
                    QuoteCase{"DoubleQuoteAndBackslash", "/tmp/a\"b\\c", "'/tmp/a\"b\\c'"},
                    QuoteCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

} // namespace
