#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as `count` texts, one a line, so that seeds stay readable; the last text takes the
// rest of the input, line ends included, and missing ones are empty.
inline std::vector<std::string> Fields(std::string_view bytes, std::size_t count) {
    std::vector<std::string> fields;
    while (fields.size() + 1 < count) {
        const std::size_t end = bytes.find('\n');
        if (end == std::string_view::npos)
            break;
        fields.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    fields.emplace_back(bytes);
    fields.resize(count);
    return fields;
}

// A broken invariant: abort, so that libFuzzer keeps the input and the sanitizers print a stack.
[[noreturn]] void Broken(const char* what);

} // namespace fuzzing
