/*
 * Keeps level progress in the secure store under keys built from the level type, and holds the
 * selected type and the listeners in one process-wide state. Complete compares a result with the
 * stored values, writes what improved and then notifies. The selected type is not stored, so a new
 * process starts at "main" while the selected level of each type is still there.
 */
#include "services/Level.h"

#include "engine/ProcessState.h"
#include "services/SecurePrefs.h"

#include <nlohmann/json.hpp>

namespace Oriel {

namespace {

struct LevelState {
    std::string selectedType = "main";
    Engine::Event<const std::string&, float> onGainScore;
    Engine::Event<const std::string&, int64_t> onUnlockLevel;
    Engine::Event<const std::string&, int64_t, float, float> onComplete;
};

LevelState& SharedLevel() {
    // Built on first use, so a listener can subscribe even while other files' globals are being
    // constructed.
    static LevelState state;
    return state;
}

// Level 3 of type "main" has its score under "level_main_3", beside "level_main_completed".
std::string ScoreKey(const std::string& type, int64_t level) { return Level::GetPrefsKey(type, std::to_string(level)); }

}  // namespace

std::string Level::GetPrefsKey(const std::string& type, const std::string& subKey) {
    std::string key = "level_" + type;
    if (!subKey.empty()) key += "_" + subKey;
    return key;
}

void Level::Select(const std::string& type, int64_t level) {
    SecurePrefs::SetLong(GetPrefsKey(type), level);
    SharedLevel().selectedType = type;
}

int64_t Level::GetSelected(const std::string& type) { return SecurePrefs::ReadLong(GetPrefsKey(type), 0, 0); }

int64_t Level::GetCompletedLevels(const std::string& type) {
    return SecurePrefs::ReadLong(GetPrefsKey(type, "completed"), 0, 0);
}

float Level::GetScore(const std::string& type, int64_t level) { return SecurePrefs::ReadFloat(ScoreKey(type, level)); }

void Level::Complete(const std::string& type, int64_t level, float score, float time) {
    // Read before anything is written: the gain and the unlock test below both need the old best.
    // With 50 stored and a score of 80, 80 is saved and the gain is 30; an equal or lower score
    // saves nothing.
    const float previous = GetScore(type, level);
    if (score > previous) {
        SecurePrefs::SetFloat(ScoreKey(type, level), score);
        SharedLevel().onGainScore.Invoke(type, score - previous);
    }
    // Replaying level 2 when 5 is the highest completed leaves 5.
    if (GetCompletedLevels(type) < level) SecurePrefs::SetLong(GetPrefsKey(type, "completed"), level);
    // The test looks at the old best score, not at the completed level, so after Reset a replay
    // announces its unlock again.
    if (previous == 0) SharedLevel().onUnlockLevel.Invoke(type, level + 1);
    SharedLevel().onComplete.Invoke(type, level, score, time);
}

void Level::Reset(const std::string& type) {
    // The completed level bounds the loop, so it has to outlive the scores; at 0 nothing is
    // deleted.
    const int64_t completed = GetCompletedLevels(type);
    for (int64_t level = 1; level <= completed; ++level) SecurePrefs::DeleteKey(ScoreKey(type, level));
}

const std::string& Level::SelectedType() { return SharedLevel().selectedType; }
void Level::SetSelectedType(const std::string& type) { SharedLevel().selectedType = type; }

Engine::Event<const std::string&, float>& Level::OnGainScore() { return SharedLevel().onGainScore; }
Engine::Event<const std::string&, int64_t>& Level::OnUnlockLevel() { return SharedLevel().onUnlockLevel; }
Engine::Event<const std::string&, int64_t, float, float>& Level::OnComplete() { return SharedLevel().onComplete; }

void Level::ResetState() {
    SharedLevel().selectedType = "main";
    SharedLevel().onGainScore.Clear();
    SharedLevel().onUnlockLevel.Clear();
    SharedLevel().onComplete.Clear();
}

namespace {
const Engine::ProcessState::Registration levelRegistration{
    "Level", Engine::ProcessState::Stage::Services, &Level::ResetState, [] {
        const LevelState& s = SharedLevel();
        return nlohmann::json{{"selectedType", s.selectedType},
                              {"listeners", {s.onGainScore.Count(), s.onUnlockLevel.Count(), s.onComplete.Count()}}};
    }};
}  // namespace

}  // namespace Oriel
