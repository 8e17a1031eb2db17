#pragma once

namespace core {

// The "ask before running expired tasks" check box; the tick clears it for a while during its
// catch-up loop and then gives it back.
class AskBeforeRunOption {
public:
    virtual ~AskBeforeRunOption() = default;
    virtual bool isChecked() const = 0;
    virtual void setChecked(bool checked) = 0;
};

} // namespace core
