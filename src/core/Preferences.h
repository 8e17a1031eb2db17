#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// The two user preferences as the settings store keeps them: texts under "Quibex" / "Task".
inline constexpr const char* kSettingsApplication = "Quibex";
inline constexpr const char* kSettingsSection = "Task";
inline constexpr const char* kAskBeforeRunKey = "AskBeforeRun";
inline constexpr const char* kViewTypeKey = "ViewType";
inline constexpr const char* kAskBeforeRunDefault = "Y";
inline constexpr const char* kViewTypeDefault = "3";

// The items of the view-type list; the index is the list's display style.
enum class ViewType { LargeIcons = 0, SmallIcons = 1, List = 2, Details = 3 };
inline constexpr int kViewTypeCount = 4;

// Only exactly "N" clears the check box.
bool AskBeforeRunFromText(std::string_view text);
std::string AskBeforeRunText(bool checked);

// A numeric text whose nearest whole number (a half going to the even neighbour) is 0 to 3
// selects that view type; anything else, a number too large for 16 bits included, is Details.
ViewType ViewTypeFromText(std::string_view text);
std::string ViewTypeText(ViewType viewType);

} // namespace core
