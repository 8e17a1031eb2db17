#pragma once

#include <QAccessible>
#include <QListView>

#include <vector>

namespace ui {

// The list view of the icon and list styles. Over a model of many columns it shows one, and a
// reader gets one item per entry from it: named by the shown column, described by the other
// columns under their headers (Qt's own interface offers a cell for every column, each named
// by its text). While another style is shown it sends no focus or selection events.
class TaskIconView final : public QListView {
public:
    explicit TaskIconView(QWidget* parent = nullptr);
    ~TaskIconView() override;

    // The accessible item of a row, made when first asked for; none for a row out of range.
    QAccessibleInterface* accessibleItem(int row) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    // Items stand for rows: when rows come or go, the items made so far are forgotten.
    void ForgetItems();

    mutable std::vector<QAccessible::Id> items_;
};

} // namespace ui
