/*
 * Prints the failed check to stderr, unbuffered, so abort cannot lose the message.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

} // namespace fuzzing
