#include "X11Typist.h"

#include "KeyStrokeRule.h"
#include "KeyboardFailures.h"
#include "SendKeys.h"
#include "X11ReceiverPing.h"
#include "X11Windows.h"
#include "XkbKeysyms.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

namespace {

using namespace std::chrono_literals;

// Clients fetch a changed keymap when they are told of the change; a key typed on a freshly
// bound keycode, or a binding undone, before they have done so gives them the wrong key.
constexpr auto kMappingSettle = 50ms;

// How often the answer to the look at the focus is read for before sleeping on it: it mostly
// comes within tens of microseconds, about what a sleep and a wake-up cost again.
constexpr int kLooksBeforeSleeping = 64;

// A keyboard no server has and a key code below every server's range: the requests that tests
// want refused name them.
constexpr unsigned kRefusedKeyboard = 200;
constexpr KeyCode kRefusedKeyCode = 0;

struct KeyboardDeleter {
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, 0, True); }
};

// The keysyms that stand for a character: Latin-1 ones are the code itself, the rest the
// Unicode keysym, and the euro also its older keysym, which most keymaps still use.
std::vector<KeySym> KeysymsOf(char32_t character) {
    if ((character >= 0x20 && character <= 0x7E) || (character >= 0xA0 && character <= 0xFF))
        return {KeySym(character)};
    if (character == U'\u20AC')
        return {XK_EuroSign, 0x01000000 | KeySym(character)};
    return {0x01000000 | KeySym(character)};
}

struct KeyPosition {
    KeyCode code;
    bool shift;
};

// One stroke ready to type: the key and the modifiers to hold around it.
struct PlannedStroke {
    KeyCode code;
    std::uint8_t modifiers;
};

class Typist {
public:
    Typist(const Connection& connection, RefusedKeymapChanges refused)
        : connection_(connection), receiverPing_(connection.get()), refused_(refused) {
        Display* display = connection.get();
        XDisplayKeycodes(display, &minCode_, &maxCode_);
        KeySym* map =
            XGetKeyboardMapping(display, KeyCode(minCode_), maxCode_ - minCode_ + 1, &symsPerCode_);
        if (map == nullptr)
            FailInvalidCall("Cannot read the keyboard mapping");
        mapping_.assign(map, map + (maxCode_ - minCode_ + 1) * symsPerCode_);
        XFree(map);

        int opcode = 0, event = 0, error = 0;
        int major = XkbMajorVersion, minor = XkbMinorVersion;
        xkb_ = XkbQueryExtension(display, &opcode, &event, &error, &major, &minor);
        if (xkb_) {
            XkbStateRec state{};
            XkbGetState(display, XkbUseCoreKbd, &state);
            group_ = state.group;
            capsLocked_ = (state.locked_mods & LockMask) != 0;
        }

        // Highest first: the codes least likely to belong to a physical key.
        for (int code = maxCode_; code >= minCode_; --code) {
            const auto syms = SymsAt(code);
            if (std::all_of(syms.begin(), syms.end(), [](KeySym s) { return s == NoSymbol; }))
                spareCodes_.push_back(KeyCode(code));
        }

        shift_ = ModifierKey({XK_Shift_L, XK_Shift_R}, "Shift");
        control_ = ModifierKey({XK_Control_L, XK_Control_R}, "Ctrl");
        alt_ = ModifierKey({XK_Alt_L, XK_Alt_R, XK_Meta_L}, "Alt");
    }

    void Type(const std::vector<core::KeyStroke>& strokes, std::stop_token stop) {
        stop_ = stop;
        total_ = strokes.size();
        target_ = FocusedTopLevel(connection_);
        // A sequence that presses Caps Lock itself means to change the lock: leave it alone.
        const bool pressesCapsLock =
            std::any_of(strokes.begin(), strokes.end(),
                        [](const core::KeyStroke& s) { return s.key == core::Key::CapsLock; });
        CapsLockRelease capsLock(*this, capsLocked_ && !pressesCapsLock);
        std::vector<PlannedStroke> segment;
        std::vector<std::pair<KeySym, KeyCode>> bindings;
        for (const core::KeyStroke& stroke : strokes) {
            const core::StrokeToSend send = core::StrokeToSendFor(stroke);
            PlannedStroke planned{0, send.modifiers};
            const std::vector<KeySym> syms = KeysymsFor(send);
            if (const auto position = FindKey(syms)) {
                planned.code = position->code;
                if (position->shift)
                    planned.modifiers |= core::kShiftModifier;
            } else {
                auto bound = std::find_if(bindings.begin(), bindings.end(),
                                          [&](const auto& b) { return b.first == syms.front(); });
                if (bound == bindings.end()) {
                    if (spareCodes_.empty())
                        FailInvalidCall("No free key code to type " + core::DescribeStroke(stroke));
                    if (bindings.size() == spareCodes_.size()) {
                        TypeSegment(segment, bindings);
                        FailIfStopped();
                        segment.clear();
                        bindings.clear();
                    }
                    bindings.emplace_back(syms.front(), spareCodes_[bindings.size()]);
                    bound = bindings.end() - 1;
                }
                planned.code = bound->second;
            }
            segment.push_back(planned);
        }
        TypeSegment(segment, bindings);
        FailIfStopped();
    }

private:
    // A stop cuts the wait for the receiver short: it may not have read the keys on the spare
    // codes before they were taken back, so the typing cannot count as done.
    void FailIfStopped() const {
        if (stop_.stop_requested())
            FailInvalidCall("Typing was stopped before the window had read the keys");
    }

    // Letters inverted by a locked Caps Lock would turn "aB" into "Ab"; it is unlocked while
    // we type and locked again afterwards.
    class CapsLockRelease {
    public:
        CapsLockRelease(Typist& typist, bool locked) : typist_(typist), locked_(locked) {
            if (locked_) {
                XkbLockModifiers(typist_.display(), XkbUseCoreKbd, LockMask, 0);
                typist_.connection_.Check("Unlocking Caps Lock");
            }
        }
        ~CapsLockRelease() {
            if (locked_) {
                XkbLockModifiers(typist_.display(), XkbUseCoreKbd, LockMask, LockMask);
                XFlush(typist_.display());
            }
        }
        CapsLockRelease(const CapsLockRelease&) = delete;
        CapsLockRelease& operator=(const CapsLockRelease&) = delete;

    private:
        Typist& typist_;
        bool locked_;
    };

    enum class Binding { Set, Clear };
    enum class KeymapRequest { Xkb, Core };

    // Keysyms bound to spare key codes for as long as it lives; undone even when typing fails.
    class SpareBindings {
    public:
        SpareBindings(Typist& typist, const std::vector<std::pair<KeySym, KeyCode>>& bindings)
            : typist_(typist), bindings_(bindings) {
            if (bindings_.empty())
                return;
            request_ = typist_.Bind(bindings_);
            std::this_thread::sleep_for(kMappingSettle);
        }
        ~SpareBindings() {
            if (bindings_.empty() || ErrorTrap::ConnectionLost())
                return;
            XSync(typist_.display(), False);
            typist_.receiverPing_.WaitUntilKeysRead(typist_.stop_);
            typist_.Send(bindings_, Binding::Clear, request_);
            XSync(typist_.display(), False);
        }
        SpareBindings(const SpareBindings&) = delete;
        SpareBindings& operator=(const SpareBindings&) = delete;

    private:
        Typist& typist_;
        const std::vector<std::pair<KeySym, KeyCode>>& bindings_;
        // Undone the way it was done.
        KeymapRequest request_ = KeymapRequest::Core;
    };

    Display* display() const { return connection_.get(); }

    std::vector<KeySym> SymsAt(int code) const {
        const auto first = mapping_.begin() + (code - minCode_) * symsPerCode_;
        return {first, first + symsPerCode_};
    }

    // XKB changes the spare codes in one request: each change of the keymap makes every client
    // fetch it again and window managers grab all their keys anew. Where the server refuses it
    // (XWayland's XKB refuses every change of key symbols) the core protocol binds them key by
    // key, from then on. Throws when both are refused.
    KeymapRequest Bind(const std::vector<std::pair<KeySym, KeyCode>>& bindings) {
        if (xkb_ && !xkbRefused_) {
            if (Send(bindings, Binding::Set, KeymapRequest::Xkb) &&
                connection_.TakeServerError() == 0)
                return KeymapRequest::Xkb;
            xkbRefused_ = true;
        }
        Send(bindings, Binding::Set, KeymapRequest::Core);
        connection_.Check("Binding a key code");
        return KeymapRequest::Core;
    }

    // False when the XKB request could not even be made.
    bool Send(const std::vector<std::pair<KeySym, KeyCode>>& bindings, Binding binding,
              KeymapRequest request) {
        if (request == KeymapRequest::Xkb)
            return BindAtOnce(bindings, binding);
        for (const auto& [sym, code] : bindings) {
            std::vector<KeySym> syms(std::size_t(symsPerCode_),
                                     binding == Binding::Set ? sym : NoSymbol);
            XChangeKeyboardMapping(
                display(), refused_ == RefusedKeymapChanges::XkbAndCore ? kRefusedKeyCode : code,
                symsPerCode_, syms.data(), 1);
        }
        return true;
    }

    // The keys between the spare codes go along unchanged, as the server has them now.
    bool BindAtOnce(const std::vector<std::pair<KeySym, KeyCode>>& bindings, Binding binding) {
        const std::unique_ptr<XkbDescRec, KeyboardDeleter> keyboard(
            XkbGetMap(display(), XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd));
        if (keyboard == nullptr)
            return false;
        XkbMapChangesRec changes{};
        KeyCode first = bindings.front().second;
        KeyCode last = first;
        for (const auto& [sym, code] : bindings) {
            int type = XkbOneLevelIndex;
            const int groups = binding == Binding::Set ? 1 : 0;
            if (XkbChangeTypesOfKey(keyboard.get(), code, groups, XkbGroup1Mask, &type, &changes) !=
                Success)
                return false;
            if (binding == Binding::Set)
                XkbKeySymsPtr(keyboard.get(), code)[0] = sym;
            first = std::min(first, code);
            last = std::max(last, code);
        }
        changes.changed |= XkbKeySymsMask;
        changes.first_key_sym = first;
        changes.num_key_syms = last - first + 1;
        if (refused_ != RefusedKeymapChanges::Nothing)
            keyboard->device_spec = kRefusedKeyboard;
        return XkbChangeMap(display(), keyboard.get(), &changes);
    }

    KeyCode ModifierKey(std::initializer_list<KeySym> candidates, const char* name) {
        for (KeySym sym : candidates) {
            if (const auto position = FindKey({sym}); position && !position->shift)
                return position->code;
        }
        FailInvalidCall(std::string("The keyboard has no ") + name + " key");
    }

    // X11 keysyms are xkb's, so the named keys share the table of the Wayland paths.
    static std::vector<KeySym> KeysymsFor(const core::StrokeToSend& send) {
        if (send.key != core::Key::Character)
            return {KeySym(KeysymOf(send.key))};
        return KeysymsOf(send.codePoint);
    }

    // Where the keymap has the keysym in the current group, unshifted or shifted.
    std::optional<KeyPosition> FindKey(const std::vector<KeySym>& syms) {
        const auto cached = found_.find(syms.front());
        if (cached != found_.end())
            return cached->second;
        std::optional<KeyPosition> result;
        for (const bool shift : {false, true}) {
            for (int code = minCode_; code <= maxCode_ && !result; ++code) {
                const KeySym produced = Lookup(KeyCode(code), shift);
                if (produced != NoSymbol &&
                    std::find(syms.begin(), syms.end(), produced) != syms.end())
                    result = KeyPosition{KeyCode(code), shift};
            }
            if (result)
                break;
        }
        found_.emplace(syms.front(), result);
        return result;
    }

    KeySym Lookup(KeyCode code, bool shift) const {
        if (xkb_) {
            KeySym sym = NoSymbol;
            unsigned int consumed = 0;
            const unsigned int state = XkbBuildCoreState(shift ? ShiftMask : 0, group_);
            if (XkbLookupKeySym(display(), code, state, &consumed, &sym))
                return sym;
            return NoSymbol;
        }
        const auto syms = SymsAt(code);
        return syms.size() > (shift ? 1u : 0u) ? syms[shift ? 1 : 0] : NoSymbol;
    }

    void TypeSegment(const std::vector<PlannedStroke>& segment,
                     const std::vector<std::pair<KeySym, KeyCode>>& bindings) {
        SpareBindings bound(*this, bindings);
        for (const PlannedStroke& stroke : segment) {
            FailIfFocusLost();
            Press(stroke);
            ++typed_;
        }
        connection_.Check("Typing keys");
    }

    // Before every stroke, one round trip: the server answers only once it has handled every
    // stroke so far, so those went to the target while it held the focus, or the typing stops
    // here, and once the focus moves at most the stroke then on its way reaches another window.
    // The longer look (the top-level window, its dialogs) is taken only when the focus window
    // changed, or when the focus follows the pointer. A dialog the target opened (its Save box
    // after Ctrl+S, say) is the target's own: the keys that follow are meant for it.
    void FailIfFocusLost() {
        const Window focus = FocusOnceAllHandled();
        const bool followsPointer = focus == PointerRoot || focus == connection_.root();
        if (!followsPointer && focus == heldFocus_)
            return;
        if (!IsWindowOrItsDialog(connection_, TopLevelOfFocus(connection_, focus), target_))
            FailInvalidCall(core::LostFocusReason(typed_, total_));
        heldFocus_ = followsPointer ? std::nullopt : std::optional<Window>(focus);
    }

    // The round trip before every stroke sets the typing's pace: it goes through xcb, with
    // fewer calls into the kernel than Xlib makes, and the answer is not slept on at once.
    Window FocusOnceAllHandled() {
        xcb_connection_t* xcb = XGetXCBConnection(display());
        const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(xcb);
        xcb_flush(xcb);
        void* answer = nullptr;
        xcb_generic_error_t* error = nullptr;
        for (int look = 0; look < kLooksBeforeSleeping; ++look) {
            if (xcb_poll_for_reply(xcb, cookie.sequence, &answer, &error))
                break;
        }
        if (answer == nullptr && error == nullptr)
            answer = xcb_get_input_focus_reply(xcb, cookie, &error);
        std::free(error);
        const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            static_cast<xcb_get_input_focus_reply_t*>(answer), &std::free);
        // The request cannot fail: no answer means no connection.
        if (reply == nullptr) {
            ErrorTrap::NoteConnectionLost();
            FailInvalidCall("The connection to the X display was lost");
        }
        return reply->focus;
    }

    void Press(const PlannedStroke& stroke) {
        xcb_connection_t* xcb = XGetXCBConnection(display());
        const auto fake = [xcb](std::uint8_t type, KeyCode code) {
            xcb_test_fake_input(xcb, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        };
        KeyCode held[3];
        int count = 0;
        if (stroke.modifiers & core::kControlModifier)
            held[count++] = control_;
        if (stroke.modifiers & core::kAltModifier)
            held[count++] = alt_;
        if (stroke.modifiers & core::kShiftModifier)
            held[count++] = shift_;
        for (int i = 0; i < count; ++i)
            fake(XCB_KEY_PRESS, held[i]);
        fake(XCB_KEY_PRESS, stroke.code);
        fake(XCB_KEY_RELEASE, stroke.code);
        for (int i = count; i-- > 0;)
            fake(XCB_KEY_RELEASE, held[i]);
    }

    const Connection& connection_;
    ReceiverPing receiverPing_;
    int minCode_ = 0;
    int maxCode_ = 0;
    int symsPerCode_ = 0;
    std::vector<KeySym> mapping_;
    bool xkb_ = false;
    bool xkbRefused_ = false;
    RefusedKeymapChanges refused_;
    int group_ = 0;
    bool capsLocked_ = false;
    std::stop_token stop_;
    // The top-level window that had the focus when typing began, and how far it got.
    Window target_ = None;
    // The focus window last seen to hold the keys for the target.
    std::optional<Window> heldFocus_;
    std::size_t typed_ = 0;
    std::size_t total_ = 0;
    std::vector<KeyCode> spareCodes_;
    std::map<KeySym, std::optional<KeyPosition>> found_;
    KeyCode shift_ = 0;
    KeyCode control_ = 0;
    KeyCode alt_ = 0;
};

} // namespace

void TypeStrokes(const Connection& connection, const std::vector<core::KeyStroke>& strokes,
                 std::stop_token stop, RefusedKeymapChanges refused) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(connection.get(), &event, &error, &major, &minor))
        FailInvalidCall("The X display cannot take typed keys (no XTEST)");
    if (strokes.empty())
        return;
    Typist typist(connection, refused);
    typist.Type(strokes, stop);
}

} // namespace platform
