#include "StripTabWidget.h"

namespace ui {

void StripTabWidget::PlaceOnStrip(QWidget* control, const QRect& pixels) {
    placed_.push_back({control, pixels});
    Reposition();
}

void StripTabWidget::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    Reposition();
}

void StripTabWidget::showEvent(QShowEvent* event) {
    // The base lays out the tabs and the page area only once the strip is visible.
    QTabWidget::showEvent(event);
    Reposition();
}

void StripTabWidget::Reposition() {
    for (const Placed& placed : placed_) {
        if (!placed.control)
            continue;
        QWidget* page = placed.control->parentWidget();
        placed.control->setGeometry(placed.rect.translated(-page->mapTo(this, QPoint(0, 0))));
    }
}

} // namespace ui
