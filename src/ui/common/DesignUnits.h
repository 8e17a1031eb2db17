#pragma once

#include <QFont>
#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

namespace ui {

// The windows were designed in twips (15 to a pixel at 96 dpi) and in "MS Sans Serif"; these
// turn the design's measures into this system's.

// To the nearest pixel, a half rounding up.
constexpr int Pixels(int twips) {
    return (2 * twips + 15) / 30;
}

constexpr QRect PixelRect(int leftTwips, int topTwips, int widthTwips, int heightTwips) {
    return QRect(Pixels(leftTwips), Pixels(topTwips), Pixels(widthTwips), Pixels(heightTwips));
}

constexpr QSize PixelSize(int widthTwips, int heightTwips) {
    return QSize(Pixels(widthTwips), Pixels(heightTwips));
}

enum class FontWeight { Normal, Bold };

// The design's sans face at its point size: the system's sans face, narrowed, since the
// design's captions were measured in a narrower face than the common sans faces of today.
QFont DesignFont(qreal points, FontWeight weight = FontWeight::Normal);

// The frame's top-left corner that centres a window of this outer size in the area.
QPoint CentredFrame(const QRect& area, QSize outer);

// Keeps a top-level window's outer frame at its design size, but never so small that a control is
// cut off: the client area holds the lowest control and kBottomMargin below it, and the frame
// grows by what that needs. Qt sizes the client area, and the frame's margins are known only once
// the window manager has framed the window: until then the client gets the whole size, and at
// the first show, move or resize with margins it shrinks by them. Fixed windows stay fixed at
// the fitted size. A resizable window's controls follow its size, so none is lower than the
// client at any size; it keeps its design size.
class DesignFrame final : public QObject {
public:
    enum class Sizing { Resizable, Fixed };

    // fitted runs once the frame has its design size.
    DesignFrame(QWidget& window, QSize outer, Sizing sizing, std::function<void()> fitted = {});

    static constexpr int kBottomMargin = 8;

    // The outer size the frame fits: the design size, grown once fitted if a control needs it.
    QSize outer() const { return outer_; }
    bool fitted() const { return fitted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fit();
    void Apply(QSize client);
    // The bottom of the lowest visible control, in the client's coordinates; 0 without any.
    int LowestControlBottom() const;

    QWidget& window_;
    QSize outer_;
    Sizing sizing_;
    std::function<void()> onFitted_;
    bool fitted_ = false;
};

} // namespace ui
