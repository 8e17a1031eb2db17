#pragma once

#include "Notifier.h"

#include <functional>
#include <vector>

class QMessageBox;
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

    // The program is told to end (a termination signal): every open box closes unanswered, and
    // from now on a box only writes what it says to stderr, so that nothing waits for a person
    // who is gone and no report is lost silently. A question counts as answered No.
    void EndBoxes();

private:
    QWidget* parent() const;
    int Run(QMessageBox& box);
    static void Tell(const QMessageBox& box);

    bool ending_ = false;
    std::vector<QMessageBox*> open_;
    std::function<QWidget*()> parent_;
    HelpOpener helpOpener_;
};

} // namespace platform
