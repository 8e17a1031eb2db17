#pragma once

#include <cstdint>

namespace core {

// The modifier keys as bits: the shift state of a recorded key release and the modifiers of a
// stroke the send-keys parser makes.
enum KeyModifier : std::uint8_t {
    kShiftModifier = 1,
    kControlModifier = 2,
    kAltModifier = 4,
};

// The virtual-key codes of the keyboard whose notation the recorder writes. Letters and digits
// are their upper-case characters' codes ('A' to 'Z', '0' to '9').
enum VirtualKey : int {
    kVkBackspace = 8,
    kVkTab = 9,
    kVkClear = 12,
    kVkEnter = 13,
    kVkShift = 16,
    kVkControl = 17,
    kVkAlt = 18,
    kVkPause = 19,
    kVkCapsLock = 20,
    kVkEscape = 27,
    kVkSpace = 32,
    kVkPageUp = 33,
    kVkPageDown = 34,
    kVkEnd = 35,
    kVkHome = 36,
    kVkLeft = 37,
    kVkUp = 38,
    kVkRight = 39,
    kVkDown = 40,
    kVkSelect = 41,
    kVkPrint = 42,
    kVkExecute = 43,
    kVkPrintScreen = 44,
    kVkInsert = 45,
    kVkDelete = 46,
    kVkHelp = 47,
    kVkLeftWindows = 91,
    kVkRightWindows = 92,
    kVkApplications = 93,
    kVkSleep = 95,
    kVkNumpad0 = 96,
    kVkMultiply = 106,
    kVkAdd = 107,
    kVkSubtract = 109,
    kVkDecimal = 110,
    kVkDivide = 111,
    kVkF1 = 112,
    kVkF12 = 123,
    kVkF16 = 127,
    kVkNumLock = 144,
    kVkScrollLock = 145,
    kVkBack = 166,
    kVkForward = 167,
    kVkRefresh = 168,
    kVkStop = 169,
    kVkSearch = 170,
    kVkFavorites = 171,
    kVkHomePage = 172,
    kVkVolumeMute = 173,
    kVkVolumeDown = 174,
    kVkVolumeUp = 175,
    kVkMediaNext = 176,
    kVkMediaPrevious = 177,
    kVkMediaStop = 178,
    kVkMediaPlay = 179,
    kVkLaunchMail = 180,
    kVkSemicolon = 186,
    kVkEqual = 187,
    kVkComma = 188,
    kVkMinus = 189,
    kVkPeriod = 190,
    kVkSlash = 191,
    kVkGrave = 192,
    kVkLeftBracket = 219,
    kVkBackslash = 220,
    kVkRightBracket = 221,
    kVkApostrophe = 222,
};

} // namespace core
