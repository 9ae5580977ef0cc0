/*
 * Serializes both menu-rights lists into one bindery property value and reads them back. The
 * layout is four magic bytes, then per entry a user or group mark, a length-prefixed name, a
 * two-byte little-endian label count and length-prefixed labels. A zero end mark follows, and zero
 * padding fills whole 128-byte segments, at most 255 of them. Decoding walks the same layout
 * through a bounds-checked Reader and throws BinderyLocksError on anything out of place.
 */
#include "plugins/netware/BinderyLocks.h"

namespace kelmo::plugins {

namespace {

constexpr std::uint8_t Magic[] = {'K', 'M', 'L', 1};
constexpr std::uint8_t UserMark = 'U';
constexpr std::uint8_t GroupMark = 'G';
constexpr std::uint8_t EndMark = 0;
constexpr std::size_t MaxLabels = 0xFFFF;

// One length byte caps text at 255 bytes. Empty text is refused because Reader::Text treats a zero
// length as damage.
void AppendText(std::vector<std::uint8_t>& out, std::string_view text, const char* what) {
    if (text.empty() || text.size() > 255)
        throw BinderyLocksError(std::string("a ") + what + " of 1 to 255 bytes cannot be stored: \"" +
                                std::string(text.substr(0, 40)) + "\"");
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& value) : bytes(value) {}

    std::uint8_t Byte() {
        Need(1);
        return bytes[position++];
    }
    // Two statements fix the reading order, since the operands of | are unsequenced. Bytes 0x34,
    // 0x12 answer 0x1234.
    std::uint16_t Word() {
        const std::uint8_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }
    std::string Text() {
        const std::size_t length = Byte();
        if (length == 0)
            throw BinderyLocksError("the stored rights hold an empty name");
        Need(length);
        std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                         bytes.begin() + static_cast<std::ptrdiff_t>(position + length));
        position += length;
        return text;
    }

private:
    // Comparing count with the remaining bytes avoids overflow in position + count. position never
    // passes size, so the subtraction cannot wrap.
    void Need(std::size_t count) const {
        if (count > bytes.size() - position)
            throw BinderyLocksError("the stored rights end too early");
    }
    // Only a reference is held, so a Reader must not outlive the vector it reads.
    const std::vector<std::uint8_t>& bytes;
    std::size_t position = 0;
};

} // namespace

std::vector<std::uint8_t> EncodeBinderyLocks(const std::vector<StoredLocks>& entries) {
    std::vector<std::uint8_t> out(std::begin(Magic), std::end(Magic));
    for (const StoredLocks& entry : entries) {
        out.push_back(entry.IsGroup ? GroupMark : UserMark);
        AppendText(out, entry.ObjectName, "name");
        // The count is stored in two bytes, low byte first as Word reads it.
        if (entry.Labels.size() > MaxLabels)
            throw BinderyLocksError("too many labels for " + entry.ObjectName);
        out.push_back(static_cast<std::uint8_t>(entry.Labels.size() & 0xFF));
        out.push_back(static_cast<std::uint8_t>(entry.Labels.size() >> 8));
        for (const std::string& label : entry.Labels)
            AppendText(out, label, "label");
    }
    out.push_back(EndMark);
    // 130 bytes round up to 2 segments and are padded to 256. An empty list, magic and end mark,
    // fills one segment of 128 bytes.
    const std::size_t segments = (out.size() + SegmentSize - 1) / SegmentSize;
    // The limit is 255 × 128 = 32640 bytes.
    if (segments > MaxSegments)
        throw BinderyLocksError("the rights need " + std::to_string(out.size()) + " bytes; a bindery property holds " +
                                std::to_string(MaxSegments * SegmentSize));
    // The padding zeros follow the end mark, so the decoder never reaches them.
    out.resize(segments * SegmentSize, 0);
    return out;
}

std::vector<StoredLocks> DecodeBinderyLocks(const std::vector<std::uint8_t>& value) {
    Reader reader(value);
    // The magic bytes are checked before any entry is read.
    for (std::uint8_t expected : Magic)
        if (reader.Byte() != expected)
            throw BinderyLocksError("the bindery property does not hold menu rights of this version");
    std::vector<StoredLocks> entries;
    for (;;) {
        const std::uint8_t mark = reader.Byte();
        if (mark == EndMark)
            return entries;
        if (mark != UserMark && mark != GroupMark)
            throw BinderyLocksError("the stored rights are damaged");
        StoredLocks entry;
        entry.IsGroup = mark == GroupMark;
        entry.ObjectName = reader.Text();
        // A count of zero is valid and leaves the entry with no labels.
        const std::size_t labels = reader.Word();
        for (std::size_t i = 0; i < labels; ++i)
            entry.Labels.push_back(reader.Text());
        entries.push_back(std::move(entry));
    }
}

} // namespace kelmo::plugins
