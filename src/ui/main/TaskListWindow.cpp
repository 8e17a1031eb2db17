/*
 * Shows the task list as a plain table over a model the window holds itself, with one whole row
 * selectable at a time, and tells its creator through a callback when it is closed.
 */
#include "TaskListWindow.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

TaskListWindow::TaskListWindow(core::TaskList& list, std::function<void()> onClose)
    : model_(list, this), view_(new QTableView(this)), onClose_(std::move(onClose)) {
    setWindowTitle(QStringLiteral("Quibex Task Scheduler 1.0"));
    view_->setModel(&model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();
    view_->setColumnWidth(TaskListModel::Detail, 192);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    resize(458, 320);
}

void TaskListWindow::closeEvent(QCloseEvent* event) {
    // The callback may be empty; calling an empty std::function would throw.
    if (onClose_)
        onClose_();
    event->accept();
}

} // namespace ui
