#pragma once

#include <string>

namespace core {

// The commands of the help call.
inline constexpr int kHelpContext = 1; // data: the context number of the topic
inline constexpr int kHelpFinder = 11; // data: unused; the help's contents

// The program's help: shows a help file's contents or one of its topics, over whichever of the
// program's windows is modal.
class Help {
public:
    virtual ~Help() = default;
    virtual void WinHelp(const std::string& file, int command, int data) = 0;
};

} // namespace core
