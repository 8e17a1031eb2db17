// A second keyboard on the seat, as a user's own: a virtual keyboard with a plain "us" keymap
// from the system's XKB files. Prints "ready" once the compositor has it, then reads lines
// "key N" (an XKB key code) from stdin, presses and releases that key, and answers "sent N" once
// the compositor has handled both. Usage: wayland_test_keyboard
#include "virtual-keyboard-unstable-v1-client.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Both pointers are filled by OnGlobal during the first roundtrip in main, and a pointer stays
// null when the compositor does not announce that global.
wl_seat* seat = nullptr;
zwp_virtual_keyboard_manager_v1* keyboards = nullptr;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    // Only the first seat is bound, so with several seats the keyboard joins the one announced
    // first.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}
// Nothing is done here, but the entry must exist: libwayland aborts when an event arrives for a
// null listener function.
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

int Fail(const char* what) {
    std::fprintf(stderr, "wayland_test_keyboard: %s\n", what);
    return 1;
}

} // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return Fail("no Wayland display");
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    // The globals are announced in answer to get_registry, so they have all been through OnGlobal
    // once this returns.
    wl_display_roundtrip(display);
    if (seat == nullptr || keyboards == nullptr)
        return Fail("no seat or no virtual keyboards");

    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap == nullptr)
        return Fail("no us keymap");
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    // The size includes the terminating NUL, and the same number is written to the file and
    // announced to the compositor.
    const std::size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("us-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != ssize_t(size))
        return Fail("cannot write the keymap");

    zwp_virtual_keyboard_v1* keyboard =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    zwp_virtual_keyboard_v1_keymap(keyboard, XKB_KEYMAP_FORMAT_TEXT_V1, fd, std::uint32_t(size));
    // libwayland duplicates the descriptor when it queues the request, so ours can be closed
    // before anything is sent.
    close(fd);
    if (wl_display_roundtrip(display) < 0)
        return Fail("the compositor refused the keyboard");
    std::puts("ready");
    // Stdout is fully buffered on a pipe, so without the flush a waiting parent process would not
    // see the line.
    std::fflush(stdout);

    char line[64];
    std::uint32_t time = 1;
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        unsigned code = 0;
        // XKB key codes lie 8 above the evdev codes the protocol carries, so "key 38" sends 30. A
        // code below 8 would wrap round in the unsigned subtraction; such lines are skipped
        // without an answer.
        if (std::sscanf(line, "key %u", &code) != 1 || code < 8)
            continue;
        zwp_virtual_keyboard_v1_key(keyboard, time++, code - 8, WL_KEYBOARD_KEY_STATE_PRESSED);
        zwp_virtual_keyboard_v1_key(keyboard, time++, code - 8, WL_KEYBOARD_KEY_STATE_RELEASED);
        // The roundtrip returns only after the compositor has processed both requests, which is
        // what "sent" promises.
        if (wl_display_roundtrip(display) < 0)
            return Fail("the connection was lost");
        std::printf("sent %u\n", code);
        std::fflush(stdout);
    }
    zwp_virtual_keyboard_v1_destroy(keyboard);
    // Pushes the queued destroy request out before the connection closes.
    wl_display_roundtrip(display);
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return 0;
}
