/*
 * Turns a Qt key event into three independent readings: the key's number, the modifiers held with
 * it, and the character it types. The functions keep no state, so they can be called in any order.
 * The key's number is looked up from the narrowest match to the widest: the numeric keypad, then
 * the contiguous ranges of letters, digits and function keys, then a table for the rest. In the
 * key lookup 0 means no code, while the character lookup needs an empty optional for that, since 0
 * is a possible character.
 */
#include "VirtualKey.h"

#include "KeyRecorder.h"

#include <QKeyEvent>

namespace ui {

namespace {

// Gives 0 for a keypad key with no code of its own, such as Enter, so that the caller goes on to
// the general table. The digits are contiguous: with the keypad starting at 96, its 5 gives 101.
int KeypadCode(int qtKey) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return core::kVkNumpad0 + (qtKey - Qt::Key_0);
    switch (qtKey) {
    case Qt::Key_Asterisk:
        return core::kVkMultiply;
    case Qt::Key_Plus:
        return core::kVkAdd;
    case Qt::Key_Minus:
        return core::kVkSubtract;
    case Qt::Key_Period:
    case Qt::Key_Comma: // the decimal key in locales that write a comma
        return core::kVkDecimal;
    case Qt::Key_Slash:
        return core::kVkDivide;
    default:
        return 0;
    }
}

} // namespace

int VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers) {
    // The keypad has to come first, because Qt uses the same key values for both blocks: further
    // down, a keypad 5 would become the main row's 53, and its asterisk would become the digit 8.
    if (modifiers & Qt::KeypadModifier) {
        if (const int code = KeypadCode(qtKey))
            return code;
    }
    // Qt reports the same key value with or without Shift, so c and C both give 67.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return 'A' + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return '0' + (qtKey - Qt::Key_0);
    // F5 gives 112 + 4 = 116; function keys beyond F24 end at 0.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return core::kVkF1 + (qtKey - Qt::Key_F1);

    switch (qtKey) {
    case Qt::Key_Backspace:
        return core::kVkBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // X11's Shift+Tab
        return core::kVkTab;
    case Qt::Key_Clear:
        return core::kVkClear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return core::kVkEnter;
    case Qt::Key_Shift:
        return core::kVkShift;
    case Qt::Key_Control:
        return core::kVkControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return core::kVkAlt;
    case Qt::Key_Pause:
        return core::kVkPause;
    case Qt::Key_CapsLock:
        return core::kVkCapsLock;
    case Qt::Key_Escape:
        return core::kVkEscape;
    case Qt::Key_Space:
        return core::kVkSpace;
    case Qt::Key_PageUp:
        return core::kVkPageUp;
    case Qt::Key_PageDown:
        return core::kVkPageDown;
    case Qt::Key_End:
        return core::kVkEnd;
    case Qt::Key_Home:
        return core::kVkHome;
    case Qt::Key_Left:
        return core::kVkLeft;
    case Qt::Key_Up:
        return core::kVkUp;
    case Qt::Key_Right:
        return core::kVkRight;
    case Qt::Key_Down:
        return core::kVkDown;
    case Qt::Key_Select:
        return core::kVkSelect;
    case Qt::Key_Printer:
        return core::kVkPrint;
    case Qt::Key_Execute:
        return core::kVkExecute;
    case Qt::Key_Print:
        return core::kVkPrintScreen;
    case Qt::Key_Insert:
        return core::kVkInsert;
    case Qt::Key_Delete:
        return core::kVkDelete;
    case Qt::Key_Help:
        return core::kVkHelp;
    // Shifted digits arrive as their characters; the key is the digit's.
    case Qt::Key_ParenRight:
        // The character '0', code 48, and not the number 0, which would mean that the key has no
        // code.
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    // Only the main block's asterisk gets here, as the keypad's has already returned; the same
    // holds for plus, minus, period, comma and slash below.
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    // Meta does not tell the side, so it counts as the left key.
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return core::kVkLeftWindows;
    case Qt::Key_Super_R:
        return core::kVkRightWindows;
    case Qt::Key_Menu:
        return core::kVkApplications;
    case Qt::Key_Sleep:
        return core::kVkSleep;
    case Qt::Key_NumLock:
        return core::kVkNumLock;
    case Qt::Key_ScrollLock:
        return core::kVkScrollLock;
    case Qt::Key_Back:
        return core::kVkBack;
    case Qt::Key_Forward:
        return core::kVkForward;
    case Qt::Key_Refresh:
        return core::kVkRefresh;
    case Qt::Key_Stop:
        return core::kVkStop;
    case Qt::Key_Search:
        return core::kVkSearch;
    case Qt::Key_Favorites:
        return core::kVkFavorites;
    case Qt::Key_HomePage:
        return core::kVkHomePage;
    case Qt::Key_VolumeMute:
        return core::kVkVolumeMute;
    case Qt::Key_VolumeDown:
        return core::kVkVolumeDown;
    case Qt::Key_VolumeUp:
        return core::kVkVolumeUp;
    case Qt::Key_MediaNext:
        return core::kVkMediaNext;
    case Qt::Key_MediaPrevious:
        return core::kVkMediaPrevious;
    case Qt::Key_MediaStop:
        return core::kVkMediaStop;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
        return core::kVkMediaPlay;
    case Qt::Key_LaunchMail:
        return core::kVkLaunchMail;
    // The punctuation keys of a US keyboard, unshifted and shifted.
    case Qt::Key_Semicolon:
    // Both characters of a key share its code; whether Shift was held is told by ShiftState alone.
    case Qt::Key_Colon:
        return core::kVkSemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return core::kVkEqual;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return core::kVkComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return core::kVkMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return core::kVkPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return core::kVkSlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return core::kVkGrave;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return core::kVkLeftBracket;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return core::kVkBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return core::kVkRightBracket;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return core::kVkApostrophe;
    default:
        return 0;
    }
}

// The bits add up, so Ctrl+Shift sets two of them; other modifiers, such as Meta and the keypad
// flag, leave no trace.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= core::kShiftModifier;
    if (modifiers & Qt::ControlModifier)
        state |= core::kControlModifier;
    if (modifiers & Qt::AltModifier)
        state |= core::kAltModifier;
    return state;
}

std::optional<int> CharacterCode(const QKeyEvent& press) {
    const QString text = press.text();
    // Keys that type nothing have an empty text, and a character outside the basic plane takes two
    // units, so both stop here. An ü (252) passes, a euro sign (8364) does not.
    if (text.size() != 1 || text.at(0).unicode() > 255)
        return std::nullopt;
    const int code = text.at(0).unicode();
    const Qt::KeyboardModifiers modifiers = press.modifiers();
    // Tested before Ctrl, so Ctrl+Alt combinations give no character either.
    if (modifiers & Qt::AltModifier)
        return std::nullopt;
    if (modifiers & Qt::ControlModifier) {
        // These keys can carry control characters themselves, such as 9 for Tab or 27 for Escape,
        // and would pass the test for codes below 32.
        switch (press.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            return std::nullopt;
        default:
            // Ctrl+C with the text 3 gives 3; if the text is a plain c (99), there is no
            // character.
            return code < 32 ? std::optional<int>(code) : std::nullopt;
        }
    }
    // Shift is already part of the text, so Shift+A gives 65. Without Ctrl, control characters
    // pass too, such as 13 for Return.
    return code;
}

} // namespace ui
