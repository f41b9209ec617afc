/*
 * Loads linked chapter descriptions and answers questions about level and chapter numbers across
 * them. Load follows the resource names from file to file and links the results, each chapter
 * owning its successor. The queries first flatten the links into a list with Chain, so they share
 * one guard against loops and see the chain as it is at that moment. Level files are found from a
 * path built by BasePath and read either at once or, through a task runner, on a later frame.
 */
#include "services/Chapter.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "services/TaskRunner.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace Oriel {

namespace {

// "chapters/forest" gives "forest"; a name without a slash is returned whole.
std::string BaseName(const std::string& resourceName) {
    auto slash = resourceName.find_last_of('/');
    return slash == std::string::npos ? resourceName : resourceName.substr(slash + 1);
}

/// One chapter's own fields; `next` is returned as its resource name.
std::shared_ptr<Chapter> ReadChapter(const std::string& resourceName, std::string& nextName) {
    auto json = Engine::Resources::LoadJson(resourceName);
    if (!json) return nullptr;
    if (!json->is_object()) {
        Engine::Log::Errorf("Chapter {} is not an object", resourceName);
        return nullptr;
    }
    auto chapter = std::make_shared<Chapter>();
    chapter->name = BaseName(resourceName);
    try {
        // value() falls back to the default for a missing field but throws for one of the wrong
        // type, such as a text levelCount, and the handler below then rejects the whole chapter.
        chapter->levelType = json->value("levelType", chapter->levelType);
        chapter->levelPrefix = json->value("levelPrefix", chapter->levelPrefix);
        chapter->levelPostfix = json->value("levelPostfix", chapter->levelPostfix);
        chapter->levelCount = json->value("levelCount", chapter->levelCount);
        chapter->repeatable = json->value("repeatable", chapter->repeatable);
        auto next = json->find("next");
        nextName = next == json->end() || next->is_null() ? std::string() : next->get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        Engine::Log::Errorf("Chapter {} is malformed: {}", resourceName, e.what());
        return nullptr;
    }
    // The level lookups add up the counts and rely on the running total never going down.
    if (chapter->levelCount < 0) {
        Engine::Log::Errorf("Chapter {} has a negative levelCount", resourceName);
        return nullptr;
    }
    return chapter;
}

// With an empty variant both paths are equal, and the first attempt is skipped so the same file is
// not tried twice.
std::optional<std::string> ReadVariantOrPlain(const std::string& variantPath, const std::string& plainPath) {
    if (variantPath != plainPath) {
        if (auto bytes = Engine::Files::ReadTextIfExists(variantPath)) return bytes;
    }
    return Engine::Files::ReadText(plainPath);
}

// The parameters are values, not references, because the coroutine resumes after its caller has
// returned.
Engine::Task ReadOnLaterFrame(std::string variantPath, std::string plainPath, Chapter::LevelCallback done) {
    co_await Engine::NextFrame();
    auto bytes = ReadVariantOrPlain(variantPath, plainPath);
    if (done) done(std::move(bytes));
}

// Created on first use, so chapters can be loaded and queried without a runner; only GetLevel
// needs one.
TaskRunner& Runner() {
    static Engine::Ref<TaskRunner> runner;
    if (!runner) runner = &TaskRunner::Create("Chapter");
    return *runner;
}

}  // namespace

std::shared_ptr<Chapter> Chapter::Load(const std::string& resourceName) {
    std::string nextName;
    auto first = ReadChapter(resourceName, nextName);
    if (!first) return nullptr;
    std::set<std::string> seen = {resourceName};
    Chapter* last = first.get();
    while (!nextName.empty()) {
        // Names are checked before loading. If a leads to b and b back to a, b keeps an empty
        // next; linking it would make the two own each other and never be freed.
        if (!seen.insert(nextName).second) {
            Engine::Log::Errorf("Chapter {} leads back to {}; the chain ends there", last->name, nextName);
            break;
        }
        std::string after;
        auto chapter = ReadChapter(nextName, after);
        if (!chapter) {
            Engine::Log::Errorf("Chapter {} is followed by {}, which could not be loaded; the chain ends there",
                                last->name, nextName);
            break;
        }
        last->next = chapter;
        last = chapter.get();
        nextName = after;
    }
    return first;
}

std::vector<const Chapter*> Chapter::Chain() const {
    std::vector<const Chapter*> chain;
    for (const Chapter* c = this; c; c = c->next.get()) {
        // Load never builds a loop, but next is a public field and can be linked by hand.
        if (std::find(chain.begin(), chain.end(), c) != chain.end()) {
            // A loop would make every walk endless; treat it as the end.
            Engine::Log::Errorf("Chapter {} leads back to {}; the chain ends there", chain.back()->name, c->name);
            break;
        }
        chain.push_back(c);
    }
    return chain;
}

int64_t Chapter::LevelCountFromAllChapters() const {
    int64_t sum = 0;
    for (const Chapter* c : Chain()) sum += c->levelCount;
    return sum;
}

int32_t Chapter::ChapterCount() const { return static_cast<int32_t>(Chain().size()); }

std::vector<const Chapter*> Chapter::GetAllChapters() const { return Chain(); }

const Chapter* Chapter::GetChapter(int32_t index) const {
    const auto chain = Chain();
    const auto count = static_cast<int32_t>(chain.size());
    // The list holds at least this chapter, so the count is never zero. With 3 chapters, index 7
    // becomes 1, and index -1 stays -1 after the remainder and then becomes 2. Only the flag of
    // the chapter being asked counts, not those further along.
    if (repeatable) {
        index %= count;
        if (index < 0) index += count;
    }
    if (index < 0) {
        Engine::Log::Errorf("Chapter index {} is before the first chapter", index);
        return nullptr;
    }
    if (index >= count) {
        Engine::Log::Errorf("Chapter {} ends and cannot access chapter {}", count - 1, index);
        return nullptr;
    }
    return chain[static_cast<size_t>(index)];
}

int64_t Chapter::GetRepeatedLevel(int64_t level) const {
    const int64_t n = LevelCountFromAllChapters();
    if (n == 0) return level;
    // Levels start at 1, so the remainder is taken on a zero-based number. With 30 levels, 30
    // stays 30 and 31 becomes 1.
    return (level - 1) % n + 1;
}

const Chapter* Chapter::GetChapterByLevel(int64_t level) const {
    if (repeatable) level = GetRepeatedLevel(level);
    const auto chain = Chain();
    int64_t lastLevel = 0;
    // With counts 10 and 5, level 12 is beyond the first total of 10 but within the second of 15,
    // so the second chapter is returned. For levels from 1 up, a chapter without levels is passed
    // over.
    for (const Chapter* c : chain) {
        lastLevel += c->levelCount;
        if (lastLevel >= level) return c;
    }
    Engine::Log::Errorf("Chapter {} ends and cannot access chapter after it", chain.size());
    return nullptr;
}

// Compares addresses, not names, so a chapter from a separate Load of the same asset is not found.
int32_t Chapter::FindChapterIndex(const Chapter* chapter) const {
    const auto chain = Chain();
    for (size_t i = 0; i < chain.size(); ++i)
        if (chain[i] == chapter) return static_cast<int32_t>(i);
    Engine::Log::Errorf("Chapter {} ends and cannot access chapter {}", chain.size() - 1,
                        chapter ? chapter->name : std::string("none"));
    return -1;
}

// With counts 10 and 5, index 1 gives 10 and index 3 gives -1. The index is not wrapped, even for
// a repeatable chapter, and a negative one gives 0.
int64_t Chapter::GetTotalLevelsBeforeChapter(int32_t index) const {
    const auto chain = Chain();
    const auto count = static_cast<int32_t>(chain.size());
    if (index >= count)
        Engine::Log::Errorf("There are only {} chapters, but you tried to access chapter {}", count,
                            static_cast<int64_t>(index) + 1);
    int64_t sum = 0;
    for (int32_t i = 0; i < index; ++i) {
        if (i >= count) {
            Engine::Log::Errorf("Chapter {} ends and cannot access chapter {}", i, i);
            return -1;
        }
        sum += chain[static_cast<size_t>(i)]->levelCount;
    }
    return sum;
}

// The number in the file name counts across the chain, while the folder and prefix come from this
// chapter, whichever chapter holds the level. Level 12 with the default prefix ends in "level_12",
// to which callers add the variant and postfix.
std::string Chapter::BasePath(int64_t level) const {
    if (repeatable) level = GetRepeatedLevel(level);
    std::string dir = Engine::Files::Join(Engine::Files::Join(Engine::Paths::AssetDirectory(), "Levels"), levelType);
    return Engine::Files::Join(dir, levelPrefix + std::to_string(level));
}

std::string Chapter::LevelPath(int64_t level, const std::string& variant) const {
    return BasePath(level) + variant + levelPostfix;
}

std::optional<std::string> Chapter::ReadLevel(int64_t level, const std::string& variant) const {
    const std::string base = BasePath(level);
    return ReadVariantOrPlain(base + variant + levelPostfix, base + levelPostfix);
}

void Chapter::GetLevel(int64_t level, const std::string& variant, LevelCallback done) const {
    // Paths are fixed now, so the read does not depend on this chapter
    // outliving the frame.
    const std::string base = BasePath(level);
    Runner().StartTask(ReadOnLaterFrame(base + variant + levelPostfix, base + levelPostfix, std::move(done)));
}

}  // namespace Oriel
