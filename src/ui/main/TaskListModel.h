#pragma once

#include "TaskList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <array>

namespace ui {

// The task list as a Qt table model. It reads the core list directly and holds no copy of
// the texts; the list tells it about every change.
class TaskListModel final : public QAbstractTableModel, private core::TaskListObserver {
    Q_OBJECT
public:
    enum Column { Name, Schedule, RunDay, RunTime, Type, Detail, LastRun, Status, ColumnCount };

    explicit TaskListModel(core::TaskList& list, QObject* parent = nullptr);
    ~TaskListModel() override;

    // Icons by image index 1 to 3 (0 shows none).
    void setIcons(std::array<QIcon, 4> icons);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    core::TaskList& list() { return list_; }

signals:
    // The list's current entry moved (an add, insert or delete chose another).
    void currentEntryChanged();

private:
    void aboutToInsert(std::size_t index) override;
    void inserted(std::size_t index) override;
    void aboutToRemove(std::size_t index) override;
    void removed(std::size_t index) override;
    void changed(std::size_t index) override;
    void currentChanged() override;

    core::TaskList& list_;
    std::array<QIcon, 4> icons_;
};

} // namespace ui
