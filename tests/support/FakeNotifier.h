/*
 * Stands in for the user's message boxes: a test queues answers, runs the code, then reads what
 * was shown, in order.
 */
#pragma once

#include "Notifier.h"

#include <deque>
#include <string>
#include <vector>

namespace testing_support {

// Records every box; AskYesNo answers from a queue (Yes when it runs dry).
class FakeNotifier final : public core::Notifier {
public:
    struct Box {
        enum Kind { Warning, Question, Error, Information } kind;
        std::string text;
        // Only ReportError fills this; the other boxes leave it at the default.
        core::Error error{0, "", ""};
    };

    void ShowWarning(const std::string& prompt) override { boxes.push_back({Box::Warning, prompt}); }
    bool AskYesNo(const std::string& prompt) override {
        boxes.push_back({Box::Question, prompt});
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void ReportError(const core::Error& error) override {
        // Keeps the composed report as text and the error itself, so a test can check either.
        boxes.push_back({Box::Error, core::ComposeErrorReport(error), error});
    }
    void ShowInformation(const std::string& prompt) override {
        boxes.push_back({Box::Information, prompt});
    }

    std::vector<Box> boxes;
    // Taken from the front: {false, true} answers No, then Yes, then Yes to each later question.
    std::deque<bool> answers;
};

} // namespace testing_support
