#include "TaskIconView.h"

#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>

namespace ui {

namespace {

QString CellText(const QModelIndex& index) {
    const QVariant spoken = index.data(Qt::AccessibleTextRole);
    return spoken.isValid() ? spoken.toString() : index.data(Qt::DisplayRole).toString();
}

// One entry of the list: a row of the model, not an object of its own.
class EntryAccessible final : public QAccessibleInterface {
public:
    EntryAccessible(TaskIconView& view, int row) : view_(&view), row_(row) {}

    TaskIconView* view() const { return view_; }
    int row() const { return row_; }

    bool isValid() const override {
        return view_ && view_->model() && row_ < view_->model()->rowCount(view_->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text kind) const override {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return CellText(index());
        if (kind == QAccessible::Description)
            return Description();
        return {};
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect shown = view_->visualRect(index());
        return {view_->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        const QModelIndex entry = index();
        if (!view_->isVisible() || !view_->viewport()->rect().intersects(view_->visualRect(entry)))
            state.invisible = true;
        if (const QItemSelectionModel* selection = view_->selectionModel()) {
            state.selected = selection->isSelected(entry);
            state.focused = view_->hasFocus() && selection->currentIndex().row() == row_;
        }
        return state;
    }

private:
    QModelIndex index() const { return view_->model()->index(row_, view_->modelColumn()); }

    // The row's other columns under their headers, then what the row itself says of the entry.
    QString Description() const {
        const QAbstractItemModel& model = *view_->model();
        QStringList parts;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (column == view_->modelColumn())
                continue;
            const QString text = CellText(model.index(row_, column));
            if (!text.isEmpty())
                parts << model.headerData(column, Qt::Horizontal).toString() +
                             QStringLiteral(": ") + text;
        }
        QString description = parts.join(QStringLiteral(", "));
        const QString about = index().data(Qt::AccessibleDescriptionRole).toString();
        if (!about.isEmpty())
            description += (description.isEmpty() ? QString() : QStringLiteral(". ")) + about;
        return description;
    }

    QPointer<TaskIconView> view_;
    int row_;
};

class EntryListAccessible final : public QAccessibleWidget {
public:
    explicit EntryListAccessible(TaskIconView& view)
        : QAccessibleWidget(&view, QAccessible::List) {}

    int childCount() const override {
        const TaskIconView& shown = view();
        return shown.model() ? shown.model()->rowCount(shown.rootIndex()) : 0;
    }
    QAccessibleInterface* child(int index) const override { return view().accessibleItem(index); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* entry = dynamic_cast<const EntryAccessible*>(child);
        return entry && entry->view() == &view() && entry->isValid() ? entry->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const TaskIconView& shown = view();
        const QModelIndex index = shown.indexAt(shown.viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? shown.accessibleItem(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const TaskIconView& shown = view();
        if (!shown.hasFocus() || !shown.currentIndex().isValid())
            return nullptr;
        return shown.accessibleItem(shown.currentIndex().row());
    }

private:
    TaskIconView& view() const { return *static_cast<TaskIconView*>(widget()); }
};

QAccessibleInterface* MakeAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String("QListView"))
        return nullptr;
    auto* view = dynamic_cast<TaskIconView*>(object);
    return view ? new EntryListAccessible(*view) : nullptr;
}

} // namespace

TaskIconView::TaskIconView(QWidget* parent) : QListView(parent) {
    static const bool installed = (QAccessible::installFactory(&MakeAccessible), true);
    (void)installed;
}

TaskIconView::~TaskIconView() {
    ForgetItems();
}

QAccessibleInterface* TaskIconView::accessibleItem(int row) const {
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return nullptr;
    if (items_.size() <= std::size_t(row))
        items_.resize(std::size_t(row) + 1, 0);
    QAccessible::Id& id = items_[std::size_t(row)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new EntryAccessible(*const_cast<TaskIconView*>(this), row));
    return QAccessible::accessibleInterface(id);
}

void TaskIconView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Not the list view's own: that one speaks also while hidden or without the focus.
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && current.isValid() && isVisible() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void TaskIconView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    if (isVisible())
        QListView::selectionChanged(selected, deselected);
    else
        QAbstractItemView::selectionChanged(selected, deselected);
}

void TaskIconView::rowsInserted(const QModelIndex& parent, int start, int end) {
    ForgetItems();
    QListView::rowsInserted(parent, start, end);
}

void TaskIconView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    ForgetItems();
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void TaskIconView::reset() {
    ForgetItems();
    QListView::reset();
}

void TaskIconView::ForgetItems() {
    for (const QAccessible::Id id : items_)
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    items_.clear();
}

} // namespace ui
