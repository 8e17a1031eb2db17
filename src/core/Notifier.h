#pragma once

#include "Error.h"

#include <functional>
#include <string>

namespace core {

// The standard message boxes, all titled "Quibex". Each blocks its caller until the user
// closes the box.
class Notifier {
public:
    virtual ~Notifier() = default;

    // Exclamation icon, OK.
    virtual void ShowWarning(const std::string& prompt) = 0;
    // Question icon, Yes (the default) and No; true only for Yes.
    virtual bool AskYesNo(const std::string& prompt) = 0;
    // Critical icon, OK, the composed report and the error's help reference.
    virtual void ReportError(const Error& error) = 0;
    // Information icon, OK.
    virtual void ShowInformation(const std::string& prompt) = 0;
};

// Runs a command of the user's to its end: what it throws is reported in an error box, never
// left to the event loop that called it.
void RunReportingErrors(Notifier& notifier, const std::function<void()>& command);

} // namespace core
