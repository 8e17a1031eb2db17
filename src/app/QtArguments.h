#pragma once

#include <string>
#include <vector>

namespace app {

// What QApplication is given in place of our command line, which we never read: the program's
// name and, unless the user chose a Qt platform (QT_QPA_PLATFORM), the one that puts our
// windows in the world of the windows we activate and type into: X11 whenever there is an X
// display (also XWayland under a Wayland session), else Wayland. Passed as an argument, not
// through the environment, so programs we start get the user's environment unchanged.
class QtArguments {
public:
    explicit QtArguments(const char* program);
    QtArguments(const QtArguments&) = delete;
    QtArguments& operator=(const QtArguments&) = delete;

    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

} // namespace app
