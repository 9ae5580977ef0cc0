#include "editor/core/BatchFile.h"

#include "base/AtomicFile.h"
#include "base/BackupCopy.h"
#include "base/FileBytes.h"

namespace kelmo::editor {

BatchText DecodeBatch(std::string_view bytes) {
    BatchText batch;
    std::size_t lineFeeds = 0;
    std::size_t crlfs = 0;
    batch.text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++lineFeeds;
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
    return base::ReadFileBytes(hostPath, MaxBatchFileBytes);
}

void SaveBatchFile(const std::filesystem::path& hostPath, std::string_view bytes) {
    base::MakeBackupCopy(hostPath);
    base::WriteFileAtomically(hostPath, bytes);
}

} // namespace kelmo::editor
