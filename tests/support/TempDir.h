/*
 * Creates a uniquely named directory on construction and deletes it on destruction; if creation
 * fails, the path stays empty.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

namespace TestSupport {

/// A fresh directory under the system temp folder, removed with its contents.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mintfall-test-XXXXXX").string();
        // mkdtemp overwrites the X's in tmpl itself, so tmpl holds the real name afterwards.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

private:
    std::string path_;
};

}  // namespace TestSupport
