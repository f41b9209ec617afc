#pragma once
#include "services/BigIntegerFwd.h"

#include <array>
#include <cstdint>
#include <string>
#include <functional>
#include <utility>

namespace Engine {
class Component;
class GameObject;
class Transform;
struct Prefab;
struct Vector3;
}  // namespace Engine

namespace Mintfall {

/// Game-wide helpers.
class Utils {
public:
    /// Unit suffixes by number of thousands divisions.
    static constexpr std::array<const char*, 5> Abbreviations = {"", "K", "M", "B", "T"};

    /// (number text, unit suffix) for amounts of currency and the like: 1234
    /// gives ("1", "K"); the remainder is dropped. For non-negative numbers.
    static std::pair<std::string, std::string> FormatNumber(int64_t number);
    /// As above with two more digits of the next smaller unit: 1234 gives
    /// ("1.23", "K"), 123456 gives ("123.4", "K"). For non-negative numbers.
    static std::pair<std::string, std::string> FormatNumber(const mpz_class& number);

    /// Abbreviations[i], then "aa", "ab", ... "az", "ba", ... beyond the table.
    static std::string Suffix(int i);

    /// Runs `action` after `frameCount` frames, on a task of `host`; at once
    /// (during the call) when frameCount <= 0.
    static void DelayFrame(Engine::Component& host, int frameCount, std::function<void()> action);

    /// A burst that plays once: a copy of `effect` under `parent`, upright at
    /// `position` (on `layer` when one is given), played and destroyed after a
    /// second of real time, so it never lingers while the game runs slowed or
    /// sped up. Nothing happens without an effect.
    static void PlayEffectOnce(const Engine::Prefab& effect, Engine::Transform& parent, const Engine::Vector3& position,
                               int layer = -1);

    /// Sets the layer of the object and every descendant, depth first.
    static void SetLayerRecursively(Engine::GameObject& object, int layer);
    /// By layer name; an unknown name is logged and changes nothing.
    static void SetLayerRecursively(Engine::GameObject& object, const std::string& layerName);
};

}  // namespace Mintfall
