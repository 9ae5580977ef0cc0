/*
 * Computes the size and SHA-256 digest that a file record holds, using libsodium, from bytes in
 * memory, from an open descriptor or from a path. FactsOfFile opens and checks the path, then
 * hands the descriptor to FactsOfDescriptor, which streams it through the hash in 64 KiB reads.
 * All three functions format the digest through Hex.
 */
#include "install/engine/FileDigest.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kelmo::install {

namespace {

// Each byte becomes two lower-case digits, high nibble first, so 0x3A gives "3a" and the 32-byte
// digest gives 64 characters.
std::string Hex(const unsigned char (&digest)[crypto_hash_sha256_BYTES]) {
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * crypto_hash_sha256_BYTES);
    for (const unsigned char byte : digest) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0x0F];
    }
    return text;
}

} // namespace

FileFacts FactsOf(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return {bytes.size(), Hex(digest)};
}

FileFacts FactsOfDescriptor(int descriptor) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::array<unsigned char, 64 * 1024> buffer{};
    std::uint64_t size = 0;
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count == 0)
            break;
        // An interrupted read is retried, and any other failure throws with read's errno; a count
        // of zero is the end of the file.
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "read");
        }
        crypto_hash_sha256_update(&state, buffer.data(), static_cast<unsigned long long>(count));
        size += static_cast<std::uint64_t>(count);
    }
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    return {size, Hex(digest)};
}

} // namespace kelmo::install

namespace kelmo::install {

FileFacts FactsOfFile(const std::filesystem::path& file) {
    // O_NOFOLLOW makes open fail on a symbolic link, and O_NONBLOCK keeps the opening of a FIFO
    // from waiting for a writer.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    struct stat entry {};
    // fstat checks the object actually opened, not the path again; anything but a regular file
    // becomes EINVAL.
    const int error = ::fstat(descriptor, &entry) != 0 ? errno : S_ISREG(entry.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(descriptor);
        throw std::system_error(error, std::generic_category(), file.string());
    }
    // The descriptor is closed on both the return path and the throw path, so a failed read does
    // not leave it open.
    try {
        const FileFacts facts = FactsOfDescriptor(descriptor);
        ::close(descriptor);
        return facts;
    } catch (...) {
        ::close(descriptor);
        throw;
    }
}

} // namespace kelmo::install
