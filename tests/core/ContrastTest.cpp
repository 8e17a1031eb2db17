/*
 * Checks core::ContrastRatio against known colour pairs and core::ReadableTextColour against whole
 * palettes. The second test fixes an order of preference: blue if it reads well on the background,
 * else the link colour, else the text colour.
 */
#include "Contrast.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using core::Rgb;

struct RatioCase {
    const char* name;
    Rgb a;
    Rgb b;
    double ratio;
};

void PrintTo(const RatioCase& c, std::ostream* os) {
    *os << c.name;
}

class Ratio : public testing::TestWithParam<RatioCase> {};

TEST_P(Ratio, IsTheWcagRatioOfTheRelativeLuminances) {
    // The ratio must not depend on which colour is the text, so both orders are tried. The
    // tolerance of 0.01 is narrow enough to keep the two greys, 4.54 and 4.48, apart.
    EXPECT_NEAR(core::ContrastRatio(GetParam().a, GetParam().b), GetParam().ratio, 0.01);
    EXPECT_NEAR(core::ContrastRatio(GetParam().b, GetParam().a), GetParam().ratio, 0.01);
}

// The grey pair is the well-known edge: #767676 passes on white, #777777 does not.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Ratio,
    testing::Values(RatioCase{"BlackOnWhite", {0, 0, 0}, {255, 255, 255}, 21.0},
                    RatioCase{"SameColour", {90, 30, 200}, {90, 30, 200}, 1.0},
                    RatioCase{"BlueOnWhite", {0, 0, 255}, {255, 255, 255}, 8.59},
                    RatioCase{"Grey76OnWhite", {0x76, 0x76, 0x76}, {255, 255, 255}, 4.54},
                    RatioCase{"Grey77OnWhite", {0x77, 0x77, 0x77}, {255, 255, 255}, 4.48},
                    RatioCase{"BlueOnDarkGrey", {0, 0, 255}, {0x20, 0x20, 0x20}, 1.90}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    Rgb link;
    Rgb text;
    Rgb background;
    Rgb chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class Choice : public testing::TestWithParam<ChoiceCase> {};

constexpr Rgb kBlue{0, 0, 255};

TEST_P(Choice, KeepsTheBlueElseTheLinkColourElseTheTextColour) {
    const ChoiceCase& c = GetParam();
    EXPECT_EQ(core::ReadableTextColour(kBlue, c.link, c.text, c.background), c.chosen);
}

// Blue stays on the light window. On the dark one it reaches just 1.90, as the BlueOnDarkGrey pair
// shows, so the link colour is next. The link {42, 130, 218} is passed over at about 4.1 to 1,
// which leaves the text colour. In the grey window black reaches only about 3 to 1, so white is
// chosen.
INSTANTIATE_TEST_SUITE_P(
    Palettes, Choice,
    testing::Values(
        ChoiceCase{"LightWindowKeepsBlue", {0, 0, 238}, {0, 0, 0}, {239, 239, 239}, kBlue},
        ChoiceCase{"DarkWindowTakesALightLink",
                   {0x8a, 0xb4, 0xf8},
                   {230, 230, 230},
                   {0x20, 0x20, 0x20},
                   {0x8a, 0xb4, 0xf8}},
        ChoiceCase{"DarkWindowWithADarkLinkTakesTheText",
                   {42, 130, 218},
                   {230, 230, 230},
                   {0x20, 0x20, 0x20},
                   {230, 230, 230}},
        ChoiceCase{"GreyWindowWhereNeitherBlueNorLinkReads",
                   {0, 0, 0},
                   {255, 255, 255},
                   {0x5a, 0x5a, 0x5a},
                   {255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
