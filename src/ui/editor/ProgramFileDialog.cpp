#include "ProgramFileDialog.h"

#include "CommandLine.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace ui {

namespace {

// Under the program filter, files that fail its patterns but may be executed are shown too. The
// file model keeps such files as disabled rows (name filters disable rather than hide), so the
// choice is made here: rows that pass the patterns, folders, and executables under the program
// filter; every row shown can be chosen.
class ProgramFilter final : public QSortFilterProxyModel {
public:
    explicit ProgramFilter(const QFileDialog& dialog) : dialog_(dialog) {}

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return QSortFilterProxyModel::flags(index) | Qt::ItemIsEnabled;
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        if (files->isDir(index) || (files->flags(index) & Qt::ItemIsEnabled))
            return true;
        if (dialog_.selectedNameFilter() != kProgramFilesFilter)
            return false;
        const QFileInfo info = files->fileInfo(index);
        return info.isFile() && info.isExecutable();
    }

private:
    const QFileDialog& dialog_;
};

} // namespace

std::optional<QString> BrowseForProgram(QWidget* owner, const QString& startFolder) {
    QFileDialog dialog(owner, QStringLiteral("Browse for a Program"));
    // Qt's own dialog: the proxy below works only there, and it is the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    auto* filter = new ProgramFilter(dialog);
    dialog.setProxyModel(filter);
    if (auto* files = qobject_cast<QFileSystemModel*>(filter->sourceModel()))
        files->setNameFilterDisables(true);
    const QStringList filters = {kProgramFilesFilter, QStringLiteral("Batch Files (*.bat)"),
                                 QStringLiteral("All Files (*)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    // After the dialog has handed the new patterns to its file model.
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter, [filter] {
        QTimer::singleShot(0, filter, [filter] { filter->invalidate(); });
    });
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

QString ProgramStartFolder(const QString& commandLine) {
    const core::FolderProbe probe{
        [](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isDir(); },
        [](const std::string& path) {
            const QFileInfo info(QString::fromStdString(path));
            return info.isFile() && info.isExecutable();
        }};
    const std::string folder =
        core::ProgramStartFolder(commandLine.toStdString(), core::ProgramSearchPath(),
                                 QDir::homePath().toStdString(), probe);
    return QString::fromStdString(folder);
}

} // namespace ui
