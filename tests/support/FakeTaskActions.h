#pragma once

#include "Scheduler.h"
#include "TaskActions.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// Records each action as "start ...", "activate ..." or "keys ..."; an argument named in
// failures fails with that error number instead of succeeding. Keys named there are refused at
// the hand-over, as a sequence that cannot be parsed; a window named there ends its job with the
// error. A keyboard job ends at once, or, with holdKeyboardJobs, when the test ends it.
struct FakeTaskActions final : core::TaskActions {
    struct KeyboardJob {
        std::optional<std::string> title;
        std::string keys;
        core::KeyboardJobDone done;
    };

    void StartCommandLine(const std::string& commandLine) override {
        calls.push_back("start " + commandLine);
        Fail(commandLine);
    }
    void SendKeysToWindow(const std::optional<std::string>& title, const std::string& keys,
                          core::KeyboardJobDone done) override {
        Fail(keys);
        heldJobs.push_back({title, keys, std::move(done)});
        if (!holdKeyboardJobs)
            EndKeyboardJob();
    }
    void FinishKeyboardJobs() override {
        ++finishes;
        while (!heldJobs.empty())
            EndKeyboardJob();
    }
    // Runs the oldest job handed over and tells its outcome.
    void EndKeyboardJob() {
        KeyboardJob job = std::move(heldJobs.front());
        heldJobs.pop_front();
        std::optional<core::Error> failure;
        try {
            if (job.title) {
                calls.push_back("activate " + *job.title);
                Fail(*job.title);
            }
            calls.push_back("keys " + job.keys);
        } catch (const core::Error& error) {
            failure = error;
        }
        job.done(failure);
    }
    void Fail(const std::string& what) {
        if (const auto it = failures.find(what); it != failures.end()) {
            const auto reason = reasons.find(what);
            throw core::Error(it->second, "Quibex",
                              reason != reasons.end() ? reason->second : "failed: " + what);
        }
    }
    std::vector<std::string> calls;
    std::map<std::string, std::int32_t> failures;
    // The description of such a failure, as the platform words it; "failed: ..." without.
    std::map<std::string, std::string> reasons;
    bool holdKeyboardJobs = false;
    std::deque<KeyboardJob> heldJobs;
    int finishes = 0;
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
