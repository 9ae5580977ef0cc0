/*
 * Rewrites one SET parameter line in a server start-up file. UpdateConfigFile checks the name and
 * value, then replaceWithBackup reads the file through the installed client, saves the old text as
 * the backup copy and writes what RewriteSetLines makes of it. A file on the server's local disk
 * is copied out, edited through its UNC path, and copied back. Failures return as message text.
 */
#include "netware/ConfigFile.h"

#include "base/AtomicFile.h"
#include "base/BackupCopy.h"
#include "base/Cp1250Text.h"
#include "netware/NetWareClient.h"
#include "netware/NetWareErrors.h"
#include "netware/NetWarePaths.h"
#include "netware/ServerModuleRequests.h"

#include <algorithm>

namespace kelmo::netware {

namespace {

// Upper-cased, without blanks: "  set Bindery Context = x" gives "SETBINDERYCONTEXT=X".
std::string normalised(const std::string& text) {
    std::string result = base::UpperCase(text);
    std::erase_if(result, [](char c) { return c == ' ' || c == '\t'; });
    return result;
}

// Every byte below 0x20 counts, as does 0x7F, tabs included; the unsigned cast keeps bytes from
// 0x80 up from reading as negative.
bool hasControlCharacters(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

std::string failed(const std::string& message, NWCCode code) {
    return code != 0 ? message + "\r" + NetWareErrorText(code) : message;
}

// Writes the new content after keeping the old one as the .BAK copy.
std::string replaceWithBackup(const std::string& workingPath, const std::string& parameterName,
                              const std::string& value) {
    // The steps stop at the first failure, so when the backup cannot be written the file itself is
    // never touched.
    NetWareClient& client = Client();
    std::string content;
    if (const NWCCode code = client.readFile(workingPath, content))
        return failed("Unable to update file", code);
    if (const NWCCode code = client.writeFile(base::BackupFileName(workingPath), content))
        return failed("Unable to update file", code);
    if (const NWCCode code = client.writeFile(workingPath, RewriteSetLines(content, parameterName, value)))
        return failed("Unable to update file", code);
    return {};
}

} // namespace

std::string RewriteSetLines(const std::string& content, const std::string& parameterName, const std::string& value) {
    const std::string key = normalised(parameterName) + "=";
    const std::string replacement = parameterName + " = " + value;
    // Only the first line decides: "A\nB" gives LF, since 'A' precedes its LF; a file without any
    // LF gives CR LF.
    const auto firstEnd = content.find('\n');
    // Start-up files are DOS text: CR LF unless the file ends its lines with LF alone.
    const bool plainLineFeeds = firstEnd != std::string::npos && (firstEnd == 0 || content[firstEnd - 1] != '\r');
    const std::string lineEnd = plainLineFeeds ? "\n" : "\r\n";
    std::string result;
    bool replaced = false;
    std::size_t pos = 0;
    while (pos < content.size()) {
        auto end = content.find('\n', pos);
        end = end == std::string::npos ? content.size() : end + 1;
        std::string line = content.substr(pos, end - pos);
        std::string ending;
        // All trailing CR and LF characters move into ending in their order, so each line keeps
        // its own end.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            ending.insert(ending.begin(), line.back());
            line.pop_back();
        }
        // Every line starting with the key is replaced, not only the first.
        if (normalised(line).rfind(key, 0) == 0) {
            line = replacement;
            replaced = true;
        }
        result += line + ending;
        pos = end;
    }
    if (!replaced) {
        // A last line lacking its end gets one first; empty content gets only the new line.
        if (!result.empty() && result.back() != '\n')
            result += lineEnd;
        result += replacement + lineEnd;
    }
    return result;
}

bool UpdateConfigFile(NWConnRef ref, const std::string& filePath, const std::string& parameterName, bool local,
                      const std::string& value, std::string& failure) {
    failure.clear();
    // A name of blanks only would leave the key "=" alone.
    if (hasControlCharacters(value) || hasControlCharacters(parameterName) || normalised(parameterName).empty()) {
        failure = "Invalid value for " + parameterName;
        return false;
    }
    if (!local) {
        failure = replaceWithBackup(filePath, parameterName, value);
        return failure.empty();
    }
    const std::string copy = CopyLocalFileOut(ref, filePath);
    if (copy.empty()) {
        failure = "Can't modify server local file";
        return false;
    }
    failure = replaceWithBackup(ToUNC(ref, copy), parameterName, value);
    // Copying back is asked for even after a failed edit; its message counts only when the edit
    // had none, so the first failure is the one reported.
    const std::string back = CopyLocalFileBack(ref, filePath, copy);
    if (failure.empty())
        failure = back;
    return failure.empty();
}

} // namespace kelmo::netware
