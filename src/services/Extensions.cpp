#include "services/Extensions.h"
#include "engine/GameObject.h"

#include <gmpxx.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <locale>

namespace Oriel {

namespace {

// Inserts the current locale's group separators into an optionally signed
// string of decimal digits.
std::string Group(const std::string& number) {
    const auto& punct = std::use_facet<std::numpunct<char>>(std::locale());
    std::string grouping = punct.grouping();
    // The classic locale defines no grouping; the interface still wants
    // "12,345" there, so fall back to groups of three.
    if (grouping.empty()) grouping = "\3";
    const char separator = punct.thousands_sep();

    size_t signLength = (!number.empty() && (number[0] == '-' || number[0] == '+')) ? 1 : 0;
    std::string digits = number.substr(signLength);

    // Walk from the right, cutting groups of the sizes the locale names; the
    // last size repeats, and a size of 0 or CHAR_MAX ends grouping.
    std::string out;
    size_t remaining = digits.size();
    size_t groupIndex = 0;
    while (remaining > 0) {
        char size = grouping[std::min(groupIndex, grouping.size() - 1)];
        if (size <= 0 || size == CHAR_MAX || static_cast<size_t>(size) >= remaining) {
            out.insert(0, digits, 0, remaining);
            break;
        }
        out.insert(0, digits, remaining - static_cast<size_t>(size), static_cast<size_t>(size));
        out.insert(out.begin(), separator);
        remaining -= static_cast<size_t>(size);
        ++groupIndex;
    }
    return number.substr(0, signLength) + out;
}

}  // namespace

std::string Extensions::Format(int32_t value) { return Group(std::to_string(value)); }

std::string Extensions::Format(int64_t value) { return Group(std::to_string(value)); }

std::string Extensions::Format(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    double rounded = std::round(static_cast<double>(value));
    // A small negative value rounds to zero, which shows without a sign.
    if (rounded == 0.0) rounded = 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return Group(buffer);
}

std::string Extensions::Format(const mpz_class& value) { return Group(value.get_str(10)); }

std::string Extensions::ToTimer(int64_t seconds) {
    std::string text;
    if (seconds >= 86400) text += std::to_string(seconds / 86400) + "d ";
    text += std::to_string(seconds % 86400 / 3600) + "h ";
    text += std::to_string(seconds % 3600 / 60) + "m";
    if (seconds < 86400) text += " " + std::to_string(seconds % 60) + "s";
    return text;
}

bool Extensions::IsNan(Engine::Vector3 v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

bool Extensions::IsNan(const Engine::Quaternion& q) {
    return std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z) || std::isnan(q.w);
}

int64_t Extensions::UnixSeconds(std::chrono::system_clock::time_point dateTime) {
    using namespace std::chrono;
    // Exact integer rounding: converting the clock's count to seconds in
    // floating point would blur the halves this has to tell apart.
    const auto since = dateTime - time_point_cast<system_clock::duration>(epochStart);
    const auto whole = floor<seconds>(since);
    const auto rest = since - whole;  // in [0, 1 s)
    int64_t result = whole.count();
    const auto half = duration_cast<system_clock::duration>(milliseconds(500));
    if (rest > half || (rest == half && (result & 1) != 0)) ++result;
    return result;
}

}  // namespace Oriel


namespace Oriel {

void Extensions::SetLayerRecursively(Engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Engine::Transform* child : object.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

void Extensions::SetLayerRecursively(Engine::GameObject& object, int layer, int excludeLayer) {
    if (object.layer() != excludeLayer) object.SetLayer(layer);
    for (Engine::Transform* child : object.transform().children())
        SetLayerRecursively(child->gameObject(), layer, excludeLayer);
}

}  // namespace Oriel
