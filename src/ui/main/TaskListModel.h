#pragma once

#include "TaskList.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <cstddef>
#include <functional>

namespace ui {

// The task list as a Qt table model. It reads the core list directly and holds no copy of
// the texts; the list tells it about every change.
class TaskListModel final : public QAbstractTableModel, private core::TaskListObserver {
    Q_OBJECT
public:
    // The columns are the entry's fields, by the core's field numbers.
    enum Column {
        Name = core::kNameField,
        Schedule = core::kScheduleField,
        RunDay = core::kRunDayField,
        RunTime = core::kRunTimeField,
        Type = core::kTypeField,
        Detail = core::kDetailField,
        LastRun = core::kLastRunField,
        Status = core::kStatusField,
        ColumnCount = core::kFieldCount
    };

    explicit TaskListModel(core::TaskList& list, QObject* parent = nullptr);
    ~TaskListModel() override;

    // Icons by image index; index 0 is shown for an entry without a type icon.
    void setIcons(std::array<QIcon, 4> icons);

    // The tooltip and accessible description of the entry at a row, composed when asked for;
    // without it a cell's tooltip is its text.
    void setToolTip(std::function<QString(std::size_t row)> toolTip) {
        toolTip_ = std::move(toolTip);
    }

    // Many inserts in a row (the task file) reach the views as one reset at the end.
    void beginBulkInsert();
    void endBulkInsert();

    // True between a change's announcement and its end: views and selection models move their
    // own state around then, which must not be taken for the user's doing.
    bool isChanging() const { return changing_ > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    core::TaskList& list() { return list_; }
    const core::TaskList& list() const { return list_; }

signals:
    // The list's current entry or selection moved (an add, insert or delete chose another).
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
    std::function<QString(std::size_t row)> toolTip_;
    int changing_ = 0;
    bool bulk_ = false;
};

} // namespace ui
