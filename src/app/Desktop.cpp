/*
 * Tells from environment variables whether Qt has a display to open, and brings a window to the
 * front.
 */
#include "Desktop.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace app {

namespace {

// A variable set to the empty string counts as not set.
bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool NoDisplayToShowOn() {
    return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM");
}

void BringToFront(QWidget& window) {
    // Only the minimised bit is cleared, so a maximised window stays maximised.
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &window) {
        modal->raise();
        modal->activateWindow();
    }
}

} // namespace app
