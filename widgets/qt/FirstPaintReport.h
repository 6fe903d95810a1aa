#pragma once

// For start-up benchmarks, shared by the program and the bare window it is measured against.

class QWidget;

namespace idq {

// When IDQUERY_REPORT_FIRST_PAINT is set, writes "first-paint-ms N" to standard error at the
// window's first paint (N counted from the process start); the value "quit" also ends the
// application there. Does nothing otherwise.
void WatchFirstPaint(QWidget* window);

}  // namespace idq
