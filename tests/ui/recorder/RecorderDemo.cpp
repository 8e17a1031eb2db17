// Shows the key macro recorder over a plain owner window for a look under Xvfb, and prints what
// it returns: RecorderDemo.
#include "HelpViewer.h"
#include "KeyRecorderWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    platform::HelpViewer help({QStringLiteral(QUIBEX_HELP_SOURCE)});
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Task Schedule"));
    owner.setGeometry(130, 118, 345, 359);
    owner.show();
    ui::KeyRecorderWindow recorder(help);
    QTimer::singleShot(0, &owner, [&] {
        const std::optional<QString> keys = recorder.Record(&owner);
        std::printf("%s\n", keys ? qPrintable(QStringLiteral("keys: ") + *keys) : "no keys");
        QApplication::quit();
    });
    return QApplication::exec();
}
