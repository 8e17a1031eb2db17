/*
 * Runs a command and hands its exception to the notifier, first wrapping a standard one in an
 * Error.
 */
#include "Notifier.h"

namespace core {

void RunReportingErrors(Notifier& notifier, const std::function<void()>& command) {
    try {
        command();
    } catch (const Error& error) {
        notifier.ReportError(error);
    } catch (const std::exception& error) {
        notifier.ReportError(Error(kInvalidCall, kErrorSource, error.what()));
    }
}

} // namespace core
