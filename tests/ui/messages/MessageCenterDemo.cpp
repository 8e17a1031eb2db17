// Shows the message center with three lines and stays up for the given number of seconds (10
// by default), so that it can be looked at under Xvfb.
#include "DateTime.h"
#include "MessageCenter.h"
#include "MessageWindow.h"
#include "QtNotifier.h"
#include "support/FakeClock.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Text that is not a number gives 0, which ends the demo as soon as the event loop runs.
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

    testing_support::FakeClock clock(core::MakeMoment(1996, 7, 21, 21, 5, 7));
    platform::QtNotifier notifier;
    ui::MessageCenter center(clock, notifier);
    center.PostTaskMessage("Backup finished? Check the external disk.");
    // This moves the clock from 21:05:07 to 21:20:07.
    clock.Advance(std::chrono::minutes(15));
    center.PostTaskMessage("Cannot run command line: /usr/local/bin/missing --all");
    // Three more hours pass midnight to 0:20:07 on July 22, so the third message falls on another
    // day.
    clock.Advance(std::chrono::hours(3));
    center.PostTaskMessage("Weekly report is due: send it to Ana before noon, please.");

    // The wait gives the window time to be laid out before it is measured. With a run time of 1
    // second the program quits before this prints.
    QTimer::singleShot(1500, [&center] {
        if (const ui::MessageWindow* window = center.window())
            std::printf("frame %d,%d %dx%d client %dx%d list %d,%d %dx%d\n",
                        window->frameGeometry().x(), window->frameGeometry().y(),
                        window->frameGeometry().width(), window->frameGeometry().height(),
                        window->width(), window->height(), window->messageList()->x(),
                        window->messageList()->y(), window->messageList()->width(),
                        window->messageList()->height());
        // Output to a pipe or file is buffered, so without the flush it would appear only at exit.
        std::fflush(stdout);
    });
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return QApplication::exec();
}
