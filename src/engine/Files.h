#pragma once
#include <memory>
#include <optional>
#include <string>

namespace Engine {

/// Plain file access. Failures are logged with the path and the reason and
/// reported through the return value; nothing throws.
class Files {
public:
    static bool Exists(const std::string& path);
    /// The whole file, or nothing (logged) when it cannot be read.
    static std::optional<std::string> ReadText(const std::string& path);
    /// Like ReadText but silent when the file does not exist.
    static std::optional<std::string> ReadTextIfExists(const std::string& path);
    /// Writes the whole file, replacing it atomically: the bytes go to a
    /// sibling file that is flushed and then renamed over the target, so a
    /// crash leaves either the old or the new content, never a torn file.
    /// With `error` given, a failure is described there instead of logged.
    static bool WriteTextAtomic(const std::string& path, const std::string& content, std::string* error = nullptr);
    /// The one writer of files the game makes for the player (state dumps,
    /// screenshots, recordings): a regular file or a new path is replaced
    /// atomically like WriteTextAtomic, missing folders above it are made; a
    /// device, FIFO or terminal, and /dev/stdout whatever it is redirected
    /// to, is written in place (appended); a folder, or a link to a file or
    /// to nothing, is refused. `error` as for WriteTextAtomic.
    static bool WriteOutput(const std::string& path, const std::string& content, std::string* error = nullptr);
    /// Copies atomically like WriteTextAtomic; `error` as there.
    static bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr);
    static bool Remove(const std::string& path);
    static bool CreateDirectories(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
};

/// An output written piece by piece (a recording), with the rules of
/// Files::WriteOutput: onto a regular file or a new path the pieces go to a
/// sibling temporary file that Commit renames over the target, so the target
/// only ever holds a whole output; a device or FIFO is written in place.
/// Dropped uncommitted, the temporary file is removed.
class OutputFile {
public:
    /// Nothing, with the reason in `error`, when the path is a folder or
    /// nothing can be created there.
    static std::unique_ptr<OutputFile> Open(const std::string& path, std::string* error);
    /// Always a whole replacement (the game's own files): a device or FIFO
    /// (or a link to one) is refused, a link to a file is replaced itself
    /// rather than written through.
    static std::unique_ptr<OutputFile> OpenReplacing(const std::string& path, std::string* error);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// Goes straight to the file (no buffer), so a run that then crashes
    /// leaves what it wrote in the temporary file. False once any write has
    /// failed; the reason is kept for Commit.
    bool Write(const std::string& bytes);
    /// Finishes the output; false with the reason of the first failure.
    bool Commit(std::string* error);
    const std::string& path() const { return path_; }

private:
    OutputFile() = default;
    static std::unique_ptr<OutputFile> Open(const std::string& path, std::string* error, bool replaceOnly);
    std::string path_;
    std::string tmp_;  // empty when writing in place
    int fd_ = -1;
    std::string failure_;
    bool committed_ = false;
};

/// A fresh directory under the system's temporary folder, removed with its
/// contents when this goes; Path() is empty when it could not be made.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const std::string& prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

/// Where the game reads its authored data and keeps the player's files.
class Paths {
public:
    /// Read-only authored data: $MINTFALL_ASSETS when set, else
    /// ../share/mintfall beside the executable (an installed game), else the
    /// checkout's `assets/` in a build tree that was configured with it.
    static const std::string& AssetDirectory();
    static void SetAssetDirectory(const std::string& dir);
    /// The installed asset folder for an executable at `executable`, or empty
    /// when that prefix holds none.
    static std::string InstalledAssetDirectory(const std::string& executable);
    /// The player's data: $XDG_DATA_HOME/mintfall (or ~/.local/share/mintfall)
    /// unless set with `--data-dir`. Created on first use.
    static const std::string& PersistentDataDirectory();
    /// Creates the folder and keeps its absolute, canonical name.
    static void SetPersistentDataDirectory(const std::string& dir);
    /// `dir` made absolute and canonical (links resolved as far as the folders
    /// exist), without a trailing "/": two names of one folder compare equal.
    static std::string CanonicalFolder(const std::string& dir);
    /// The player's settings of this machine (window size and place, and the
    /// like): $XDG_CONFIG_HOME/mintfall (or ~/.config/mintfall), or the folder
    /// named with `--data-dir`, so a run given its own data folder leaves the
    /// player's settings alone. Not created here: only a writer needs it.
    static std::string ConfigDirectory();
    /// A file in ConfigDirectory().
    static std::string ConfigFile(const std::string& name);
    /// Back to the defaults; tests use it between cases.
    static void Reset();
};

}  // namespace Engine
