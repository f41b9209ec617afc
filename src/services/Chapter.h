#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Oriel {

/// One chapter of a numbered level sequence, authored as a description asset;
/// chapters form a chain through `next`. Levels are numbered from 1 across the
/// whole chain, chapters from 0. Every operation walks the chain from the
/// chapter it is called on. Chain faults are logged and answered with none
/// or -1; nothing throws.
class Chapter {
public:
    /// Called with a level file's bytes, or nothing when it could not be read.
    using LevelCallback = std::function<void(std::optional<std::string>)>;

    /// The asset's name, used in diagnostics.
    std::string name;
    /// Folder of the chapter's level files below "Levels" in the asset directory.
    std::string levelType;
    std::string levelPrefix = "level_";
    /// Suffix after the level number (and variant).
    std::string levelPostfix = ".txt";
    int32_t levelCount = 0;
    /// Level and chapter numbers wrap around the chain.
    bool repeatable = false;
    /// The following chapter; none ends the chain.
    std::shared_ptr<Chapter> next;

    /// Loads a chapter asset and the chain after it from the asset directory
    /// ("chapters/forest" is assets/chapters/forest.json). Fields:
    /// levelType, levelPrefix, levelPostfix, levelCount, repeatable, and next
    /// as the resource name of the following chapter. Nothing (logged) when
    /// the asset is missing or malformed; a `next` that cannot be loaded, or
    /// that leads back into the chain, ends the chain there (logged).
    static std::shared_ptr<Chapter> Load(const std::string& resourceName);

    int32_t LevelCount() const { return levelCount; }
    /// Sum of levelCount from this chapter to the end of the chain.
    int64_t LevelCountFromAllChapters() const;
    /// Chapters from this one to the end.
    int32_t ChapterCount() const;
    std::vector<const Chapter*> GetAllChapters() const;

    /// The chapter `index` steps along the chain (wrapped when repeatable), or none.
    const Chapter* GetChapter(int32_t index) const;
    /// The chapter that holds `level` (wrapped when repeatable), or none.
    const Chapter* GetChapterByLevel(int64_t level) const;
    /// `level` folded onto 1..LevelCountFromAllChapters; unchanged over an empty chain.
    int64_t GetRepeatedLevel(int64_t level) const;
    /// Steps from this chapter to `chapter`, or -1.
    int32_t FindChapterIndex(const Chapter* chapter) const;
    /// Levels of the first `index` chapters, or -1 when the chain is shorter.
    int64_t GetTotalLevelsBeforeChapter(int32_t index) const;

    /// The level file's path: the variant's file, or the plain one when
    /// `variant` is empty.
    std::string LevelPath(int64_t level, const std::string& variant = {}) const;
    /// Reads a level file now: the variant's file when it exists, else the
    /// plain one. Nothing (logged) when neither can be read.
    std::optional<std::string> ReadLevel(int64_t level, const std::string& variant = {}) const;
    /// Reads a level file as ReadLevel does, but on a later frame, the way the
    /// asset directory is reached where it lies inside the application
    /// package; `done` is then called on the main thread. Needs a running
    /// engine; the read is dropped when the engine stops first.
    void GetLevel(int64_t level, const std::string& variant, LevelCallback done) const;

private:
    /// This chapter and its successors, stopping before a chapter met twice.
    std::vector<const Chapter*> Chain() const;
    std::string BasePath(int64_t level) const;
};

}  // namespace Oriel
