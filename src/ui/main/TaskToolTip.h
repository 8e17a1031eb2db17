#pragma once

#include "Clock.h"
#include "TaskEntry.h"

#include <QString>

#include <string>

namespace ui {

// What an entry's tooltip and accessible description say: when it next runs from now ("Next
// run: Monday 12/21/2026 9:05:00 AM", "Next run: not within a year", "Cannot be judged: ..."),
// and, while its status is "Unsuccessful" after a failed run of this session, why.
QString TaskToolTip(const core::TaskEntry& entry, core::Moment now,
                    const std::string* failureReason);

} // namespace ui
