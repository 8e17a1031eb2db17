#include "MessageWindow.h"

#include "DesignUnits.h"
#include "DisplayText.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScreen>

#include <cstdint>
#include <vector>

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

// The lines, in the order posted; a line is shown cut to the display length.
class MessageLines final : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const QString& line = lines_[std::size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return DisplayText(line);
        if (role == MessageWindow::kWholeLineRole)
            return line;
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    void Append(const QString& line) {
        const int row = int(lines_.size());
        beginInsertRows({}, row, row);
        lines_.push_back(line);
        endInsertRows();
    }

private:
    std::vector<QString> lines_;
};

// A single-selection list whose lines all have the height of the first, so a new line never
// makes it measure the others. Ctrl+C copies the selected line whole.
class MessageListView final : public QListView {
public:
    using QListView::QListView;

    // Makes the line current and selected without asking for its place: that would lay out
    // every line, once for each new one. The place is asked for once the turn's lines are in.
    void SelectWithoutPlacing(const QModelIndex& index) {
        placing_ = false;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        placing_ = true;
        viewport()->update();
    }

    // Tells a reader which line is current: the selection above is made without the view's
    // own events, and the list taking the focus names only the list.
    void AnnounceCurrent() {
        const QModelIndex current = currentIndex();
        if (!QAccessible::isActive() || !current.isValid() || !hasFocus())
            return;
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }

protected:
    // After the event that names the list, which comes once the focus has moved.
    void focusInEvent(QFocusEvent* event) override {
        QListView::focusInEvent(event);
        QMetaObject::invokeMethod(this, &MessageListView::AnnounceCurrent, Qt::QueuedConnection);
    }

    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (placing_)
            QListView::currentChanged(current, previous);
    }

    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override {
        if (placing_)
            QListView::selectionChanged(selected, deselected);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event != QKeySequence::Copy)
            return QListView::keyPressEvent(event);
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            QGuiApplication::clipboard()->setText(
                selected.front().data(MessageWindow::kWholeLineRole).toString());
        event->accept();
    }

private:
    bool placing_ = true;
};

MessageWindow::MessageWindow()
    : lines_(new MessageLines(this)), messageList_(new MessageListView(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quibex Message Center"));
    setWindowIcon(DrawIcon());
    messageList_->setObjectName(QStringLiteral("lstMsg"));
    messageList_->setAccessibleName(QStringLiteral("Messages"));
    messageList_->setSelectionMode(QAbstractItemView::SingleSelection);
    messageList_->setUniformItemSizes(true);
    messageList_->setModel(lines_);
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

QListView* MessageWindow::messageList() const {
    return messageList_;
}

void MessageWindow::AddMessage(const QString& message) {
    if (isMinimized())
        setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    lines_->Append(message);
    messageList_->SelectWithoutPlacing(lines_->index(lines_->rowCount() - 1));
    if (showNewestPending_)
        return;
    showNewestPending_ = true;
    QMetaObject::invokeMethod(this, &MessageWindow::ShowNewest, Qt::QueuedConnection);
}

void MessageWindow::ShowNewest() {
    showNewestPending_ = false;
    messageList_->scrollTo(lines_->index(lines_->rowCount() - 1));
    // With the center already in front, nothing else says that a line came.
    messageList_->AnnounceCurrent();
    // A modal window keeps the focus: the center cannot take it then, and the line stays.
    if (QApplication::activeModalWidget())
        return;
    raise();
    activateWindow();
}

} // namespace ui
