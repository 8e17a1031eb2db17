/*
 * Builds an argument list for Qt that asks for xcb before wayland, unless a platform is set.
 */
#include "QtArguments.h"

#include <cstdlib>

namespace app {

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

QtArguments::QtArguments(const char* program) {
    words_.emplace_back(program != nullptr ? program : "quibex");
    if (!IsSet("QT_QPA_PLATFORM")) {
        if (IsSet("DISPLAY"))
            words_.insert(words_.end(), {"-platform", "xcb"});
        else if (IsSet("WAYLAND_DISPLAY"))
            words_.insert(words_.end(), {"-platform", "wayland"});
    }
    // Taken only once words_ is complete, since growing the vector would move the strings and
    // leave these pointers dangling.
    for (std::string& word : words_)
        pointers_.push_back(word.data());
    argc_ = int(words_.size());
    // argc leaves out this closing null: with "-platform xcb" argc is 3 and pointers_ holds 4.
    pointers_.push_back(nullptr);
}

} // namespace app
