#include "QtNotifier.h"
#include "TaskFile.h"
#include "TaskList.h"
#include "TaskListWindow.h"

#include <QApplication>
#include <QDir>

#include <csignal>

namespace {

// The hourglass over every window while the task file is read or written.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

int main(int argc, char* argv[]) {
    // A file-size limit must fail the write, not kill the program before it can report.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quibex"));

    QWidget* mainWindow = nullptr;
    platform::QtNotifier notifier([&mainWindow] { return mainWindow; });
    core::TaskList list(notifier);
    core::TaskFile file(
        QDir(QApplication::applicationDirPath()).filePath(core::kTaskFileName).toStdString());

    ui::TaskListWindow window(list, [&] {
        BusyPointer busy;
        file.SaveTaskList(list, notifier);
    });
    mainWindow = &window;
    {
        BusyPointer busy;
        file.LoadTaskList(list, notifier);
    }
    window.show();
    return QApplication::exec();
}
