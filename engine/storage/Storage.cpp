#include "engine/storage/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace eng {
namespace {

// Closes a POSIX file descriptor on every path out of a scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (a late write error can show up here).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Opens `path` for writing as a new file of our own: never an existing file, never through a link. A file or
// link already there is left from a write that was cut short (a crash, a kill) or put there by someone
// else; it is removed (a link itself, not what it points at) and the file made afresh, so it can neither
// redirect the write nor hand its mode to the new file. -1 with errno set when that fails.
int OpenFresh(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const int fd = ::open(path.c_str(), kFlags, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    return ::open(path.c_str(), kFlags, 0644);
}

}  // namespace

Storage::Storage(std::string folder) : folder_(std::move(folder)) {
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

bool Storage::IsPlainName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

std::string Storage::PathOf(const std::string& name) const {
    return folder_ + "/" + name;
}

bool Storage::Exists(const std::string& name) const {
    if (!IsPlainName(name)) return false;
    struct stat st {};
    return ::stat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Storage::Bytes> Storage::Read(const std::string& name, size_t maxBytes) const {
    if (!IsPlainName(name)) return std::nullopt;
    // Non-blocking so that a pipe or device put in place of a file cannot stall the game; regular files read
    // the same either way.
    FileDescriptor fd(::open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return std::nullopt;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        return std::nullopt;
    }
    // The size is only a hint: the loop reads to the end and still refuses more than maxBytes.
    Bytes data;
    data.reserve(static_cast<size_t>(st.st_size));
    uint8_t chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        if (data.size() + static_cast<size_t>(n) > maxBytes) return std::nullopt;
        data.insert(data.end(), chunk, chunk + n);
    }
    return data;
}

bool Storage::EnsureFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory(folder_, ec)) return true;
    if (std::filesystem::exists(folder_, ec)) {
        error_ = folder_ + ": not a folder";
        return false;
    }
    std::filesystem::create_directories(folder_, ec);
    if (std::filesystem::is_directory(folder_)) return true;
    error_ = folder_ + ": cannot make the folder" + (ec ? ": " + ec.message() : std::string());
    return false;
}

void Storage::SyncFolder(const std::string& folder) const {
    // Makes the rename itself durable. Best effort: some file systems refuse to sync a directory.
    FileDescriptor dir(
        ::open((folder.empty() ? folder_ : folder).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (dir.valid()) ::fsync(dir.get());
}

bool Storage::ReplaceFile(const std::string& name, const Bytes& data) {
    std::string path = PathOf(name);
    auto fail = [this](const std::string& file) {
        error_ = file + ": " + std::strerror(errno);
        return false;
    };
    // A file kept elsewhere through a link (a synced folder): the link stays, and the file it leads to is
    // replaced the same way, by a temporary beside it. The link is resolved once, here; one that leads
    // nowhere, or to something that is not a file, is not written through.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* target = ::realpath(path.c_str(), nullptr);
        if (!target) {
            error_ = path + ": a link to a file that cannot be reached (" + std::strerror(errno) + ")";
            return false;
        }
        const std::string resolved = target;
        std::free(target);
        if (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            error_ = path + ": a link to " + resolved + ", which is not a file";
            return false;
        }
        path = resolved;
    }
    const std::string temp = path + ".tmp";
    FileDescriptor fd(OpenFresh(temp));
    if (!fd.valid()) return fail(temp);
    if (!WriteAll(fd.get(), data.data(), data.size()) || ::fsync(fd.get()) != 0 || !fd.Close()) {
        fail(temp);  // a full disk shows up here
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        fail(path);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(path.substr(0, path.rfind('/')));
    return true;
}

std::optional<std::string> Storage::KeepAside(const std::string& name, const std::string& tag) {
    if (!IsPlainName(name) || !Exists(name)) return std::nullopt;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = name + "." + tag + (n > 1 ? "-" + std::to_string(n) : std::string());
        if (!IsPlainName(aside)) return std::nullopt;
        // The new name is taken first, exclusively, so the move lands on an empty file of our own and never
        // on one kept before.
        FileDescriptor reserved(
            ::open(PathOf(aside).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!reserved.valid()) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        reserved.Close();
        if (::rename(PathOf(name).c_str(), PathOf(aside).c_str()) != 0) {
            ::unlink(PathOf(aside).c_str());
            return std::nullopt;
        }
        SyncFolder();
        if (afterKeptAside_) afterKeptAside_(name, aside);
        return aside;
    }
    return std::nullopt;
}

bool Storage::Failed() {
    if (afterFailedWrite_) afterFailedWrite_(error_);
    return false;
}

bool Storage::Write(const std::string& name, const Bytes& data, const Check& keepAsBackup) {
    if (!IsPlainName(name) || !IsPlainName(BackupName(name))) {
        error_ = "\"" + name + "\": not a plain file name";
        return Failed();
    }
    if (!EnsureFolder()) return Failed();
    // The old file (when there is a readable one) is copied rather than renamed away, so NAME exists at every
    // moment. A failed backup write leaves the previous backup in place and does not stop the save itself.
    const std::optional<Bytes> previous = Read(name);
    if (previous && (!keepAsBackup || keepAsBackup(*previous))) ReplaceFile(BackupName(name), *previous);
    if (!ReplaceFile(name, data)) return Failed();
    ++writeCount_;
    if (afterWrite_) afterWrite_();
    return true;
}

}  // namespace eng
