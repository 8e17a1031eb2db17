#pragma once

#include "Clock.h"
#include "MessageSink.h"
#include "Notifier.h"

#include <QPointer>

namespace ui {

class MessageWindow;

// PostTaskMessage: stamps each text with the present moment and shows it in the message center,
// opening the window when it is not on screen.
class MessageCenter final : public core::MessageSink {
public:
    MessageCenter(const core::Clock& clock, core::Notifier& notifier);
    // The message center closes when the program ends.
    ~MessageCenter() override;
    MessageCenter(const MessageCenter&) = delete;
    MessageCenter& operator=(const MessageCenter&) = delete;

    void PostTaskMessage(const std::string& text) override;

    // The message center while it is on screen; none before the first line and once the user
    // has closed it.
    MessageWindow* window() const;

private:
    const core::Clock& clock_;
    core::Notifier& notifier_;
    QPointer<MessageWindow> window_;
};

} // namespace ui
