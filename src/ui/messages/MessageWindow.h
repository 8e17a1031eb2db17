#pragma once

#include <QWidget>

class QListView;

namespace ui {

class MessageLines;
class MessageListView;

// The message center (frmMessage), a modeless window that keeps the time-stamped lines of
// message tasks for as long as it exists. Creating it runs its load step; the user's close
// destroys it with its lines.
class MessageWindow final : public QWidget {
    Q_OBJECT
public:
    // The outer frame at design time: 6015 x 2655 twips.
    static constexpr QSize kDesignFrameSize{401, 177};
    // The role of a line's whole text; its display text is cut to the display length.
    static constexpr int kWholeLineRole = Qt::UserRole;

    MessageWindow();

    // Appends the finished line, selects it and brings the window forward. The list scrolls to
    // the newest line and the window is raised once per turn of the event loop, however many
    // lines arrive in it: a catch-up of thousands of lines costs the same for each line.
    void AddMessage(const QString& message);

    QListView* messageList() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();
    void ShowNewest();

    MessageLines* lines_;
    MessageListView* messageList_;
    bool showNewestPending_ = false;
};

} // namespace ui
