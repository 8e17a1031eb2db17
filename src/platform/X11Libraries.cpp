// The X11 libraries are opened when the program first asks for X11, not linked: linked, they
// would stand in the program's own list of libraries, which every look-up of Qt's at load
// passes over (on Wayland some 3 per cent of the start). Each function the program uses is
// defined here under its own name and calls the library's own; a new one is added to the
// table below (the link names it when it is missing). The definitions stay inside the program
// (hidden), so Qt's own X11 code keeps calling the libraries directly.
#pragma GCC visibility push(hidden)
#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/scrnsaver.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <xcb/xtest.h>
#pragma GCC visibility pop

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Names a library and opens it on demand. The constants below hold only a file name, so creating
// them loads nothing. The handle is not kept: a repeated dlopen of a loaded library returns the
// same handle and only raises its reference count. Nothing here calls dlclose, so the libraries
// stay loaded and the function pointers kept below stay valid.
struct Library {
    const char* file;
    // RTLD_NOW resolves the library's own references at once, so a library that lacks one fails
    // here, where Find can return none, and not in some later call. If Qt has loaded the same
    // libX11 already, this is that same copy, and process-wide state such as the error handlers is
    // shared with Qt.
    void* handle() const {
        // Loaded beside whatever Qt loaded already, with its own symbols kept to itself.
        return ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    }
};

// The number after .so is the library's ABI version, so a build with another binary interface is
// not picked up. Each function below is paired with the library that exports it:
// XGetXCBConnection, for one, comes from libX11-xcb, not from libX11.
constexpr Library kX11{"libX11.so.6"};
constexpr Library kX11Xcb{"libX11-xcb.so.1"};
constexpr Library kXcb{"libxcb.so.1"};
constexpr Library kXcbXtest{"libxcb-xtest.so.0"};
constexpr Library kXtst{"libXtst.so.6"};
constexpr Library kXss{"libXss.so.1"};

// The library's function, or none when the library or the function is missing.
void* Find(const Library& library, const char* name) {
    void* const handle = library.handle();
    // On Linux a null handle means RTLD_DEFAULT to dlsym, which would search the libraries loaded
    // for the whole program instead of failing. So a library that did not open has to give none
    // here.
    return handle ? ::dlsym(handle, name) : nullptr;
}

// A function that only a display already opened through the library can reach.
[[noreturn]] void Missing(const Library& library, const char* name) {
    // The dlerror text describes the latest failed dlopen or dlsym, so the message tells a missing
    // library from a missing function.
    std::fprintf(stderr, "quibex: %s has no %s (%s)\n", library.file, name, ::dlerror());
    // No neutral result fits every signature, and Required relies on this not returning: after it,
    // the pointer is cast and used without another test.
    std::abort();
}

// Function is the whole pointer type and has to be named by the caller, since it appears in no
// parameter. The cast from dlsym's void* checks nothing, so the type must be that of the real
// function; the macro below takes it from the header's declaration.
template <typename Function> Function Required(const Library& library, const char* name) {
    void* const found = Find(library, name);
    if (!found)
        Missing(library, name);
    return reinterpret_cast<Function>(found);
}

} // namespace

// Defines a function under the name the headers declare and forwards it to the library. The
// parameters and arguments come with their own parentheses, which keep their commas from splitting
// the macro's arguments. For XFlush they are (Display * a0) and (a0), so the body looks up
// "XFlush" in libX11 and returns real(a0). The look-up runs once, at the first call, and other
// threads calling meanwhile wait for it. The pointer comes from the library's handle, so the
// definition does not call itself. Functions returning void work too, as returning a void
// expression is allowed.
#define QUIBEX_FORWARD(library, result, name, parameters, arguments)                               \
    extern "C" result name parameters {                                                            \
        static const auto real = Required<decltype(&::name)>(library, #name);                      \
        return real arguments;                                                                     \
    }

// Where a library is missing, there is no display and no extension, as without a server.
extern "C" Display* XOpenDisplay(const char* name) {
    // Find instead of Required, because a machine without libX11 is an ordinary case. The result
    // is kept even when it is none, so a library that failed to open at the first call is not
    // tried again.
    static const auto real =
        reinterpret_cast<decltype(&::XOpenDisplay)>(Find(kX11, "XOpenDisplay"));
    // Null is also Xlib's own answer when it cannot connect, so Connection throws NoXDisplay in
    // both cases, and X11Keyboard::FindTitle turns that into no match.
    return real ? real(name) : nullptr;
}

// When libXtst is missing, False comes back without a write to event, error, major or minor, so
// they may be read only after True. This is the one function taken from libXtst;
// xcb_test_fake_input comes from libxcb-xtest, so either library can be missing without the other.
extern "C" Bool XTestQueryExtension(Display* display, int* event, int* error, int* major,
                                    int* minor) {
    static const auto real =
        reinterpret_cast<decltype(&::XTestQueryExtension)>(Find(kXtst, "XTestQueryExtension"));
    return real ? real(display, event, error, major, minor) : False;
}

// Answers for libXss as a whole: XScreenSaverQueryInfo, at the end of the table, ends the program
// when that library is missing, so a caller has to ask here first and stop on False.
extern "C" Bool XScreenSaverQueryExtension(Display* display, int* event, int* error) {
    static const auto real = reinterpret_cast<decltype(&::XScreenSaverQueryExtension)>(
        Find(kXss, "XScreenSaverQueryExtension"));
    return real ? real(display, event, error) : False;
}

// Each entry repeats the header's declaration by hand. Another parameter list or result type
// conflicts with that declaration and does not compile, but two swapped arguments of the same type
// would. Bool and Status are written as int, which is what they are in Xlib. Macros such as
// DefaultRootWindow and ConnectionNumber need no entry, since they read the Display structure
// without a call. Unlike the three functions above, an entry ends the program at its first call
// when its library or function is missing.
QUIBEX_FORWARD(kX11, int, XChangeKeyboardMapping,
               (Display * a0, int a1, int a2, KeySym* a3, int a4), (a0, a1, a2, a3, a4))
QUIBEX_FORWARD(kX11, int, XChangeProperty,
               (Display * a0, Window a1, Atom a2, Atom a3, int a4, int a5, const unsigned char* a6,
                int a7),
               (a0, a1, a2, a3, a4, a5, a6, a7))
QUIBEX_FORWARD(kX11, int, XCheckTypedWindowEvent, (Display * a0, Window a1, int a2, XEvent* a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XCloseDisplay, (Display * a0), (a0))
QUIBEX_FORWARD(kX11, Window, XCreateWindow,
               (Display * a0, Window a1, int a2, int a3, unsigned int a4, unsigned int a5,
                unsigned int a6, int a7, unsigned int a8, Visual* a9, long unsigned int a10,
                XSetWindowAttributes* a11),
               (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11))
QUIBEX_FORWARD(kX11, int, XDisplayKeycodes, (Display * a0, int* a1, int* a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XFlush, (Display * a0), (a0))
QUIBEX_FORWARD(kX11, int, XFree, (void* a0), (a0))
QUIBEX_FORWARD(kX11, void, XFreeStringList, (char** a0), (a0))
QUIBEX_FORWARD(kX11, int, XGetErrorText, (Display * a0, int a1, char* a2, int a3), (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XGetInputFocus, (Display * a0, Window* a1, int* a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, KeySym*, XGetKeyboardMapping, (Display * a0, KeyCode a1, int a2, int* a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XGetTransientForHint, (Display * a0, Window a1, Window* a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XGetWMName, (Display * a0, Window a1, XTextProperty* a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XGetWMProtocols, (Display * a0, Window a1, Atom** a2, int* a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XGetWindowAttributes, (Display * a0, Window a1, XWindowAttributes* a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XGetWindowProperty,
               (Display * a0, Window a1, Atom a2, long int a3, long int a4, int a5, Atom a6,
                Atom* a7, int* a8, long unsigned int* a9, long unsigned int* a10,
                unsigned char** a11),
               (a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11))
QUIBEX_FORWARD(kX11, int, XInitThreads, (), ())
QUIBEX_FORWARD(kX11, Atom, XInternAtom, (Display * a0, const char* a1, int a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XNextEvent, (Display * a0, XEvent* a1), (a0, a1))
QUIBEX_FORWARD(kX11, int, XPending, (Display * a0), (a0))
QUIBEX_FORWARD(kX11, int, XQueryPointer,
               (Display * a0, Window a1, Window* a2, Window* a3, int* a4, int* a5, int* a6, int* a7,
                unsigned int* a8),
               (a0, a1, a2, a3, a4, a5, a6, a7, a8))
QUIBEX_FORWARD(kX11, int, XQueryTree,
               (Display * a0, Window a1, Window* a2, Window* a3, Window** a4, unsigned int* a5),
               (a0, a1, a2, a3, a4, a5))
QUIBEX_FORWARD(kX11, int, XRaiseWindow, (Display * a0, Window a1), (a0, a1))
QUIBEX_FORWARD(kX11, int, XSelectInput, (Display * a0, Window a1, long int a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XSendEvent, (Display * a0, Window a1, int a2, long int a3, XEvent* a4),
               (a0, a1, a2, a3, a4))
QUIBEX_FORWARD(kX11, XErrorHandler, XSetErrorHandler, (XErrorHandler a0), (a0))
QUIBEX_FORWARD(kX11, void, XSetIOErrorExitHandler, (Display * a0, XIOErrorExitHandler a1, void* a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kX11, XIOErrorHandler, XSetIOErrorHandler, (XIOErrorHandler a0), (a0))
QUIBEX_FORWARD(kX11, int, XSetInputFocus, (Display * a0, Window a1, int a2, Time a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XSync, (Display * a0, int a1), (a0, a1))
QUIBEX_FORWARD(kX11, int, XkbChangeMap, (Display * a0, XkbDescPtr a1, XkbMapChangesPtr a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XkbChangeTypesOfKey,
               (XkbDescPtr a0, int a1, int a2, unsigned int a3, int* a4, XkbMapChangesPtr a5),
               (a0, a1, a2, a3, a4, a5))
QUIBEX_FORWARD(kX11, void, XkbFreeKeyboard, (XkbDescPtr a0, unsigned int a1, int a2), (a0, a1, a2))
QUIBEX_FORWARD(kX11, XkbDescPtr, XkbGetMap, (Display * a0, unsigned int a1, unsigned int a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XkbGetState, (Display * a0, unsigned int a1, XkbStatePtr a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kX11, int, XkbLockModifiers,
               (Display * a0, unsigned int a1, unsigned int a2, unsigned int a3), (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11, int, XkbLookupKeySym,
               (Display * a0, KeyCode a1, unsigned int a2, unsigned int* a3, KeySym* a4),
               (a0, a1, a2, a3, a4))
QUIBEX_FORWARD(kX11, int, XkbQueryExtension,
               (Display * a0, int* a1, int* a2, int* a3, int* a4, int* a5),
               (a0, a1, a2, a3, a4, a5))
QUIBEX_FORWARD(kX11, int, Xutf8TextPropertyToTextList,
               (Display * a0, const XTextProperty* a1, char*** a2, int* a3), (a0, a1, a2, a3))
QUIBEX_FORWARD(kX11Xcb, xcb_connection_t*, XGetXCBConnection, (Display * a0), (a0))
QUIBEX_FORWARD(kXcb, xcb_connection_t*, xcb_connect, (const char* a0, int* a1), (a0, a1))
QUIBEX_FORWARD(kXcb, int, xcb_connection_has_error, (xcb_connection_t * a0), (a0))
QUIBEX_FORWARD(kXcb, void, xcb_disconnect, (xcb_connection_t * a0), (a0))
QUIBEX_FORWARD(kXcb, int, xcb_flush, (xcb_connection_t * a0), (a0))
QUIBEX_FORWARD(kXcb, xcb_get_input_focus_cookie_t, xcb_get_input_focus, (xcb_connection_t * a0),
               (a0))
QUIBEX_FORWARD(kXcb, xcb_get_input_focus_reply_t*, xcb_get_input_focus_reply,
               (xcb_connection_t * a0, xcb_get_input_focus_cookie_t a1, xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, xcb_get_property_cookie_t, xcb_get_property,
               (xcb_connection_t * a0, uint8_t a1, xcb_window_t a2, xcb_atom_t a3, xcb_atom_t a4,
                uint32_t a5, uint32_t a6),
               (a0, a1, a2, a3, a4, a5, a6))
QUIBEX_FORWARD(kXcb, xcb_get_property_reply_t*, xcb_get_property_reply,
               (xcb_connection_t * a0, xcb_get_property_cookie_t a1, xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, void*, xcb_get_property_value, (const xcb_get_property_reply_t* a0), (a0))
QUIBEX_FORWARD(kXcb, int, xcb_get_property_value_length, (const xcb_get_property_reply_t* a0), (a0))
QUIBEX_FORWARD(kXcb, const struct xcb_setup_t*, xcb_get_setup, (xcb_connection_t * a0), (a0))
QUIBEX_FORWARD(kXcb, xcb_get_window_attributes_cookie_t, xcb_get_window_attributes,
               (xcb_connection_t * a0, xcb_window_t a1), (a0, a1))
QUIBEX_FORWARD(kXcb, xcb_get_window_attributes_reply_t*, xcb_get_window_attributes_reply,
               (xcb_connection_t * a0, xcb_get_window_attributes_cookie_t a1,
                xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, xcb_intern_atom_cookie_t, xcb_intern_atom,
               (xcb_connection_t * a0, uint8_t a1, uint16_t a2, const char* a3), (a0, a1, a2, a3))
QUIBEX_FORWARD(kXcb, xcb_intern_atom_reply_t*, xcb_intern_atom_reply,
               (xcb_connection_t * a0, xcb_intern_atom_cookie_t a1, xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, int, xcb_poll_for_reply,
               (xcb_connection_t * a0, unsigned int a1, void** a2, xcb_generic_error_t** a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kXcb, xcb_query_pointer_cookie_t, xcb_query_pointer,
               (xcb_connection_t * a0, xcb_window_t a1), (a0, a1))
QUIBEX_FORWARD(kXcb, xcb_query_pointer_reply_t*, xcb_query_pointer_reply,
               (xcb_connection_t * a0, xcb_query_pointer_cookie_t a1, xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, xcb_query_tree_cookie_t, xcb_query_tree,
               (xcb_connection_t * a0, xcb_window_t a1), (a0, a1))
QUIBEX_FORWARD(kXcb, xcb_query_tree_reply_t*, xcb_query_tree_reply,
               (xcb_connection_t * a0, xcb_query_tree_cookie_t a1, xcb_generic_error_t** a2),
               (a0, a1, a2))
QUIBEX_FORWARD(kXcb, void, xcb_screen_next, (xcb_screen_iterator_t * a0), (a0))
QUIBEX_FORWARD(kXcb, xcb_void_cookie_t, xcb_send_event,
               (xcb_connection_t * a0, uint8_t a1, xcb_window_t a2, uint32_t a3, const char* a4),
               (a0, a1, a2, a3, a4))
QUIBEX_FORWARD(kXcb, xcb_void_cookie_t, xcb_set_input_focus,
               (xcb_connection_t * a0, uint8_t a1, xcb_window_t a2, xcb_timestamp_t a3),
               (a0, a1, a2, a3))
QUIBEX_FORWARD(kXcb, xcb_screen_iterator_t, xcb_setup_roots_iterator, (const xcb_setup_t* a0), (a0))
QUIBEX_FORWARD(kXcbXtest, xcb_void_cookie_t, xcb_test_fake_input,
               (xcb_connection_t * a0, uint8_t a1, uint8_t a2, uint32_t a3, xcb_window_t a4,
                int16_t a5, int16_t a6, uint8_t a7),
               (a0, a1, a2, a3, a4, a5, a6, a7))
QUIBEX_FORWARD(kXss, int, XScreenSaverQueryInfo, (Display * a0, Drawable a1, XScreenSaverInfo* a2),
               (a0, a1, a2))

#undef QUIBEX_FORWARD
