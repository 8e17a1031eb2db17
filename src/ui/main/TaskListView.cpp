#include "TaskListView.h"

#include "TaskIconView.h"
#include "TaskListModel.h"

#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <vector>

namespace ui {

namespace {

// Every item takes one cell of the grid, so that a layout of 32,767 entries never measures
// a text; names longer than the cell are elided.
constexpr QSize kLargeIconGrid{80, 64};
constexpr QSize kSmallIconGrid{150, 28};

// Reports the same size for every item without looking at it. The size must match the view's grid,
// so setViewType sets both together; until an icon style is first chosen the cell is an invalid
// size, while the list view stays hidden.
class GridCellDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setCell(QSize cell) { cell_ = cell; }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return cell_; }

private:
    QSize cell_;
};

// The details style's captions. Qt measures a caption in bold, for a section it would draw so
// (a highlighted one), and again each time the header's size is asked for anew; these are never
// drawn bold and change only with the font or the style, so each is measured once, as drawn:
// the start needs no font for them of their own.
class TaskHeaderView final : public QHeaderView {
public:
    explicit TaskHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        // What a tree view's own header starts with.
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QSize sectionSizeFromContents(int section) const override {
        ensurePolished();
        // The parent may ask for the sizes in its own font change, before the header hears of
        // its own: the sizes go with the font and the style they were measured in.
        if (font() != measuredFont_ || style() != measuredStyle_) {
            measured_.clear();
            measuredFont_ = font();
            measuredStyle_ = style();
        }
        const auto at = static_cast<std::size_t>(section);
        if (at < measured_.size() && measured_[at].isValid())
            return measured_[at];
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.section = section;
        option.fontMetrics = fontMetrics();
        option.text = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        if (isSortIndicatorShown())
            option.sortIndicator = QStyleOptionHeader::SortDown;
        const QSize size =
            style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
        if (at >= measured_.size())
            measured_.resize(at + 1);
        measured_[at] = size;
        return size;
    }
private:
    mutable std::vector<QSize> measured_;
    mutable QFont measuredFont_;
    mutable const QStyle* measuredStyle_ = nullptr;
};

// The details style. While another style is shown it sends no focus or selection events: the
// views share one selection, and a reader hears only the one on screen. Hidden, it has no rows
// to repaint either.
class TaskDetailView final : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        if (isVisible())
            QTreeView::currentChanged(current, previous);
        else
            QAbstractItemView::currentChanged(current, previous);
    }

    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override {
        if (isVisible())
            QTreeView::selectionChanged(selected, deselected);
        else
            QAbstractItemView::selectionChanged(selected, deselected);
    }
};

} // namespace

TaskListView::TaskListView(core::TaskList& list, QWidget* parent)
    : QStackedWidget(parent), model_(*new TaskListModel(list, this)),
      iconView_(new TaskIconView(this)), detailView_(new TaskDetailView(this)),
      selection_(new QItemSelectionModel(&model_, this)) {
    TaskListModel& model = model_;
    iconView_->setModel(&model);
    iconView_->setSelectionModel(selection_);
    iconView_->setModelColumn(TaskListModel::Name);
    iconView_->setItemDelegate(new GridCellDelegate(iconView_));
    iconView_->setMovement(QListView::Static);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setTextElideMode(Qt::ElideRight);

    detailView_->setHeader(new TaskHeaderView(detailView_));
    detailView_->setModel(&model);
    detailView_->setSelectionModel(selection_);
    detailView_->setRootIsDecorated(false);
    detailView_->setItemsExpandable(false);
    detailView_->setUniformRowHeights(true);
    detailView_->setAllColumnsShowFocus(true);
    detailView_->setIconSize(kSmallIconSize);
    detailView_->setTextElideMode(Qt::ElideRight);
    detailView_->header()->setSectionsMovable(false);
    detailView_->header()->setStretchLastSection(false);
    detailView_->setColumnWidth(TaskListModel::Detail, kDetailColumnWidth);

    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(iconView_),
                                    static_cast<QAbstractItemView*>(detailView_)}) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }

    addWidget(iconView_);
    addWidget(detailView_);
    setViewType(core::ViewType::Details);

    connect(&model, &TaskListModel::currentEntryChanged, this, &TaskListView::ShowListState);
    // The selection model moves its own current index away from removed rows; the list's
    // choice counts.
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &TaskListView::ShowListState);
    connect(selection_, &QItemSelectionModel::currentChanged, this, &TaskListView::TakeViewState);
    connect(selection_, &QItemSelectionModel::selectionChanged, this, &TaskListView::TakeViewState);
}

QAbstractItemView* TaskListView::currentView() const {
    return viewType_ == core::ViewType::Details ? static_cast<QAbstractItemView*>(detailView_)
                                                : iconView_;
}

void TaskListView::setViewType(core::ViewType viewType) {
    // Read before viewType_ changes, since currentView depends on it and would otherwise name the
    // new view.
    const bool hadFocus = currentView()->hasFocus();
    viewType_ = viewType;
    // The cast holds because the constructor gives this view a GridCellDelegate; another kind of
    // delegate there would break it.
    auto* cells = static_cast<GridCellDelegate*>(iconView_->itemDelegate());
    switch (viewType) {
    case core::ViewType::LargeIcons:
        iconView_->setViewMode(QListView::IconMode);
        // Icon mode lets items be dragged about by default; Static keeps them in their cells.
        iconView_->setMovement(QListView::Static);
        iconView_->setFlow(QListView::LeftToRight);
        iconView_->setWrapping(true);
        iconView_->setWordWrap(true);
        iconView_->setIconSize(kLargeIconSize);
        iconView_->setGridSize(kLargeIconGrid);
        cells->setCell(kLargeIconGrid);
        break;
    case core::ViewType::SmallIcons:
    case core::ViewType::List:
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setMovement(QListView::Static);
        // List fills a column downwards before it starts the next one, SmallIcons fills a row to
        // the right; the rest of the set-up is shared.
        iconView_->setFlow(viewType == core::ViewType::List ? QListView::TopToBottom
                                                            : QListView::LeftToRight);
        iconView_->setWrapping(true);
        iconView_->setWordWrap(false);
        iconView_->setIconSize(kSmallIconSize);
        iconView_->setGridSize(kSmallIconGrid);
        cells->setCell(kSmallIconGrid);
        break;
    case core::ViewType::Details:
        // The tree's look is fixed in the constructor.
        break;
    }
    QAbstractItemView* shown = currentView();
    setCurrentWidget(shown);
    // Keeps the keyboard with the list when the focused view goes behind the other.
    if (hadFocus)
        shown->setFocus();
    // Lay out now, so that the scroll position is that of the new style, not of the old one.
    shown->doItemsLayout();
    // Back to the start first, so that with no current entry the new style opens at its top;
    // otherwise showCurrent scrolls on from there.
    shown->horizontalScrollBar()->setValue(0);
    shown->verticalScrollBar()->setValue(0);
    showCurrent();
}

void TaskListView::showCurrent() {
    if (selection_->currentIndex().isValid())
        currentView()->scrollTo(selection_->currentIndex());
}

void TaskListView::ShowListState() {
    if (syncing_)
        return;
    syncing_ = true;
    const core::TaskList& list = model_.list();
    // NoUpdate moves the current index and leaves the selection alone, because the list keeps the
    // two apart. With entry 4 current and entry 1 selected, this step moves only the current index
    // to row 4, and the select call below then leaves row 1 as the only selected row.
    if (const auto current = list.currentIndex())
        selection_->setCurrentIndex(model_.index(int(*current), 0), QItemSelectionModel::NoUpdate);
    else
        selection_->clearCurrentIndex();
    if (const auto selected = list.FirstSelectedEntry())
        selection_->select(model_.index(int(*selected), 0),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection_->clearSelection();
    syncing_ = false;
}

void TaskListView::TakeViewState() {
    // While the model is changing, the selection model moves by itself as rows come and go;
    // copying that would overwrite the list's own choice.
    if (syncing_ || model_.isChanging())
        return;
    syncing_ = true;
    core::TaskList& list = model_.list();
    const QModelIndex current = selection_->currentIndex();
    const QModelIndexList rows = selection_->selectedRows();
    // selectedRows promises no order, so the lowest row is searched for: rows 5 and 2 give 2. With
    // nothing selected it stays empty, and SetSelected then clears the list's selection.
    std::optional<std::size_t> selected;
    for (const QModelIndex& row : rows)
        if (!selected || std::size_t(row.row()) < *selected)
            selected = std::size_t(row.row());
    // Both values were read from the selection model before this first call into the list. If the
    // list answers with a notice, syncing_ stops ShowListState from putting the old selection back
    // before SetSelected has run.
    if (current.isValid())
        list.SetCurrent(std::size_t(current.row()));
    else
        list.SetCurrent(std::nullopt);
    list.SetSelected(selected);
    syncing_ = false;
}

} // namespace ui
