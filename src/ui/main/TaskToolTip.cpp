#include "TaskToolTip.h"

#include "DisplayText.h"
#include "NextRun.h"

namespace ui {

QString TaskToolTip(const core::TaskEntry& entry, core::Moment now,
                    const std::string* failureReason) {
    const core::NextRunResult next = core::NextRun(entry, now);
    std::string text;
    switch (next.outcome) {
    case core::NextRunResult::Outcome::Due:
        text = "Next run: " + core::RunMomentText(next.at);
        break;
    case core::NextRunResult::Outcome::NotWithinHorizon:
        text = "Next run: not within a year";
        break;
    case core::NextRunResult::Outcome::CannotBeJudged:
        text = "Cannot be judged: " + next.failure;
        break;
    }
    QString shown = DisplayText(text);
    // A later run, or a change in the editor, writes another status: the reason is then old.
    if (failureReason && entry.status == core::kStatusUnsuccessful)
        shown += QStringLiteral("\nLast attempt failed: ") + DisplayText(*failureReason);
    return shown;
}

} // namespace ui
