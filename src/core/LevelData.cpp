/*
 * Reads a level from JSON, writes it back and adds up its planned coins. FromJson walks the
 * document with a Reader that stores faults instead of stopping at the first, so a caller gets
 * either a complete level or one error listing them. Field, colour and obstacle names are checked
 * here, but counts may be negative and group names are any string. FromJson does not fill the
 * obstacle dictionary: BuildObstacleDataDict copies the list, so a change that
 * ValidateObstacleData makes after the copy does not reach it.
 */
#include "core/LevelData.h"

#include "core/LevelDataError.h"

#include <nlohmann/json.hpp>
#include <spdlog/fmt/fmt.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Mintfall {

using nlohmann::json;

// These names must match the ones PlacedObstacleKindFromName accepts, or a written level cannot be
// read back. The last return covers only a value outside the enum.
std::string_view PlacedObstacleKindName(PlacedObstacleKind kind) {
    switch (kind) {
        case PlacedObstacleKind::Box: return "Box";
        case PlacedObstacleKind::FakeCoin: return "FakeCoin";
    }
    return "Unknown";
}

namespace {

std::optional<PlacedObstacleKind> PlacedObstacleKindFromName(std::string_view name) {
    if (name == "Box") return PlacedObstacleKind::Box;
    if (name == "FakeCoin") return PlacedObstacleKind::FakeCoin;
    return std::nullopt;
}

std::string TypeName(const json& j) {
    return j.type_name();
}

std::string Indexed(const std::string& field, size_t i) {
    return fmt::format("{}[{}]", field, i);
}

// An empty field means the top level, where the key stands alone: "groups" there, but
// "coinData[0].color" inside an entry.
std::string Member(const std::string& field, const char* key) {
    return field.empty() ? std::string(key) : field + "." + key;
}

// Walks a level file and keeps every structural fault with the field it sits
// in, so that an author sees all of them in one run.
class Reader {
public:
    std::vector<LevelFault> faults;

    void Fail(std::string field, std::string message, std::string detail = {}) {
        faults.push_back({LevelFault::Severity::Error, std::move(field), std::move(message), std::move(detail)});
    }

    // An object whose keys are all in `known`; reports the others.
    bool Object(const json& j, const std::string& field, std::initializer_list<const char*> known) {
        if (!j.is_object()) {
            Fail(field, "must be an object", "found " + TypeName(j));
            return false;
        }
        // Unknown keys are recorded but the result is still true, so the caller goes on to read
        // the known ones and finds their faults too.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
            if (!ok) Fail(Member(field, it.key().c_str()), "unknown field");
        }
        return true;
    }

    // The member `key` of object `j`, or null; reports it when required and absent.
    const json* Get(const json& j, const std::string& field, const char* key, bool required) {
        // A key with a null value counts as present, so it fails the type check that follows
        // instead of taking the default. The returned pointer refers into j and lasts only as long
        // as j does.
        auto it = j.find(key);
        if (it == j.end()) {
            if (required) Fail(Member(field, key), "is required");
            return nullptr;
        }
        return &*it;
    }

    const json* Array(const json& j, const std::string& field) {
        if (!j.is_array()) {
            Fail(field, "must be an array", "found " + TypeName(j));
            return nullptr;
        }
        return &j;
    }

    std::optional<int32_t> Int(const json& j, const std::string& field) {
        // 8.0 is stored as a floating-point number and is refused, as is the string "8", which the
        // report shows in quotes.
        if (!j.is_number_integer()) {
            Fail(field, "must be a whole number",
                 "found " + (j.is_string() ? "\"" + j.get<std::string>() + "\"" : TypeName(j)));
            return std::nullopt;
        }
        // The parser stores non-negative integers as unsigned. A value above the int64_t range
        // would wrap if read as signed, so this branch compares before converting: 2147483647
        // passes, 2147483648 does not.
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Fail(field, "is out of range", std::to_string(v));
                return std::nullopt;
            }
            return static_cast<int32_t>(v);
        }
        auto v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            Fail(field, "is out of range", std::to_string(v));
            return std::nullopt;
        }
        return static_cast<int32_t>(v);
    }

    std::optional<float> Number(const json& j, const std::string& field) {
        if (!j.is_number()) {
            Fail(field, "must be a number", "found " + TypeName(j));
            return std::nullopt;
        }
        double v = j.get<double>();
        if (!std::isfinite(v) || std::abs(v) > 1e6) {
            Fail(field, "is out of range");
            return std::nullopt;
        }
        return static_cast<float>(v);
    }

    std::optional<std::string> String(const json& j, const std::string& field) {
        if (!j.is_string()) {
            Fail(field, "must be a string", "found " + TypeName(j));
            return std::nullopt;
        }
        return j.get<std::string>();
    }

    std::optional<ColorType> Color(const json& j, const std::string& field) {
        auto s = String(j, field);
        // String has already reported a value of the wrong type, so no second fault is added.
        if (!s) return std::nullopt;
        auto c = ColorTypeFromName(*s);
        if (!c)
            Fail(field, "unknown colour \"" + *s + "\"",
                 "colours are Red, Green, Blue, Yellow, Purple, Orange, DarkGreen, Brown, LightBlue, Pink");
        return c;
    }
};

// Reads one top-level array and hands over each element with its indexed name, such as
// "groups[2]". When an optional array is absent there are no calls, and the level's list stays as
// it was.
template <class F>
void EachElement(Reader& r, const json& parent, const char* key, bool required, F&& read) {
    const json* a = r.Get(parent, "", key, required);
    if (!a || !r.Array(*a, key)) return;
    for (size_t i = 0; i < a->size(); ++i) read((*a)[i], Indexed(key, i));
}

}  // namespace

LevelData LevelData::FromJson(const json& j, const std::string& source) {
    Reader r;
    LevelData level;
    // Stops at once when the top level is not an object, since going on would only add "is
    // required" faults that bury the real one.
    if (!r.Object(j, "",
                  {"notes", "groups", "groupMaxColor", "coinData", "predefinedData", "targetTrayPredefinedData",
                   "obstacleData", "placedObstacles"}))
        throw LevelDataError(source, r.faults);

    if (const json* n = r.Get(j, "", "notes", false))
        if (auto s = r.String(*n, "notes")) level.notes = *s;

    EachElement(r, j, "groups", true, [&](const json& e, const std::string& f) {
        if (auto s = r.String(e, f)) level.groups.push_back(*s);
    });

    if (const json* m = r.Get(j, "", "groupMaxColor", false))
        if (auto v = r.Int(*m, "groupMaxColor")) level.groupMaxColor = *v;

    // Both members are converted before either is tested, so an entry with a bad colour and a bad
    // count reports both. Repeated colours and counts of zero or below are kept; the Planned
    // methods deal with them.
    EachElement(r, j, "coinData", true, [&](const json& e, const std::string& f) {
        if (!r.Object(e, f, {"color", "count"})) return;
        const json* c = r.Get(e, f, "color", true);
        const json* n = r.Get(e, f, "count", true);
        auto color = c ? r.Color(*c, f + ".color") : std::nullopt;
        auto count = n ? r.Int(*n, f + ".count") : std::nullopt;
        if (color && count) level.coinData.push_back({*color, *count});
    });

    // After a fault ok drops the entry, yet reading continues so that each bad colour is named, as
    // in "predefinedData[1].color[0]". An empty colour array is accepted.
    EachElement(r, j, "predefinedData", false, [&](const json& e, const std::string& f) {
        if (!r.Object(e, f, {"group", "color"})) return;
        PredefinedData p;
        bool ok = true;
        if (const json* g = r.Get(e, f, "group", true)) {
            auto s = r.String(*g, f + ".group");
            ok = ok && s;
            if (s) p.group = *s;
        } else {
            ok = false;
        }
        if (const json* cs = r.Get(e, f, "color", true); cs && r.Array(*cs, f + ".color")) {
            for (size_t i = 0; i < cs->size(); ++i) {
                auto c = r.Color((*cs)[i], Indexed(f + ".color", i));
                ok = ok && c;
                if (c) p.color.push_back(*c);
            }
        } else {
            ok = false;
        }
        if (ok) level.predefinedData.push_back(std::move(p));
    });

    EachElement(r, j, "targetTrayPredefinedData", false, [&](const json& e, const std::string& f) {
        if (!r.Object(e, f, {"color"})) return;
        if (const json* c = r.Get(e, f, "color", true))
            if (auto color = r.Color(*c, f + ".color")) level.targetTrayPredefinedData.push_back({*color});
    });

    // A type listed twice passes here; BuildObstacleDataDict is what rejects it.
    EachElement(r, j, "obstacleData", false, [&](const json& e, const std::string& f) {
        if (!r.Object(e, f, {"type", "count"})) return;
        const json* t = r.Get(e, f, "type", true);
        const json* n = r.Get(e, f, "count", true);
        std::optional<ObstacleType> type;
        if (t)
            if (auto s = r.String(*t, f + ".type")) {
                type = ObstacleTypeFromName(*s);
                if (!type)
                    r.Fail(f + ".type", "unknown obstacle type \"" + *s + "\"", "types are JailCell, FakeCoin, Grass");
            }
        auto count = n ? r.Int(*n, f + ".count") : std::nullopt;
        if (type && count) level.obstacleData.push_back({*type, *count});
    });

    // When absent, rotation and life keep the defaults of PlacedObstacle, but a value that is
    // present and cannot be read rejects the entry.
    EachElement(r, j, "placedObstacles", false, [&](const json& e, const std::string& f) {
        if (!r.Object(e, f, {"kind", "position", "rotation", "life"})) return;
        PlacedObstacle o;
        bool ok = true;
        if (const json* k = r.Get(e, f, "kind", true)) {
            if (auto s = r.String(*k, f + ".kind")) {
                auto kind = PlacedObstacleKindFromName(*s);
                if (kind)
                    o.kind = *kind;
                else
                    r.Fail(f + ".kind", "unknown obstacle kind \"" + *s + "\"", "kinds are Box, FakeCoin");
                ok = ok && kind;
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (const json* p = r.Get(e, f, "position", true)) {
            // The size is checked before indexing, so [1, 2, 3] gives one fault on the whole
            // position.
            if (!p->is_array() || p->size() != 2) {
                r.Fail(f + ".position", "must be an array of two numbers [x, y]");
                ok = false;
            } else {
                auto x = r.Number((*p)[0], f + ".position[0]");
                auto y = r.Number((*p)[1], f + ".position[1]");
                ok = ok && x && y;
                if (x && y) o.position = {*x, *y};
            }
        } else {
            ok = false;
        }
        if (const json* rot = r.Get(e, f, "rotation", false)) {
            auto v = r.Number(*rot, f + ".rotation");
            ok = ok && v;
            if (v) o.rotation = *v;
        }
        if (const json* l = r.Get(e, f, "life", false)) {
            auto v = r.Int(*l, f + ".life");
            ok = ok && v;
            if (v) o.life = *v;
        }
        if (ok) level.placedObstacles.push_back(o);
    });

    // Faulty entries were left out above, so the lists may be shorter than in the file; throwing
    // here keeps such a partial level from getting out.
    if (!r.faults.empty()) throw LevelDataError(source, r.faults);
    return level;
}

// Fields appear in the order they are set here. The lists groups and coinData are written even
// when empty because FromJson requires them; other top-level fields are left out when empty or
// zero.
nlohmann::ordered_json LevelData::ToJson() const {
    using oj = nlohmann::ordered_json;
    oj j = oj::object();
    if (!notes.empty()) j["notes"] = notes;
    j["groups"] = groups;
    if (groupMaxColor != 0) j["groupMaxColor"] = groupMaxColor;
    j["coinData"] = oj::array();
    for (const CoinData& c : coinData) j["coinData"].push_back({{"color", ColorTypeName(c.color)}, {"count", c.count}});
    if (!predefinedData.empty()) {
        j["predefinedData"] = oj::array();
        for (const PredefinedData& p : predefinedData) {
            oj colors = oj::array();
            for (ColorType c : p.color) colors.push_back(ColorTypeName(c));
            j["predefinedData"].push_back({{"group", p.group}, {"color", colors}});
        }
    }
    if (!targetTrayPredefinedData.empty()) {
        j["targetTrayPredefinedData"] = oj::array();
        for (const TargetTrayPredefinedData& t : targetTrayPredefinedData)
            j["targetTrayPredefinedData"].push_back({{"color", ColorTypeName(t.color)}});
    }
    if (!obstacleData.empty()) {
        j["obstacleData"] = oj::array();
        for (const ObstacleData& o : obstacleData)
            j["obstacleData"].push_back({{"type", ObstacleTypeName(o.type)}, {"count", o.count}});
    }
    if (!placedObstacles.empty()) {
        j["placedObstacles"] = oj::array();
        for (const PlacedObstacle& o : placedObstacles) {
            // The library turns a braced list of pairs that start with a string into an object and
            // two bare numbers into an array, the form FromJson expects for position.
            oj e = {{"kind", PlacedObstacleKindName(o.kind)}, {"position", {o.position.x, o.position.y}}};
            if (o.rotation != 0) e["rotation"] = o.rotation;
            e["life"] = o.life;
            j["placedObstacles"].push_back(e);
        }
    }
    return j;
}

void LevelData::BuildObstacleDataDict() {
    std::map<ObstacleType, int32_t> dict;
    for (size_t i = 0; i < obstacleData.size(); ++i) {
        const ObstacleData& o = obstacleData[i];
        // emplace refuses a type already present. With Grass at entries 0 and 2 the fault names
        // "obstacleData[2].type", and the member is emptied so that no counts from an earlier
        // build remain.
        if (!dict.emplace(o.type, o.count).second) {
            ObstacleDataDict.clear();
            throw LevelDataError("",
                                 {{LevelFault::Severity::Error,
                                   Indexed("obstacleData", i) + ".type",
                                   fmt::format("obstacle type {} is listed more than once", ObstacleTypeName(o.type)),
                                   {}}});
        }
    }
    ObstacleDataDict = std::move(dict);
}

void LevelData::ValidateObstacleData() {
    // Only grass is adjusted: 0 and -5 become 30, 45 stays and 250 becomes 100.
    for (ObstacleData& o : obstacleData) {
        if (o.type != ObstacleType::Grass) continue;
        if (o.count <= 0)
            o.count = 30;
        else if (o.count >= 100)
            o.count = 100;
    }
}

// Adds up repeated entries of the colour and skips counts of zero or below, so a negative count
// cannot lower the total. The sum is 64-bit because several int32_t counts can exceed 32 bits.
int64_t LevelData::PlannedCount(ColorType color) const {
    int64_t n = 0;
    for (const CoinData& c : coinData)
        if (c.color == color && c.count > 0) n += c.count;
    return n;
}

int64_t LevelData::PlannedCoinCount() const {
    int64_t n = 0;
    for (const CoinData& c : coinData)
        if (c.count > 0) n += c.count;
    return n;
}

// Divides colour by colour, so leftovers of different colours never combine: 15 red and 9 blue
// give 1 + 1 = 2, although 24 coins would make three eights. The cast needs the playable colours
// to hold the enum values from 0 up without gaps.
int64_t LevelData::PlannedEights() const {
    int64_t n = 0;
    for (int c = 0; c < PlayableColorCount; ++c) n += PlannedCount(static_cast<ColorType>(c)) / 8;
    return n;
}

}  // namespace Mintfall
