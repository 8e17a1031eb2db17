#pragma once

#include <QPointer>
#include <QRect>
#include <QTabWidget>

#include <vector>

namespace ui {

// A tab strip whose pages place their controls relative to the whole strip, tabs included, as
// the form's design measured them; the pages themselves start below the tabs.
class StripTabWidget final : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    // control must be a child of one of the pages; pixels are relative to this strip, tabs
    // included.
    void PlaceOnStrip(QWidget* control, const QRect& pixels);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Reposition();

    struct Placed {
        QPointer<QWidget> control;
        QRect rect;
    };
    std::vector<Placed> placed_;
};

} // namespace ui
