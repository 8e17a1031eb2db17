#pragma once

#include <QString>

#include <string_view>

namespace ui {

// Windows show at most this many characters of a text, so a text of megabytes never stalls a
// paint, a tooltip or a measure; the text itself is kept whole.
inline constexpr qsizetype kDisplayLength = 1000;

// The text as shown: whole when it fits the display length, else its first kDisplayLength
// characters (never half a surrogate pair) and an ellipsis. Converts no more of the UTF-8 bytes
// than it shows.
QString DisplayText(std::string_view utf8);
QString DisplayText(const QString& text);

// A task's detail as its cell shows it: a Keyboard detail's separator, a control character, as
// a gap with a mark ("Active Window \u25B8 ^s").
QString ShownDetail(std::string_view utf8);
// The same as a reader says it, in words rather than a symbol's name ("Active Window, keys ^s").
QString SpokenDetail(std::string_view utf8);

} // namespace ui
