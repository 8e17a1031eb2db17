/*
 * Processes waiting Qt events unless the last round ended less than kInterval_ms ago; the first
 * call always does.
 */
#include "QtEventPump.h"

#include <QCoreApplication>

namespace app {

void QtEventPump::HandlePendingEvents() {
    if (sinceLast_.isValid() && sinceLast_.elapsed() < kInterval_ms)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceLast_.start();
}

} // namespace app
