#pragma once

#include "Notifier.h"

#include <functional>

class QWidget;

namespace platform {

// The standard message boxes as Qt message boxes titled "Quibex".
class QtNotifier final : public core::Notifier {
public:
    using HelpOpener = std::function<void(const std::string& helpFile, std::int32_t context)>;

    explicit QtNotifier(std::function<QWidget*()> parent = {}) : parent_(std::move(parent)) {}

    // Called when the user presses Help in an error report that names a help file.
    void setHelpOpener(HelpOpener opener) { helpOpener_ = std::move(opener); }

    void ShowWarning(const std::string& prompt) override;
    bool AskYesNo(const std::string& prompt) override;
    void ReportError(const core::Error& error) override;
    void ShowInformation(const std::string& prompt) override;

private:
    QWidget* parent() const;

    std::function<QWidget*()> parent_;
    HelpOpener helpOpener_;
};

} // namespace platform
