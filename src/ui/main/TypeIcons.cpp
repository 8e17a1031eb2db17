#include "TypeIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>
#include <memory>

namespace ui {

namespace {

// The sixteen-colour palette the pictures keep to.
const QColor kBlack(0, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kWhite(255, 255, 255);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kMaroon(128, 0, 0);

// Each picture is drawn on a 32-unit square; small says whether it lands on 16 pixels, where
// lines need twice the width to stay one pixel wide and fine detail is left out.
using Drawing = std::function<void(QPainter&, bool small)>;

QPixmap Render(const Drawing& draw, int pixels) {
    QPixmap pixmap(pixels, pixels);
    // A new pixmap has undefined content. The fill gives the pictures their clear background and
    // is all there is to see in the blank icon.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels the factor is 0.5, so a 2-unit line comes out one pixel wide.
    painter.scale(pixels / 32.0, pixels / 32.0);
    draw(painter, pixels < 32);
    // Painting has to end before the pixmap is handed out, not when the painter goes out of scope.
    painter.end();
    return pixmap;
}

// The icon of both pictures, each drawn when a size it serves is first asked for: a start with
// an empty list shows none of them before its first paint, and a list of small icons never
// needs the large picture. A size up to 16 pixels is served by the small picture, a larger one
// by the large, as a QIcon holding both would choose.
class DrawnIconEngine final : public QIconEngine {
public:
    explicit DrawnIconEngine(Drawing draw)
        : drawn_(std::make_shared<Drawn>(Drawn{std::move(draw), {}, false, false})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        iconFor(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return iconFor(size * scale).pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return iconFor(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        iconFor(QSize(kSmall, kSmall));
        return iconFor(QSize(kLarge, kLarge)).availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DrawnIconEngine(*this); }

private:
    static constexpr int kSmall = 16;
    static constexpr int kLarge = 32;

    struct Drawn {
        Drawing draw;
        QIcon icon;
        bool smallDrawn;
        bool largeDrawn;
    };

    const QIcon& iconFor(const QSize& pixels) {
        const bool small = pixels.width() <= kSmall && pixels.height() <= kSmall;
        bool& drawn = small ? drawn_->smallDrawn : drawn_->largeDrawn;
        if (!drawn) {
            drawn_->icon.addPixmap(Render(drawn_->draw, small ? kSmall : kLarge));
            drawn = true;
        }
        return drawn_->icon;
    }

    // Shared by the copies, so that each picture is drawn once.
    std::shared_ptr<Drawn> drawn_;
};

QIcon MakeIcon(Drawing draw) {
    return QIcon(new DrawnIconEngine(std::move(draw)));
}

double Line(bool small) {
    return small ? 2.0 : 1.0;
}

// A window with a navy title bar, a white client area and a black frame; returns the client.
QRectF DrawWindow(QPainter& p, const QRectF& outer, bool small) {
    const double line = Line(small);
    const double bar = small ? 6 : 5;
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawRect(outer);
    p.setBrush(kNavy);
    p.drawRect(QRectF(outer.left(), outer.top(), outer.width(), bar));
    if (!small) {
        // The caption buttons.
        p.setBrush(kSilver);
        p.drawRect(QRectF(outer.right() - 4.5, outer.top() + 1, 3.5, 3));
        p.drawRect(QRectF(outer.right() - 8.5, outer.top() + 1, 3.5, 3));
    }
    // The frame comes last, over the edges of the fills. Its half-unit coordinates suit the large
    // picture: a 1-unit pen centred on 1.5 covers exactly the pixel from 1 to 2.
    p.setPen(QPen(kBlack, line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer);
    // For the 29 x 26 window at (1.5, 2.5) the client runs from y 7.5 to 28.5 in the large
    // picture, and from 8.5 in the small one, whose bar is a unit higher.
    return QRectF(outer.left(), outer.top() + bar, outer.width(), outer.height() - bar);
}

void DrawMessage(QPainter& p, bool small) {
    const QRectF client = DrawWindow(p, QRectF(1.5, 2.5, 29, 26), small);
    // The information sign: a blue disc with a white "i".
    const QPointF centre = client.center() + QPointF(0, 0.5);
    // The disc must fit the client: in the large picture its centre is at y 18.5, so it reaches
    // from 10 to 27.
    const double radius = small ? 8 : 8.5;
    p.setPen(small ? Qt::NoPen : QPen(kNavy, 1));
    p.setBrush(kBlue);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    const double dot = small ? 2.2 : 1.8;
    p.drawEllipse(QPointF(centre.x(), centre.y() - 4.2), dot, dot);
    const double stem = small ? 4 : 3.2;
    p.drawRect(QRectF(centre.x() - stem / 2, centre.y() - 1.2, stem, 7));
    if (!small) {
        // The serif and the foot of the "i"; the foot ends at 5.8 below the centre, level with the
        // stem (-1.2 + 7).
        p.drawRect(QRectF(centre.x() - 3, centre.y() - 1.2, 3, 1.4));
        p.drawRect(QRectF(centre.x() - 3, centre.y() + 4.4, 6, 1.4));
    }
}

void DrawProgram(QPainter& p, bool small) {
    const QRectF client = DrawWindow(p, QRectF(1.5, 2.5, 29, 26), small);
    if (!small) {
        // A menu bar under the caption.
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(client.left() + 1, client.top() + 3),
                   QPointF(client.right() - 1, client.top() + 3));
        p.setPen(QPen(kBlack, 1));
        for (double x : {4.0, 9.0, 14.0})
            p.drawLine(QPointF(x, client.top() + 1.5), QPointF(x + 3, client.top() + 1.5));
    }
    // The hourglass: two glass bulbs between a top and a bottom board, sand running down.
    const double cx = client.center().x();
    // The large picture leaves 6 units here for the menu line, 3 below the client's top, and for
    // the 2-unit top board, which is drawn upwards from this height.
    const double top = client.top() + (small ? 2 : 6);
    const double bottom = client.bottom() - (small ? 2 : 2.5);
    const double half = small ? 6.5 : 5.5;
    const double mid = (top + bottom) / 2;
    QPainterPath glass;
    glass.moveTo(cx - half, top);
    glass.lineTo(cx + half, top);
    // The right side narrows to one unit from the middle and widens again; the left side mirrors
    // it on the way back up, leaving a neck 2 units wide and ending at the starting point.
    glass.cubicTo(cx + half, mid - 3, cx + 1, mid - 1, cx + 1, mid);
    glass.cubicTo(cx + 1, mid + 1, cx + half, mid + 3, cx + half, bottom);
    glass.lineTo(cx - half, bottom);
    glass.cubicTo(cx - half, mid + 3, cx - 1, mid + 1, cx - 1, mid);
    glass.cubicTo(cx - 1, mid - 1, cx - half, mid - 3, cx - half, top);
    p.setPen(Qt::NoPen);
    // Raises teal's brightness by 1.9, from 128 to about 243, for a light glass colour.
    p.setBrush(kTeal.lighter(190));
    p.drawPath(glass);
    // Sand: a little left on top, a heap below, a thread between.
    p.save();
    // The sand shapes are as wide as the bulbs, so the clip cuts them to the curved glass.
    p.setClipPath(glass);
    p.setBrush(kYellow);
    p.drawRect(QRectF(cx - half, mid - (small ? 4 : 3.5), 2 * half, 3));
    QPainterPath heap;
    heap.moveTo(cx - half, bottom);
    heap.lineTo(cx, mid + (small ? 2 : 3));
    heap.lineTo(cx + half, bottom);
    heap.closeSubpath();
    p.drawPath(heap);
    p.setPen(QPen(kOlive, small ? 1.5 : 1));
    p.drawLine(QPointF(cx, mid - 1), QPointF(cx, bottom - 1));
    // Lifts the clip again; the boards lie outside the glass and would otherwise vanish.
    p.restore();
    p.setPen(QPen(kBlack, Line(small)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    // The boards.
    p.setPen(Qt::NoPen);
    p.setBrush(kMaroon);
    const double board = small ? 2.5 : 2;
    p.drawRect(QRectF(cx - half - 2, top - board, 2 * half + 4, board));
    p.drawRect(QRectF(cx - half - 2, bottom, 2 * half + 4, board));
}

void DrawKeyboard(QPainter& p, bool small) {
    const QRectF client = DrawWindow(p, QRectF(1.5, 2.5, 29, 26), small);
    // The word "key" written above the keyboard.
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // The pixel size is scaled with the painter: 11 units give about 5.5 real pixels in the small
    // picture, 9 give 9 in the large one.
    font.setPixelSize(small ? 11 : 9);
    p.setFont(font);
    p.setPen(kNavy);
    const double keyboardTop = client.bottom() - (small ? 9 : 10.5);
    p.drawText(QRectF(client.left(), client.top(), client.width(), keyboardTop - client.top()),
               Qt::AlignCenter, QStringLiteral("key"));
    // The keyboard: a grey case with three rows of white keys and a space bar.
    const QRectF board(client.left() + 2.5, keyboardTop, client.width() - 5,
                       client.bottom() - keyboardTop - 1.5);
    p.setPen(QPen(kBlack, Line(small) * 0.8));
    p.setBrush(kGrey);
    p.drawRoundedRect(board, 1, 1);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // The small picture has two rows of four larger keys. Their step of 5.5 less the width of 3.5
    // leaves 2 units, one whole pixel, between keys; the gaps of the large layout would be under
    // half a pixel.
    if (small) {
        for (int row = 0; row < 2; ++row)
            for (int key = 0; key < 4; ++key)
                p.drawRect(
                    QRectF(board.left() + 2 + key * 5.5, board.top() + 1.5 + row * 3, 3.5, 2));
        return;
    }
    const double keyWidth = 2.2;
    const double step = 2.9;
    for (int row = 0; row < 3; ++row) {
        // Each row starts 0.8 units further right than the one above, and the third has six keys
        // instead of seven.
        const double indent = row * 0.8;
        for (int key = 0; key < 7 - (row == 2 ? 1 : 0); ++key)
            p.drawRect(QRectF(board.left() + 1.2 + indent + key * step, board.top() + 1 + row * 2.4,
                              keyWidth, 1.6));
    }
    p.drawRect(QRectF(board.center().x() - 5, board.bottom() - 2.2, 10, 1.4));
}

void DrawClock(QPainter& p, bool small) {
    const QPointF centre(15, 16);
    const double radius = 13.5;
    p.setPen(QPen(kNavy, small ? 2.5 : 2));
    p.setBrush(kWhite);
    p.drawEllipse(centre, radius, radius);
    if (!small) {
        p.setPen(QPen(kBlack, 1.2, Qt::SolidLine, Qt::RoundCap));
        for (int hour = 0; hour < 12; ++hour) {
            // Angles run clockwise from twelve, hence sine for x and negated cosine for y, which
            // grows downwards. Hour 3 gives 90 degrees, a mark to the right of the centre. Every
            // third mark is longer: 2.7 units against 1.2.
            const double angle = hour * M_PI / 6;
            const double inner = hour % 3 == 0 ? radius - 4 : radius - 2.5;
            p.drawLine(centre + QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
                       centre + QPointF(std::sin(angle) * (radius - 1.3),
                                        -std::cos(angle) * (radius - 1.3)));
        }
    }
    // Ten past ten.
    p.setPen(QPen(kBlack, small ? 2.5 : 2, Qt::SolidLine, Qt::RoundCap));
    // The hour hand, shorter and thicker than the minute hand drawn after it.
    p.drawLine(centre, centre + QPointF(-5.5, -3.5));
    p.setPen(QPen(kBlack, small ? 2 : 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, centre + QPointF(6, -7.5));
    // The check mark, in front of the lower right of the face.
    QPainterPath check;
    check.moveTo(13, 22);
    check.lineTo(19, 28.5);
    check.lineTo(31, 13);
    // The same path is stroked twice, wide in black and then narrower in green, which leaves a
    // black border of 1.25 units on either side, or 1.5 in the small picture.
    p.setPen(QPen(kBlack, small ? 7 : 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
    p.setPen(
        QPen(small ? kLime : kGreen, small ? 4 : 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(check);
}

} // namespace

std::array<QIcon, 4> TypeIcons() {
    // The position in the array is the image index, so the order must stay. The empty drawing at 0
    // still yields two transparent pixmaps, unlike a null QIcon, which has no size.
    return {MakeIcon([](QPainter&, bool) {}), MakeIcon(DrawMessage), MakeIcon(DrawProgram),
            MakeIcon(DrawKeyboard)};
}

QIcon ProgramIcon() {
    // Rendered anew on each call, as the type icons are; nothing is cached here.
    return MakeIcon(DrawClock);
}

} // namespace ui
