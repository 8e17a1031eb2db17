#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// What a task does when it runs: the three types, in the order the editor offers them.
enum class TaskType : std::uint8_t { Program, Message, Keyboard };

// The texts of type, compared exactly with case.
inline constexpr std::string_view kProgram = "Program";
inline constexpr std::string_view kMessage = "Message";
inline constexpr std::string_view kKeyboard = "Keyboard";

// Each type's text, by the type's value.
inline constexpr std::array<std::string_view, 3> kTaskTypeTexts = {kProgram, kMessage, kKeyboard};

constexpr std::string_view TaskTypeText(TaskType type) {
    return kTaskTypeTexts[static_cast<std::size_t>(type)];
}

// The type a type text names; none for any other text.
constexpr std::optional<TaskType> TaskTypeOf(std::string_view text) {
    for (std::size_t i = 0; i < kTaskTypeTexts.size(); ++i) {
        if (text == kTaskTypeTexts[i])
            return static_cast<TaskType>(i);
    }
    return std::nullopt;
}

} // namespace core
