// Shows the about box, or the help viewer at its contents, at topic 1001 or without its file,
// for a look under Xvfb: AboutDemo [about|contents|topic|missing].
#include "AboutBox.h"
#include "HelpViewer.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QPixmap icon(32, 32);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setBrush(QColor(0, 0, 160));
    painter.drawEllipse(2, 2, 28, 28);
    painter.setPen(Qt::white);
    painter.drawLine(16, 16, 16, 7);
    painter.drawLine(16, 16, 23, 16);
    painter.end();
    QApplication::setWindowIcon(QIcon(icon));

    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("about");
    if (what == QLatin1String("about")) {
        ui::AboutBox::Show(nullptr);
        return 0;
    }
    platform::HelpViewer help({what == QLatin1String("missing")
                                   ? QStringLiteral("/nonexistent")
                                   : QStringLiteral(QUIBEX_HELP_SOURCE)});
    help.WinHelp(nullptr, "Quibex.HLP",
                 what == QLatin1String("contents") ? core::kHelpFinder : core::kHelpContext, 1001);
    return QApplication::exec();
}
