#include "TwipsTabWidget.h"

namespace ui {

void TwipsTabWidget::place(QWidget* control, const QRect& rect) {
    placed_.push_back({control, rect});
    reposition();
}

void TwipsTabWidget::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    reposition();
}

void TwipsTabWidget::showEvent(QShowEvent* event) {
    // The base lays out the tabs and the page area only once the strip is visible.
    QTabWidget::showEvent(event);
    reposition();
}

void TwipsTabWidget::reposition() {
    for (const Placed& placed : placed_) {
        if (!placed.control)
            continue;
        QWidget* page = placed.control->parentWidget();
        placed.control->setGeometry(placed.rect.translated(-page->mapTo(this, QPoint(0, 0))));
    }
}

} // namespace ui
