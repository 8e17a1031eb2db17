#include "BenchCpuLog.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

// Under callgrind the first paint also ends a part of the profile (bench/startup/against-qt.sh).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUIBEX_PROFILE_PART_ENDS(name) CALLGRIND_DUMP_STATS_AT(name)
#else
#define QUIBEX_PROFILE_PART_ENDS(name) static_cast<void>(0)
#endif

namespace ui {

namespace {

const char* LogPath() {
    static const char* const path = [] {
        const char* value = std::getenv("QUIBEX_BENCH_CPU_LOG");
        return value && *value ? value : nullptr;
    }();
    return path;
}

double CpuNow_ms() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
}

void Append(const char* moment, double cpu_ms, const char* more = "") {
    if (FILE* out = std::fopen(LogPath(), "a")) {
        std::fprintf(out, "%s %.3f%s\n", moment, cpu_ms, more);
        std::fclose(out);
    }
}

// The latest line's moment, written when the program ends.
struct LatestLine {
    double cpu_ms = -1;
    long count = 0;
    ~LatestLine() {
        if (count > 0)
            Append("message", cpu_ms, (" " + std::to_string(count)).c_str());
    }
};

class FirstPaintWatch final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            static_cast<QWidget*>(parent())->removeEventFilter(this);
            // Once the paint in progress has ended.
            QTimer::singleShot(0, this, [this] {
                Append("paint", CpuNow_ms());
                QUIBEX_PROFILE_PART_ENDS("paint");
                deleteLater();
            });
        }
        return false;
    }
};

} // namespace

void NoteCpuOnce(const char* moment) {
    if (!LogPath())
        return;
    static std::set<std::string> noted;
    if (noted.insert(moment).second)
        Append(moment, CpuNow_ms());
}

void NoteFirstPaint(QWidget& window) {
    if (LogPath())
        window.installEventFilter(new FirstPaintWatch(&window));
}

void NoteMessageLine() {
    if (!LogPath())
        return;
    static LatestLine latest;
    latest.cpu_ms = CpuNow_ms();
    ++latest.count;
}

} // namespace ui
