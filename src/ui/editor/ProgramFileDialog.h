#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace ui {

// The first of the Open-file dialog's filters: besides its patterns it shows every file that
// may be executed, since Linux programs carry no extension.
inline const QString kProgramFilesFilter = QStringLiteral("Program Files (*.com *.exe)");

// Qt's own Open-file dialog for a program, modal over the owner, opened in startFolder; the
// chosen file's full path, none when cancelled.
std::optional<QString> BrowseForProgram(QWidget* owner, const QString& startFolder);

// The folder the dialog opens in for the command line typed, by the real file system, PATH and
// home folder.
QString ProgramStartFolder(const QString& commandLine);

} // namespace ui
