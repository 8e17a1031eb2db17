// Stand-in for GNOME Shell's ui/main.js, as far as Quibex's extension uses it: activateWindow,
// which here keeps the window it was given and, as the shell's does for a window of the active
// workspace, asks the window to activate itself. When the focus then moves is the stand-in
// window's (and so the test's) to say.
export const activated = [];

export function activateWindow(window, time) {
    activated.push(window);
    window.activate(time ?? 0);
}
