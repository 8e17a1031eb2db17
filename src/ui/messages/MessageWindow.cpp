#include "MessageWindow.h"

#include "DesignUnits.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>

#include <cstdint>

namespace ui {

namespace {

constexpr int kListMargin = 5;

// A speech bubble holding three lines of text, so that it never looks like the main window's
// clock face.
QIcon DrawIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2.5, 29, 20), 5, 5);
    QPainterPath tail;
    tail.moveTo(7, 21);
    tail.lineTo(5.5, 29.5);
    tail.lineTo(15, 21);
    tail.closeSubpath();
    bubble = bubble.united(tail);

    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 1.5));
    painter.setBrush(QColor(0xfd, 0xf6, 0xd3));
    painter.drawPath(bubble);

    painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(7, 8), QPointF(25, 8));
    painter.drawLine(QPointF(7, 12.5), QPointF(25, 12.5));
    painter.drawLine(QPointF(7, 17), QPointF(18, 17));
    painter.end();
    return QIcon(pixmap);
}

} // namespace

MessageWindow::MessageWindow() : messageList_(new QListWidget(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quibex Message Center"));
    setWindowIcon(DrawIcon());
    messageList_->setObjectName(QStringLiteral("lstMsg"));
    messageList_->setAccessibleName(QStringLiteral("Messages"));
    messageList_->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList_->setSortingEnabled(false);
    Load();
}

void MessageWindow::Load() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    move(screen ? screen->geometry().topLeft() : QPoint(0, 0));
    new DesignFrame(*this, kDesignFrameSize, DesignFrame::Sizing::Resizable);
    messageList_->move(kListMargin, kListMargin);
}

void MessageWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect client = rect();
    const std::int32_t width = client.width() - 2 * kListMargin;
    const std::int32_t height = client.height() - 2 * kListMargin;
    if (width > 0 && height > 0)
        messageList_->resize(width, height);
}

void MessageWindow::AddMessage(const QString& message) {
    if (isMinimized())
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    messageList_->addItem(message);
    const int last = messageList_->count() - 1;
    messageList_->setCurrentRow(last);
    messageList_->scrollToItem(messageList_->item(last));
    // A modal window keeps the focus: the center cannot take it then, and the line stays.
    if (QApplication::activeModalWidget())
        return;
    raise();
    activateWindow();
}

} // namespace ui
