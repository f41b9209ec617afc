#include "engine/Files.h"

#include "engine/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Engine {

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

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

bool Files::WriteTextAtomic(const std::string& path, const std::string& content, std::string* error) {
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return Fail(error, fmt::format("Cannot write {}: {}", tmp, std::strerror(errno)));
    bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    int writeErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::string reason = std::strerror(writeErrno ? writeErrno : errno);
        std::remove(tmp.c_str());
        return Fail(error, fmt::format("Cannot write {}: {}", tmp, reason));
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::remove(tmp.c_str());
        return Fail(error, fmt::format("Cannot replace {}: {}", path, reason));
    }
    return true;
}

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

bool Files::Remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::CreateDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) {
        Log::Errorf("Cannot create {}: {}", path, ec.message());
        return false;
    }
    return true;
}

std::string Files::Join(const std::string& a, const std::string& b) { return (fs::path(a) / b).string(); }

TemporaryDirectory::TemporaryDirectory(const std::string& prefix) {
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
}

namespace {
struct PathState {
    std::string assets;
    std::string data;
    bool dataNamed = false;  // --data-dir, rather than the XDG default
};
PathState& P() {
    static PathState p;
    return p;
}
std::string DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return (fs::path(x) / "mintfall").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".local/share/mintfall").string();
    return (fs::temp_directory_path() / "mintfall").string();
}
std::string DefaultConfigDir() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return (fs::path(x) / "mintfall").string();
    if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / ".config/mintfall").string();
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
        if (p.assets.empty()) {
            Log::Error("Cannot find the game's assets: no ../share/mintfall beside the executable; set MINTFALL_ASSETS");
            p.assets = ".";
        }
    }
    return p.assets;
}

void Paths::SetAssetDirectory(const std::string& dir) { P().assets = dir; }

const std::string& Paths::PersistentDataDirectory() {
    auto& p = P();
    if (p.data.empty()) {
        p.data = DefaultDataDir();
        Files::CreateDirectories(p.data);
    }
    return p.data;
}

void Paths::SetPersistentDataDirectory(const std::string& dir) {
    P().data = dir;
    P().dataNamed = true;
    Files::CreateDirectories(dir);
}

std::string Paths::ConfigDirectory() { return P().dataNamed ? P().data : DefaultConfigDir(); }

std::string Paths::ConfigFile(const std::string& name) { return Files::Join(ConfigDirectory(), name); }

void Paths::Reset() { P() = PathState{}; }

}  // namespace Engine
