#pragma once

#include "Preferences.h"
#include "TaskList.h"

#include <QStackedWidget>

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;

namespace ui {

class TaskListModel;

// lstvwTask: the task list in its four display styles. One list view shows the three icon and
// list styles, a tree view the details; both show the same model through one selection model,
// so the selected and current entry stay as they are when the style changes. The selection
// model and the core list's current entry and selection follow each other both ways.
class TaskListView final : public QStackedWidget {
    Q_OBJECT
public:
    static constexpr QSize kLargeIconSize{32, 32};
    static constexpr QSize kSmallIconSize{24, 24};
    // "Task Detail" is two inches wide.
    static constexpr int kDetailColumnWidth = 192;

    explicit TaskListView(core::TaskList& list, QWidget* parent = nullptr);

    void setViewType(core::ViewType viewType);
    // Scrolls the shown view so that the current entry is in sight.
    void showCurrent();
    core::ViewType viewType() const { return viewType_; }

    TaskListModel& model() const { return model_; }
    QAbstractItemView* currentView() const;
    QListView* iconView() const { return iconView_; }
    QTreeView* detailView() const { return detailView_; }
    QItemSelectionModel* selectionModel() const { return selection_; }

private:
    void ShowListState();
    void TakeViewState();

    TaskListModel& model_;
    QListView* iconView_;
    QTreeView* detailView_;
    QItemSelectionModel* selection_;
    core::ViewType viewType_ = core::ViewType::Details;
    bool syncing_ = false;
};

} // namespace ui
