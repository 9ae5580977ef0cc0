/*
 * Converts batch text between its bytes on disk and an editing form with bare line feeds, and
 * records whether the file used CR LF. It also reads and saves such files on the host. Saving
 * first copies any existing file to a .BAK sibling, then writes the new bytes; both writes are
 * atomic.
 */
#include "editor/BatchFile.h"

#include "menu/AtomicFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kelmo::editor {

BatchText DecodeBatch(std::string_view bytes) {
    BatchText batch;
    std::size_t lineFeeds = 0;
    std::size_t crlfs = 0;
    batch.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lineFeeds;
            // The CR was already appended as the byte before, so popping it leaves one LF. For
            // example, "a\r\nb\n" gives "a\nb\n" with lineFeeds 2 and crlfs 1.
            if (i > 0 && bytes[i - 1] == '\r') {
                ++crlfs;
                batch.text.pop_back();
            }
        }
        batch.text += bytes[i];
    }
    // A file that mixes both keeps its bare line feeds as CR LF: DOS reads either.
    batch.crlf = lineFeeds == 0 || crlfs > 0;
    return batch;
}

std::string EncodeBatch(const BatchText& batch) {
    if (!batch.crlf)
        return batch.text;
    std::string bytes;
    bytes.reserve(batch.text.size() + batch.text.size() / 16);
    for (char c : batch.text) {
        if (c == '\n')
            bytes += '\r';
        bytes += c;
    }
    return bytes;
}

std::string ReadBatchFile(const std::filesystem::path& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in)
        throw std::system_error(errno ? errno : ENOENT, std::generic_category(), hostPath.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::system_error(EIO, std::generic_category(), hostPath.string());
    return bytes;
}

std::filesystem::path BackupPath(const std::filesystem::path& hostPath) {
    std::filesystem::path backup = hostPath;
    // AUTOEXEC.BAT becomes AUTOEXEC.BAK, and a name without an extension gets .BAK appended.
    backup.replace_extension(".BAK");
    return backup;
}

void SaveBatchFile(const std::filesystem::path& hostPath, std::string_view bytes) {
    std::error_code error;
    // The error_code overload keeps a missing path from throwing, so a new file gets no backup.
    if (std::filesystem::is_regular_file(hostPath, error))
        menu::WriteFileAtomically(BackupPath(hostPath), ReadBatchFile(hostPath));
    menu::WriteFileAtomically(hostPath, bytes);
}

} // namespace kelmo::editor
