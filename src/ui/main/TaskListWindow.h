#pragma once

#include "TaskListModel.h"

#include <QWidget>
#include <functional>

class QTableView;

namespace ui {

// A first, plain window over the task list: the eight columns in list order.
class TaskListWindow final : public QWidget {
    Q_OBJECT
public:
    TaskListWindow(core::TaskList& list, std::function<void()> onClose);

    QTableView* view() const { return view_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TaskListModel model_;
    QTableView* view_;
    std::function<void()> onClose_;
};

} // namespace ui
