/*
 * Reads and writes whole files and works out which folders hold the game's assets, data and
 * settings. Writers go through OutputFile: TargetOf classifies what stands at the path, Open opens
 * either that target or a sibling temporary file, Write adds bytes, and Commit syncs, closes and
 * renames, in that order. WriteTextAtomic and WriteOutput wrap this sequence and differ in how
 * they treat links and devices. The folders live in one process-wide PathState, filled on first
 * use, overridden by the setters and emptied by Reset, with no locking.
 */
#include "engine/Files.h"

#include "engine/Log.h"
#include "engine/ProcessState.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Engine {

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A folder or device at the path also counts as absent, because Exists accepts regular files only.
std::optional<std::string> Files::ReadTextIfExists(const std::string& path) {
    if (!Exists(path)) return std::nullopt;
    return ReadText(path);
}

std::optional<std::string> Files::ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Errorf("Cannot read {}: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    // Inserting an empty file sets the failbit of `ss`, but str() still gives "", so an empty file
    // reads as empty text, not as nothing.
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        Log::Errorf("Cannot read {}: read failed", path);
        return std::nullopt;
    }
    return ss.str();
}

namespace {
// Reports a failure to the caller when it asked for the reason, else to the log.
bool Fail(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    else
        Log::Error(message);
    return false;
}
}  // namespace

namespace {

std::string Reason(int err) { return std::strerror(err); }

// One write() may take fewer bytes than asked: if 4 of 10 are taken, data moves on by 4 and the
// loop goes on with 6. `err` carries errno out before another call can change it.
bool WriteAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What is at `path` decides how it is written. The path itself is looked at
// first (lstat): renaming over /dev/stdout would put a regular file in /dev.
enum class Target { New, Regular, Folder, InPlace, LinkToFile, Dangling };

// Whether following the links from `p` passes through /proc, as /dev/stdout
// does: such a link stands for a descriptor of this process, not for a file.
bool ThroughProcessDescriptor(fs::path p) {
    // The hop limit ends the walk when links form a cycle.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(p, ec)) return false;
        fs::path next = fs::read_symlink(p, ec);
        if (ec) return false;
        // A relative link counts from the folder that holds it: /dev/x -> ../proc/self/fd/1
        // becomes /dev/../proc/self/fd/1, which normalising turns into /proc/self/fd/1 for the
        // prefix test.
        if (next.is_relative()) next = p.parent_path() / next;
        next = next.lexically_normal();
        if (next.string().rfind("/proc/", 0) == 0) return true;
        p = next;
    }
    return false;
}

Target TargetOf(const std::string& path) {
    struct stat self {};
    // Any lstat failure counts as New, not just a missing file; a folder that cannot be searched
    // shows up when the temporary file is created.
    if (::lstat(path.c_str(), &self) != 0) return Target::New;
    if (S_ISREG(self.st_mode)) return Target::Regular;
    if (S_ISDIR(self.st_mode)) return Target::Folder;
    if (!S_ISLNK(self.st_mode)) return Target::InPlace;
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return Target::Dangling;
    if (S_ISDIR(target.st_mode)) return Target::Folder;
    // With standard output redirected to a regular file, stat alone would take /dev/stdout for an
    // ordinary link to a file.
    if (!S_ISREG(target.st_mode) || ThroughProcessDescriptor(path)) return Target::InPlace;
    return Target::LinkToFile;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string* error) {
    return Open(path, error, false);
}

std::unique_ptr<OutputFile> OutputFile::OpenReplacing(const std::string& path, std::string* error) {
    return Open(path, error, true);
}

// New and regular targets get a temporary file in both modes. With `replaceOnly`, links to a file
// or to nothing do too, since the rename replaces the link itself; devices are then refused.
std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, std::string* error, bool replaceOnly) {
    auto fail = [&](std::string message) -> std::unique_ptr<OutputFile> {
        Fail(error, std::move(message));
        return nullptr;
    };
    if (path.empty()) return fail("Cannot write a file without a name");
    std::unique_ptr<OutputFile> out(new OutputFile());
    out->path_ = path;
    const Target target = TargetOf(path);
    if (target == Target::Folder) return fail(fmt::format("Cannot write {}: it is a folder", path));
    if (replaceOnly && target == Target::InPlace)
        return fail(fmt::format("Cannot write {}: it is not a file", path));
    if (!replaceOnly && target == Target::LinkToFile) {
        std::error_code ec;
        return fail(fmt::format("Cannot write {}: it is a link to {}; name that file itself",
                                path, fs::canonical(path, ec).string()));
    }
    if (!replaceOnly && target == Target::Dangling)
        return fail(fmt::format("Cannot write {}: it is a link to nothing", path));
    // tmp_ stays empty on this path, which tells Commit and the destructor that there is nothing
    // to sync, rename or unlink.
    if (target == Target::InPlace) {
        // Appending: a redirected standard output keeps what is already in it.
        out->fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (out->fd_ < 0) return fail(fmt::format("Cannot write {}: {}", path, Reason(errno)));
        return out;
    }
    std::error_code ec;
    const fs::path parent = fs::path(path).parent_path();
    // An error here is not final: it is reported only if creating the temporary file fails too, as
    // the likelier cause.
    if (!parent.empty()) fs::create_directories(parent, ec);
    // A name of its own for every write: a temporary file or folder left by
    // a crash (or by anyone) never blocks the next write.
    std::string tmp = path + ".tmp-XXXXXX";
    // The file sits beside the target because rename works only within one file system. mkostemp
    // fills in the X's inside `tmp` itself.
    out->fd_ = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (out->fd_ < 0) {
        const int err = errno;
        return fail(fmt::format("Cannot write {}: {}", path, ec ? ec.message() : Reason(err)));
    }
    // Set only once the file exists, so a failed open leaves the destructor nothing to unlink.
    out->tmp_ = tmp;
    // mkostemp makes the file private; the output gets the usual rights.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(out->fd_, 0666 & ~mask);
    return out;
}

// Also cleans up after a Commit that failed. Bytes already written in place stay where they are.
OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tmp_.empty()) ::unlink(tmp_.c_str());
}

// After one failure later pieces are refused, so the output never continues past a gap. It is also
// false after Commit, which closes the descriptor.
bool OutputFile::Write(const std::string& bytes) {
    if (!failure_.empty() || fd_ < 0) return false;
    int err = 0;
    if (WriteAll(fd_, bytes.data(), bytes.size(), err)) return true;
    failure_ = fmt::format("Cannot write {}: {}", path_, Reason(err));
    return false;
}

bool OutputFile::Commit(std::string* error) {
    if (committed_) return true;
    if (fd_ < 0) return Fail(error, fmt::format("Cannot write {}: it was not opened", path_));
    // Devices and pipes have nothing to sync; a regular file must be on the disk before the rename.
    if (failure_.empty() && !tmp_.empty() && ::fsync(fd_) != 0)
        failure_ = fmt::format("Cannot write {}: {}", path_, Reason(errno));
    // Closes even after a failed write, so the descriptor is not leaked; an earlier failure keeps
    // its place as the reason.
    if (::close(fd_) != 0 && failure_.empty()) failure_ = fmt::format("Cannot write {}: {}", path_, Reason(errno));
    // Must come before the returns below, or the destructor would close the same descriptor number
    // again.
    fd_ = -1;
    if (!failure_.empty()) return Fail(error, failure_);
    if (!tmp_.empty() && std::rename(tmp_.c_str(), path_.c_str()) != 0)
        return Fail(error, fmt::format("Cannot replace {}: {}", path_, Reason(errno)));
    // Set only after the rename, so that a failed one leaves the destructor to remove the
    // temporary file.
    committed_ = true;
    return true;
}

namespace {
bool WriteWhole(std::unique_ptr<OutputFile> out, const std::string& content, std::string& reason) {
    if (!out) return false;
    // The result can be ignored: Commit fails with the reason Write kept, and nothing is renamed.
    out->Write(content);
    return out->Commit(&reason);
}
}  // namespace

bool Files::WriteTextAtomic(const std::string& path, const std::string& content, std::string* error) {
    // The game's own files are always replaced whole; a link standing at
    // their path is replaced, never written through.
    std::string reason;
    // Collecting the reason locally keeps Open and Commit from logging, so Fail below reports it
    // once, to the caller or to the log.
    if (WriteWhole(OutputFile::OpenReplacing(path, &reason), content, reason)) return true;
    return Fail(error, reason);
}

bool Files::WriteOutput(const std::string& path, const std::string& content, std::string* error) {
    std::string reason;
    if (WriteWhole(OutputFile::Open(path, &reason), content, reason)) return true;
    return Fail(error, reason);
}

// Without `error`, ReadText and WriteTextAtomic do the logging; with it the read is repeated here,
// as ReadText cannot hand back its reason. Only the bytes are copied, not the source's
// permissions.
bool Files::Copy(const std::string& from, const std::string& to, std::string* error) {
    if (!error) {
        auto text = ReadText(from);
        if (!text) return false;
        return WriteTextAtomic(to, *text);
    }
    std::ifstream in(from, std::ios::binary);
    if (!in) return Fail(error, fmt::format("Cannot read {}: {}", from, std::strerror(errno)));
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return Fail(error, fmt::format("Cannot read {}: read failed", from));
    return WriteTextAtomic(to, ss.str(), error);
}

// False means either that nothing was there or that removal failed; neither is logged.
bool Files::Remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // The error code decides, because create_directories also returns false when the folder
    // already exists.
    if (ec) {
        Log::Errorf("Cannot create {}: {}", path, ec.message());
        return false;
    }
    return true;
}

// An absolute `b` replaces `a`: joining "/a" and "/b" gives "/b".
std::string Files::Join(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

namespace {
// An empty string means "not worked out yet". The getters return references into this state, so a
// later setter or Reset changes what a caller still holds.
struct PathState {
    std::string assets;
    std::string data;
    bool dataNamed = false;  // --data-dir, rather than the XDG default
};
PathState& P() {
    static PathState p;
    return p;
}
// A variable set to nothing counts as unset. XDG_DATA_HOME=/data gives /data/mintfall; with only
// HOME=/home/me it is /home/me/.local/share/mintfall.
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "mintfall").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/mintfall").string();
    return (fs::temp_directory_path() / "mintfall").string();
}
std::string DefaultConfigDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return (fs::path(x) / "mintfall").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".config/mintfall").string();
    // Named apart from the data folder's fallback, so the two do not share a folder.
    return (fs::temp_directory_path() / "mintfall-config").string();
}
std::string RunningExecutable() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : self.string();
}
}  // namespace

std::string Paths::InstalledAssetDirectory(const std::string& executable) {
    if (executable.empty()) return {};
    std::error_code ec;
    // Going up twice drops the file name and its folder: /usr/bin/mintfall leads to
    // /usr/share/mintfall.
    const fs::path dir = fs::path(executable).parent_path().parent_path() / "share" / "mintfall";
    // The levels are what every run needs; a share/mintfall without them is
    // somebody else's folder.
    if (!fs::is_directory(dir / "levels", ec)) return {};
    return fs::weakly_canonical(dir, ec).string();
}

const std::string& Paths::AssetDirectory() {
    auto& p = P();
    if (p.assets.empty()) {
        if (const char* env = std::getenv("MINTFALL_ASSETS"); env && *env)
            p.assets = env;
        else
            p.assets = InstalledAssetDirectory(RunningExecutable());
#ifdef MINTFALL_ASSET_DIR
        if (p.assets.empty()) p.assets = MINTFALL_ASSET_DIR;
#endif
        // Storing "." makes later calls return at once instead of searching and logging again.
        if (p.assets.empty()) {
            Log::Error("Cannot find the game's assets: no ../share/mintfall beside the executable; set MINTFALL_ASSETS");
            p.assets = ".";
        }
    }
    return p.assets;
}

// An empty `dir` makes the next AssetDirectory call search again.
void Paths::SetAssetDirectory(const std::string& dir) { P().assets = dir; }

const std::string& Paths::PersistentDataDirectory() {
    auto& p = P();
    if (p.data.empty()) {
        const std::string dir = DefaultDataDir();
        // Created first, so that every link in the path can be resolved. If creation fails, that
        // is logged and the name is kept all the same.
        Files::CreateDirectories(dir);
        p.data = CanonicalFolder(dir);
    }
    return p.data;
}

namespace {
// Absolute and canonical, so the folder is named the same from any working
// directory and through any link to it.
std::string Canonical(const std::string& dir) {
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    if (ec) return dir;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute : canonical).lexically_normal().string();
}
}  // namespace

std::string Paths::CanonicalFolder(const std::string& dir) {
    // The trimming below stops at one character, so the root folder stays "/".
    std::string c = Canonical(dir);
    while (c.size() > 1 && c.back() == '/') c.pop_back();
    return c;
}

void Paths::SetPersistentDataDirectory(const std::string& dir) {
    Files::CreateDirectories(dir);
    P().data = CanonicalFolder(dir);
    // From here on ConfigDirectory answers with this folder too.
    P().dataNamed = true;
}

std::string Paths::ConfigDirectory() { return P().dataNamed ? P().data : DefaultConfigDir(); }

std::string Paths::ConfigFile(const std::string& name) { return Files::Join(ConfigDirectory(), name); }

void Paths::Reset() { P() = PathState{}; }

namespace {
// The snapshot reads P() directly, since calling the getters would look up folders and could
// create one.
const ProcessState::Registration filesRegistration{"Paths", ProcessState::Stage::Engine, &Paths::Reset, [] {
    return nlohmann::json{{"assets", P().assets}, {"data", P().data}, {"dataNamed", P().dataNamed}};
}};
}  // namespace

}  // namespace Engine
