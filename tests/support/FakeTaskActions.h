#pragma once

#include "Scheduler.h"
#include "TaskActions.h"

#include <map>
#include <string>
#include <vector>

namespace testing_support {

// Records each action as "start ...", "activate ..." or "keys ..."; an argument named in
// failures throws that error number instead of succeeding.
struct FakeTaskActions final : core::TaskActions {
    void StartCommandLine(const std::string& commandLine) override {
        calls.push_back("start " + commandLine);
        Fail(commandLine);
    }
    void ActivateWindow(const std::string& title) override {
        calls.push_back("activate " + title);
        Fail(title);
    }
    void SendKeys(const std::string& keys) override {
        calls.push_back("keys " + keys);
        Fail(keys);
    }
    void Fail(const std::string& what) {
        if (const auto it = failures.find(what); it != failures.end())
            throw core::Error(it->second, "Quibex", "failed: " + what);
    }
    std::vector<std::string> calls;
    std::map<std::string, std::int32_t> failures;
};

struct FakeMessageSink final : core::MessageSink {
    void PostTaskMessage(const std::string& text) override { posted.push_back(text); }
    std::vector<std::string> posted;
};

// The ask-before-run check box, with every value it was given.
struct FakeAskBeforeRun final : core::AskBeforeRunOption {
    explicit FakeAskBeforeRun(bool initially = true) : checked(initially) {}
    bool isChecked() const override { return checked; }
    void setChecked(bool value) override {
        checked = value;
        history.push_back(value);
    }
    bool checked;
    std::vector<bool> history;
};

} // namespace testing_support
