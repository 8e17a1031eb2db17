#include "TaskFileFormat.h"

#include <cstdint>
#include <cstring>

namespace core {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Lines end at LF; a CR before it belongs to the line end. A hand-made file with LF-only ends
// reads the same; a last line without any end still counts.
class LineReader {
public:
    explicit LineReader(std::string_view bytes)
        : next_(bytes.data()), end_(bytes.data() + bytes.size()) {}

    bool AtEnd() const { return next_ == end_; }

    std::string_view Next() {
        // Only the end of the bytes throws; an empty line is a valid result. "a\n\nb" gives "a",
        // "" and "b", while "a\n" gives just "a", with no empty line after the last LF.
        if (next_ == end_)
            throw Error(kInputPastEnd, kErrorSource, "Input past end of file");
        const auto* const lf = static_cast<const char*>(
            std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_)));
        const char* const lineEnd = lf ? lf : end_;
        std::string_view line(next_, static_cast<std::size_t>(lineEnd - next_));
        next_ = lf ? lf + 1 : end_;
        // At most one CR goes, so "a\r\r\n" yields "a\r". A last line without LF loses its CR too.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return line;
    }

private:
    const char* next_;
    const char* end_;
};

// A 16-bit whole number: 0 or less counts no entries.
std::size_t ParseCount(std::string_view line) {
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    const bool negative = !text.empty() && text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // Checked after trimming and after one minus sign, so "", "-", "+5" and "- 5" are all refused.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        throw Error(kTypeMismatch, kErrorSource,
                    "Type mismatch: the task count \"" + std::string(line) +
                        "\" is not a whole number");
    const std::size_t limit = TaskList::kMaxEntries + (negative ? 1 : 0);
    std::size_t value = 0;
    for (const char c : text) {
        value = value * 10 + static_cast<std::size_t>(c - '0');
        // Tested after each digit, so value never exceeds the limit before the next multiplication
        // and cannot wrap, however long the text is. Leading zeros do no harm: "0012" is 12.
        if (value > limit)
            throw Error(kOverflow, kErrorSource,
                        "Overflow: the task count \"" + std::string(line) + "\" is beyond " +
                            (negative ? "-" + std::to_string(limit) : std::to_string(limit)));
    }
    return negative ? 0 : value;
}

} // namespace

bool HeaderMatches(std::string_view line) {
    std::string_view field = line;
    // Without a comma, find gives npos and the whole line stays. Only the start of the field is
    // compared, in ASCII and ignoring case, so " QUIBEX 2, x" matches as well.
    field = field.substr(0, field.find(','));
    while (!field.empty() && (field.front() == ' ' || field.front() == '\t'))
        field.remove_prefix(1);
    constexpr std::string_view kWord = "quibex";
    if (field.size() < kWord.size())
        return false;
    for (std::size_t i = 0; i < kWord.size(); ++i) {
        const char c =
            field[i] >= 'A' && field[i] <= 'Z' ? static_cast<char>(field[i] + 32) : field[i];
        if (c != kWord[i])
            return false;
    }
    return true;
}

std::vector<std::string_view> SerializedPieces(const TaskList& list, const std::string& count) {
    std::vector<std::string_view> pieces;
    const std::string_view kept = list.keptBytes();
    const auto add = [&pieces](std::string_view piece) {
        if (!pieces.empty() && pieces.back().data() + pieces.back().size() == piece.data())
            pieces.back() =
                std::string_view(pieces.back().data(), pieces.back().size() + piece.size());
        else
            pieces.push_back(piece);
    };
    const auto line = [&](std::string_view text) {
        add(text);
        // The kept bytes' own line end, where it is the one we write. Compared as addresses,
        // since the text need not lie in the kept bytes at all.
        const auto begin = reinterpret_cast<std::uintptr_t>(kept.data());
        // The test for after >= begin comes first because the unsigned difference would otherwise
        // wrap. With 100 kept bytes, a text ending at offset 98 can still have its line end there,
        // one ending at 99 cannot. After a bare LF the constant CRLF is used instead.
        const auto after = reinterpret_cast<std::uintptr_t>(text.data() + text.size());
        if (!kept.empty() && after >= begin && after - begin + 2 <= kept.size() &&
            kept.substr(after - begin, 2) == kLineEnd)
            add(kept.substr(after - begin, 2));
        else
            add(kLineEnd);
    };
    line(kTaskFileHeader);
    line(count);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // A kept block goes in whole and must already contain its line ends, as none are added
        // here.
        if (const auto block = list.keptBlock(i)) {
            add(*block);
            continue;
        }
        const TaskView entry = list.at(i);
        // The index order must match the order in which ReadTaskList assigns the fields, or a
        // saved list would load with its texts swapped.
        for (int field = 0; field < kFieldCount; ++field)
            line(FieldAt(entry, field));
    }
    return pieces;
}

std::string SerializeTaskList(const TaskList& list) {
    // The pieces point into the count text: it must outlive them.
    const std::string count = std::to_string(list.size());
    std::string bytes;
    for (const std::string_view piece : SerializedPieces(list, count))
        bytes += piece;
    return bytes;
}

TaskFileContent ReadTaskList(std::string_view bytes, TaskList& list) {
    LineReader reader(bytes);
    if (!HeaderMatches(reader.Next()))
        return TaskFileContent::ForeignHeader;
    const std::size_t count = ParseCount(reader.Next());
    list.Reserve(list.size() + count);
    for (std::size_t n = 0; n < count; ++n) {
        // Field by field in the order of the file, without a switch per line.
        TaskView entry;
        entry.name = reader.Next();
        entry.schedule = reader.Next();
        entry.runDay = reader.Next();
        entry.runTime = reader.Next();
        entry.type = reader.Next();
        entry.detail = reader.Next();
        entry.lastRun = reader.Next();
        entry.status = reader.Next();
        list.InsertTask(entry);
    }
    return reader.AtEnd() ? TaskFileContent::AllRead : TaskFileContent::LinesAfterEntries;
}

} // namespace core
