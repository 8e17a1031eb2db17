#include "MessageCenter.h"

#include "BenchCpuLog.h"
#include "DateTime.h"
#include "Error.h"
#include "MessageWindow.h"

#include <QApplication>

namespace ui {

MessageCenter::MessageCenter(const core::Clock& clock, core::Notifier& notifier)
    : clock_(clock), notifier_(notifier) {}

MessageCenter::~MessageCenter() {
    delete window_;
}

MessageWindow* MessageCenter::window() const {
    return window_ && window_->isVisible() ? window_.data() : nullptr;
}

void MessageCenter::PostTaskMessage(const std::string& text) {
    std::string line;
    try {
        line = "[" + core::FormatMessageStamp(clock_.Now()) + "] " + text;
        if (!window()) {
            // Qt would show the window, but behind a modal one the user could not reach it.
            if (QApplication::activeModalWidget())
                throw core::Error(
                    core::kModalWindowOpen, core::kErrorSource,
                    "The message center cannot be shown while a modal window is open");
            // Only the user's close hides the window, and that close is destroying it.
            delete window_;
            window_ = new MessageWindow();
            window_->show();
        }
        window_->AddMessage(QString::fromStdString(line));
        NoteMessageLine();
    } catch (const core::Error& error) {
        if (error.number == core::kModalWindowOpen)
            notifier_.ShowInformation(line);
        else
            notifier_.ReportError(error);
    }
}

} // namespace ui
