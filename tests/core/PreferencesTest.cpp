/*
 * Checks how stored preference text becomes a value and back. A view type is read as a number,
 * rounded half to even and used as an index, with Details for text that is no number or rounds
 * outside the indexes. The ask-before-run flag is written as Y or N and read as false from N
 * alone. One table of texts drives the parameterized test, and plain tests cover writing, the
 * defaults and the rounding helper.
 */
#include "Preferences.h"
#include "TextNumbers.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ViewTypeCase {
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // just ASCII letters, digits or underscores.
    const char* name;
    const char* text;
    core::ViewType expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name when a case
// fails, not the bytes of the struct.
void PrintTo(const ViewTypeCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewTypeFromTextTest : public testing::TestWithParam<ViewTypeCase> {};

TEST_P(ViewTypeFromTextTest, SelectsTheIndexOrKeepsDetails) {
    EXPECT_EQ(core::ViewTypeFromText(GetParam().text), GetParam().expected);
}

using core::ViewType;

// Rounding comes before the range check: "3.5" becomes 4, which is no index, and falls back to
// Details, while "-0.5" becomes zero and selects LargeIcons. "-0.6" becomes -1 and falls back.
INSTANTIATE_TEST_SUITE_P(
    Preferences, ViewTypeFromTextTest,
    testing::Values(ViewTypeCase{"Zero", "0", ViewType::LargeIcons},
                    ViewTypeCase{"One", "1", ViewType::SmallIcons},
                    ViewTypeCase{"Two", "2", ViewType::List},
                    ViewTypeCase{"Three", "3", ViewType::Details},
                    ViewTypeCase{"Seven", "7", ViewType::Details},
                    ViewTypeCase{"MinusOne", "-1", ViewType::Details},
                    ViewTypeCase{"Letters", "abc", ViewType::Details},
                    ViewTypeCase{"Empty", "", ViewType::Details},
                    ViewTypeCase{"TooLargeFor16Bits", "99999", ViewType::Details},
                    ViewTypeCase{"TooLargeForADouble", "1e400", ViewType::Details},
                    ViewTypeCase{"HalfGoesDownToEvenZero", "0.5", ViewType::LargeIcons},
                    ViewTypeCase{"HalfGoesUpToEvenTwo", "1.5", ViewType::List},
                    ViewTypeCase{"HalfGoesDownToEvenTwo", "2.5", ViewType::List},
                    ViewTypeCase{"HalfGoesUpToEvenFour", "3.5", ViewType::Details},
                    ViewTypeCase{"NegativeHalfIsZero", "-0.5", ViewType::LargeIcons},
                    ViewTypeCase{"JustBelowAHalf", "1.4999", ViewType::SmallIcons},
                    ViewTypeCase{"JustAboveAHalf", "0.5001", ViewType::SmallIcons},
                    ViewTypeCase{"BelowMinusAHalf", "-0.6", ViewType::Details},
                    ViewTypeCase{"Blanks", " 1 ", ViewType::SmallIcons},
                    ViewTypeCase{"PlusSign", "+2", ViewType::List},
                    ViewTypeCase{"LeadingPoint", ".6", ViewType::SmallIcons},
                    ViewTypeCase{"TrailingPoint", "2.", ViewType::List},
                    ViewTypeCase{"Exponent", "1e0", ViewType::SmallIcons},
                    ViewTypeCase{"NegativeExponent", "20E-1", ViewType::List},
                    ViewTypeCase{"LonePoint", ".", ViewType::Details},
                    ViewTypeCase{"LoneSign", "-", ViewType::Details},
                    ViewTypeCase{"ExponentWithoutDigits", "1e", ViewType::Details},
                    ViewTypeCase{"TwoPoints", "1.2.", ViewType::Details},
                    ViewTypeCase{"Infinity", "inf", ViewType::Details},
                    ViewTypeCase{"NotANumber", "nan", ViewType::Details},
                    ViewTypeCase{"Hexadecimal", "0x1", ViewType::Details},
                    ViewTypeCase{"TextAfterTheNumber", "1x", ViewType::Details},
                    ViewTypeCase{"InnerBlank", "1 2", ViewType::Details}),
    [](const testing::TestParamInfo<ViewTypeCase>& info) { return info.param.name; });

TEST(Preferences, ViewTypeTextIsTheIndexInDecimalDigitsAndReadsBack) {
    // Casting each number needs the enumerators to run from 0 without gaps.
    for (int i = 0; i < core::kViewTypeCount; ++i) {
        const auto viewType = static_cast<ViewType>(i);
        EXPECT_EQ(core::ViewTypeText(viewType), std::to_string(i));
        EXPECT_EQ(core::ViewTypeFromText(core::ViewTypeText(viewType)), viewType);
    }
}

TEST(Preferences, OnlyExactlyCapitalNClearsAskBeforeRun) {
    EXPECT_FALSE(core::AskBeforeRunFromText("N"));
    // The comparison is exact, so a small letter, a blank or empty text leaves asking on.
    for (const char* text : {"Y", "n", "", "N ", " N", "No", "0", "y"})
        EXPECT_TRUE(core::AskBeforeRunFromText(text)) << '"' << text << '"';
    EXPECT_TRUE(core::AskBeforeRunFromText(core::kAskBeforeRunDefault));
    EXPECT_EQ(core::ViewTypeFromText(core::kViewTypeDefault), ViewType::Details);
}

TEST(Preferences, AskBeforeRunIsWrittenAsYOrN) {
    EXPECT_EQ(core::AskBeforeRunText(true), "Y");
    EXPECT_EQ(core::AskBeforeRunText(false), "N");
}

TEST(Preferences, RoundHalfToEvenAlsoForNegativeHalves) {
    // A negative tie tells the rules apart: rounding away from zero would give -3 for -2.5, and
    // rounding toward zero would give -1 for -1.5.
    EXPECT_EQ(core::RoundHalfToEven(-1.5), -2);
    EXPECT_EQ(core::RoundHalfToEven(-2.5), -2);
    EXPECT_EQ(core::RoundHalfToEven(4.5), 4);
    EXPECT_EQ(core::RoundHalfToEven(5.5), 6);
    EXPECT_EQ(core::RoundHalfToEven(-0.4), 0);
}

} // namespace
