/*
 * Turns the design's fonts and sizes into this system's, and fits a window's client area once its
 * frame is known. DesignFrame first gives the client the whole outer size, then watches the
 * window's events until margins appear; Fit then runs its course once and calls back.
 */
#include "DesignUnits.h"

#include <QEvent>
#include <QFontDatabase>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace ui {

QFont DesignFont(qreal points, FontWeight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setStretch(83);
    font.setBold(weight == FontWeight::Bold);
    return font;
}

QPoint CentredFrame(const QRect& area, QSize outer) {
    // A 288 x 239 box on a 1920 x 1080 screen at the origin goes to 816, 420.
    return {area.x() + (area.width() - outer.width()) / 2,
            area.y() + (area.height() - outer.height()) / 2};
}

DesignFrame::DesignFrame(QWidget& window, QSize outer, Sizing sizing, std::function<void()> fitted)
    : QObject(&window), window_(window), outer_(outer), sizing_(sizing),
      onFitted_(std::move(fitted)) {
    Apply(outer_);
    window_.installEventFilter(this);
}

bool DesignFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && !fitted_) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            Fit();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void DesignFrame::Fit() {
    if (!window_.isVisible())
        return;
    const QSize margins = window_.frameGeometry().size() - window_.size();
    if (margins.width() <= 0 && margins.height() <= 0)
        return;
    // Set before Apply, whose resize can send another Resize event through the filter and would
    // fit twice.
    fitted_ = true;
    QSize client = outer_ - margins;
    if (sizing_ == Sizing::Fixed)
        client.setHeight(std::max(client.height(), LowestControlBottom() + kBottomMargin));
    // With a 30 pixel title bar, an outer height of 239 leaves 209; a control ending at 225 raises
    // the client to 233 and the frame to 263.
    outer_ = client + margins;
    Apply(client);
    if (onFitted_)
        onFitted_();
}

int DesignFrame::LowestControlBottom() const {
    int bottom = 0;
    for (const QWidget* child : window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // QRect::bottom() is the last row inside, hence the 1.
        if (!child->isWindow() && !child->isHidden())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    return bottom;
}

void DesignFrame::Apply(QSize client) {
    if (sizing_ == Sizing::Fixed)
        window_.setFixedSize(client);
    else
        window_.resize(client);
}

} // namespace ui
