/*
 * Checks the text that core::ComposeErrorReport builds from an error's number, source and
 * description, character by character. A table of cases feeds one parameterised test, and a plain
 * test looks at the line break alone.
 */
#include "Error.h"

#include <gtest/gtest.h>

namespace {

struct ReportCase {
    const char* what;
    std::int32_t number;
    const char* source;
    const char* description;
    const char* expected;
};

void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.what; }

class ErrorReport : public testing::TestWithParam<ReportCase> {};

TEST_P(ErrorReport, ComposesTheTextToTheCharacter) {
    const ReportCase& c = GetParam();
    EXPECT_EQ(core::ComposeErrorReport(core::Error(c.number, c.source, c.description)), c.expected);
}

// A number of zero or more has two blanks before it, as in "Error  53"; a minus sign takes the
// place of the second, as in "Error -2147221504". Tests are named by index because the
// descriptions hold blanks, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorReport,
    testing::Values(
        ReportCase{"positive number brings a blank", 53, "Quibex", "File not found",
                   "Error  53 occurred in Quibex:\rFile not found!"},
        ReportCase{"zero also brings a blank", 0, "x", "y", "Error  0 occurred in x:\ry!"},
        ReportCase{"negative number brings its sign", -2147221504, "Obj", "Bad",
                   "Error -2147221504 occurred in Obj:\rBad!"},
        ReportCase{"smallest number", INT32_MIN, "s", "d",
                   "Error -2147483648 occurred in s:\rd!"},
        ReportCase{"empty description", 5, "Quibex", "", "Error  5 occurred in Quibex:\r!"},
        ReportCase{"empty source", 5, "", "Invalid", "Error  5 occurred in :\rInvalid!"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ErrorReport, BreaksTheLineWithACarriageReturnOnly) {
    const std::string text = core::ComposeErrorReport(core::Error(53, "Quibex", "File not found"));
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1);
}

} // namespace
