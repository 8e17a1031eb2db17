#include "TaskListModel.h"

#include "DisplayText.h"

namespace ui {

namespace {
// Indexed by Column, so the order must be that of the core's field numbers.
const char* const kHeaders[TaskListModel::ColumnCount] = {
    "Task", "Schedule", "Run Day", "Run Time", "Type", "Task Detail", "Last Run", "Run Status",
};
}

TaskListModel::TaskListModel(core::TaskList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
    list_.setObserver(this);
}

// The list refers to this observer, so the link is cut before the model goes.
TaskListModel::~TaskListModel() {
    list_.setObserver(nullptr);
}

void TaskListModel::setIcons(std::array<QIcon, 4> icons) {
    icons_ = std::move(icons);
    // With no rows the last index would be row -1, which is not a valid range to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::DecorationRole});
}

void TaskListModel::beginBulkInsert() {
    if (bulk_)
        return;
    bulk_ = true;
    ++changing_;
    beginResetModel();
}

void TaskListModel::endBulkInsert() {
    if (!bulk_)
        return;
    bulk_ = false;
    // Views and the selection model drop their state during the reset, so changing_ comes down
    // only afterwards. The signal then lets the view take up the list's own current entry and
    // selection.
    endResetModel();
    --changing_;
    emit currentEntryChanged();
}

// A valid parent is a cell, and cells of a table have no children.
int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(list_.size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<std::size_t>(index.row());
    if ((role == Qt::ToolTipRole || role == Qt::AccessibleDescriptionRole) && toolTip_)
        return toolTip_(row);
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const std::string_view text = core::FieldAt(list_.at(row), index.column());
        return index.column() == Detail ? ShownDetail(text) : DisplayText(text);
    }
    if (role == Qt::AccessibleTextRole && index.column() == Detail)
        return SpokenDetail(core::FieldAt(list_.at(row), index.column()));
    if (role == Qt::DecorationRole && index.column() == Name) {
        const int icon = list_.iconAt(row);
        if (icon >= 0 && icon < int(icons_.size()) && !icons_[icon].isNull())
            return icons_[icon];
    }
    return {};
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < ColumnCount)
        return QString::fromLatin1(kHeaders[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TaskListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void TaskListModel::aboutToInsert(std::size_t index) {
    if (bulk_)
        return;
    ++changing_;
    beginInsertRows({}, int(index), int(index));
}

void TaskListModel::inserted(std::size_t) {
    if (bulk_)
        return;
    // The end call comes before the count drops, because views and selection react inside it;
    // removed keeps the same order.
    endInsertRows();
    --changing_;
}

void TaskListModel::aboutToRemove(std::size_t index) {
    if (bulk_)
        return;
    ++changing_;
    beginRemoveRows({}, int(index), int(index));
}

void TaskListModel::removed(std::size_t) {
    if (bulk_)
        return;
    endRemoveRows();
    --changing_;
}

void TaskListModel::changed(std::size_t index) {
    if (bulk_)
        return;
    emit dataChanged(this->index(int(index), 0), this->index(int(index), ColumnCount - 1));
}

// Held back during a bulk insert; endBulkInsert emits the signal once at the end.
void TaskListModel::currentChanged() {
    if (!bulk_)
        emit currentEntryChanged();
}

} // namespace ui
