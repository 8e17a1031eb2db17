#include "DisplayText.h"

#include "KeyboardDetail.h"

#include <algorithm>

namespace ui {

namespace {

// A character takes at most four bytes of UTF-8 and at least one UTF-16 unit.
constexpr std::size_t kBytesEnoughToShow = 4 * (kDisplayLength + 1);

QString Cut(QString text) {
    qsizetype length = kDisplayLength;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    text += QChar(0x2026);
    return text;
}

QString WithSeparatorAs(std::string_view utf8, const QString& separator) {
    QString shown = DisplayText(utf8);
    shown.replace(QChar(core::kKeyboardSeparator), separator);
    return shown;
}

} // namespace

QString DisplayText(std::string_view utf8) {
    const std::size_t taken = std::min(utf8.size(), kBytesEnoughToShow);
    QString text = QString::fromUtf8(utf8.data(), qsizetype(taken));
    return text.size() > kDisplayLength ? Cut(std::move(text)) : text;
}

QString DisplayText(const QString& text) {
    return text.size() > kDisplayLength ? Cut(text.left(kDisplayLength + 1)) : text;
}

QString ShownDetail(std::string_view utf8) {
    return WithSeparatorAs(utf8, QStringLiteral(" \u25B8 "));
}

QString SpokenDetail(std::string_view utf8) {
    return WithSeparatorAs(utf8, QStringLiteral(", keys "));
}

} // namespace ui
