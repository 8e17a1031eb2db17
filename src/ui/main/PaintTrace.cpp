/*
 * Measures painting by filtering events and writes the results to stderr. The filter sits on the
 * window and on both views' viewports, since an item view paints its items on its viewport. A
 * change of style stores the two styles and the start time, and the next paint of the current
 * viewport uses them up. The filter returns false throughout, so it holds no event back.
 */
#include "PaintTrace.h"

#include "MainWindow.h"
#include "TaskListView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QListView>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdio>

namespace ui {

namespace {

// The wall clock, for a moment that a script outside compares with its own reading.
long long WallClockNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Meant for differences only: this clock never runs backwards, even when the system time is set.
long long MonotonicNow_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

PaintTrace::PaintTrace(MainWindow& window) : QObject(&window), window_(window) {
    window.installEventFilter(this);
    window.taskView->iconView()->viewport()->installEventFilter(this);
    window.taskView->detailView()->viewport()->installEventFilter(this);
    connect(&window, &MainWindow::viewTypeChanging, this, [this](int to) {
        // A change made while the window is hidden would count the wait until it is shown, so it
        // is not timed.
        if (!window_.isVisible())
            return;
        switchFrom_ = int(window_.taskView->viewType());
        switchTo_ = to;
        switchStarted_ns_ = MonotonicNow_ns();
    });
}

bool PaintTrace::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Paint)
        return false;
    // Reported once the paint in progress has ended.
    if (watched == &window_ && !shownTraced_) {
        shownTraced_ = true;
        QTimer::singleShot(0, this, [] {
            std::fprintf(stderr, "quibex-trace shown %lld\n", WallClockNow_ns());
        });
    } else if (switchTo_ >= 0 && watched == window_.taskView->currentView()->viewport()) {
        const int from = switchFrom_;
        const int to = switchTo_;
        const long long started = switchStarted_ns_;
        // -1 means that no switch awaits its paint, so later paints of the same style print
        // nothing. The values were copied first because another switch may overwrite the members
        // before the timer fires.
        switchTo_ = -1;
        QTimer::singleShot(0, this, [from, to, started] {
            std::fprintf(stderr, "quibex-trace view %d %d %lld\n", from, to,
                         MonotonicNow_ns() - started);
        });
    }
    return false;
}

} // namespace ui
