#pragma once
#include "services/BigIntegerFwd.h"

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/Math.h"

namespace Engine {
class GameObject;
}

namespace Oriel {

/// Small conversions and interface texts shared by the service library and the game.
class Extensions {
public:
    /// 1970-01-01 00:00:00 UTC.
    static constexpr std::chrono::sys_seconds epochStart{};

    static Engine::Vector2 ToVector2(Engine::Vector3 v) { return {v.x, v.y}; }
    static Engine::Vector3 ToVector3(Engine::Vector2 v) { return {v.x, v.y, 0.0f}; }

    /// Whole number with the current locale's group separator ("12,345").
    /// A locale without grouping rules (the classic one) groups by threes.
    static std::string Format(int32_t value);
    static std::string Format(int64_t value);
    /// Rounded to a whole number, halves away from zero.
    static std::string Format(float value);
    static std::string Format(const mpz_class& value);

    /// "1d 2h 3m" from a day on, "0h 5m 7s" below.
    static std::string ToTimer(int64_t seconds);

    /// Sets `layer` on the object and all its descendants.
    static void SetLayerRecursively(Engine::GameObject& object, int layer);
    /// As above, leaving objects already on `excludeLayer` as they are (their
    /// children are still visited).
    static void SetLayerRecursively(Engine::GameObject& object, int layer, int excludeLayer);

    static bool IsNan(Engine::Vector3 v);
    static bool IsNan(const Engine::Quaternion& q);

    /// Seconds since epochStart, rounded to the nearest second, halves to even.
    static int64_t UnixSeconds(std::chrono::system_clock::time_point dateTime);
};

}  // namespace Oriel
