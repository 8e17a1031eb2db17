#pragma once

#include <QWidget>

class QListWidget;

namespace ui {

// The message center (frmMessage), a modeless window that keeps the time-stamped lines of
// message tasks for as long as it exists. Creating it runs its load step; the user's close
// destroys it with its lines.
class MessageWindow final : public QWidget {
    Q_OBJECT
public:
    // The outer frame at design time: 6015 x 2655 twips.
    static constexpr QSize kDesignFrameSize{401, 177};

    MessageWindow();

    // Appends the finished line, selects it and brings the window forward.
    void AddMessage(const QString& message);

    QListWidget* messageList() const { return messageList_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();

    QListWidget* messageList_;
};

} // namespace ui
