#pragma once

class QWidget;

namespace ui {

// For the start-up and catch-up benchmarks only: with QUIBEX_BENCH_CPU_LOG naming a file, the
// program appends to it "MOMENT MS" lines, MS being its CPU time (every thread) at that moment,
// so that a benchmark compares two moments of one run. Without the variable each call only
// looks at a flag.

// Writes the moment once, the first time it is called with that name.
void NoteCpuOnce(const char* moment);
// The window's first paint, once it has ended ("paint").
void NoteFirstPaint(QWidget& window);
// A line has come into the message center: the latest one's CPU time and the count are
// written at exit ("message MS COUNT").
void NoteMessageLine();

} // namespace ui
