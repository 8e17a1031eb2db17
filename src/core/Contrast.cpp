/*
 * Turns 0-to-255 channels into linear light, weighs them into one luminance per colour and uses
 * the ratio of two luminances to pick a text colour.
 */
#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

double Linear(int channel) {
    const double c = std::clamp(channel, 0, 255) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const Rgb& colour) {
    return 0.2126 * Linear(colour.red) + 0.7152 * Linear(colour.green) +
           0.0722 * Linear(colour.blue);
}

} // namespace

double ContrastRatio(const Rgb& a, const Rgb& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Lighter over darker makes the argument order irrelevant, and 0.05 keeps black from dividing
    // by zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableTextColour(const Rgb& wanted, const Rgb& link, const Rgb& text, const Rgb& background) {
    if (ContrastRatio(wanted, background) >= kReadableContrast)
        return wanted;
    if (ContrastRatio(link, background) >= kReadableContrast)
        return link;
    return text;
}

} // namespace core
