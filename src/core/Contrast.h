#pragma once

namespace core {

// A colour with 8-bit sRGB channels.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The contrast ratio of two colours by their WCAG 2 relative luminance, 1 to 21.
double ContrastRatio(const Rgb& a, const Rgb& b);

// The ratio that text needs against its background to be readable (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// The colour for text that would be `wanted` on `background`: wanted where it reaches the
// readable ratio, else `link` where that does, else `text`, the background's own text colour.
Rgb ReadableTextColour(const Rgb& wanted, const Rgb& link, const Rgb& text, const Rgb& background);

} // namespace core
