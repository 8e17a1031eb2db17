#pragma once

#include <QObject>

namespace ui {

class MainWindow;

// For the start-up and view-switch benchmarks: stderr gets the wall-clock moment of the main
// window's first paint ("quibex-trace shown NS") and the time from each change of style to the
// first paint of the new one ("quibex-trace view FROM TO NS").
class PaintTrace final : public QObject {
    Q_OBJECT
public:
    explicit PaintTrace(MainWindow& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& window_;
    bool shownTraced_ = false;
    int switchFrom_ = -1;
    int switchTo_ = -1;
    long long switchStarted_ns_ = 0;
};

} // namespace ui
