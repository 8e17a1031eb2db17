#pragma once

#include <QPointer>
#include <QRect>
#include <QTabWidget>

#include <vector>

namespace ui {

// A tab strip whose pages place their controls relative to the whole strip, tabs included, as
// the form's design measured them; the pages themselves start below the tabs.
class TwipsTabWidget final : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    // control must be a child of one of the pages; rect is in pixels relative to this strip.
    void place(QWidget* control, const QRect& rect);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reposition();

    struct Placed {
        QPointer<QWidget> control;
        QRect rect;
    };
    std::vector<Placed> placed_;
};

} // namespace ui
