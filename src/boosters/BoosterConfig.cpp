/*
 * Turns JSON booster records into configuration values and rejects what is incomplete or mistyped
 * instead of filling in defaults. Small typed readers fetch a field by name and throw
 * std::invalid_argument naming it, so the first bad field ends its record. The file reader catches
 * that exception record by record, puts the record's position in front of the message and carries
 * on, so one bad record does not cost the others. Pictures are resolved through a lookup that the
 * caller supplies.
 */
#include "boosters/BoosterConfig.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>
#include <stdexcept>

namespace Mintfall {

namespace {

using Json = nlohmann::json;

// The returned reference points into the record, so it is good only while the record lives.
const Json& Field(const Json& record, const char* name) {
    auto it = record.find(name);
    if (it == record.end()) throw std::invalid_argument(std::string("missing field \"") + name + "\"");
    return *it;
}

[[noreturn]] void Wrong(const char* name, const char* what) {
    throw std::invalid_argument(std::string("field \"") + name + "\" must be " + what);
}

bool Bool(const Json& record, const char* name) {
    const Json& v = Field(record, name);
    if (!v.is_boolean()) Wrong(name, "true or false");
    return v.get<bool>();
}

// Levels, seconds, counts and prices: whole numbers from 0 up.
int Count(const Json& record, const char* name) {
    // The integer test refuses 3.0 as well as text, because the JSON library keeps a number with a
    // decimal point as a float.
    const Json& v = Field(record, name);
    if (!v.is_number_integer()) Wrong(name, "a whole number");
    // Unsigned and signed values are compared separately, because a huge unsigned value read as
    // int64_t could wrap to a negative one. 2147483648 fails the first comparison and -1 fails the
    // second, so the cast to int below cannot lose anything.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : (v.get<int64_t>() < 0 || v.get<int64_t>() > std::numeric_limits<int>::max()))
        Wrong(name, "a whole number from 0 to 2147483647");
    return static_cast<int>(v.get<int64_t>());
}

std::string Text(const Json& record, const char* name) {
    const Json& v = Field(record, name);
    if (!v.is_string()) Wrong(name, "text");
    return v.get<std::string>();
}

// E is deduced from the parse function. The members text serves only the error message, so it must
// be kept in step with the enum by hand.
template <class E>
E Member(const Json& record, const char* name, std::optional<E> (*parse)(std::string_view), const char* members) {
    const std::string text = Text(record, name);
    if (auto value = parse(text)) return *value;
    throw std::invalid_argument(std::string("field \"") + name + "\" names no known value \"" + text + "\" (one of " +
                                members + ")");
}

// An empty name means no picture.
Engine::Sprite Picture(const Json& record, const char* name, const BoosterSettings::SpriteLookup& lookup) {
    const std::string art = Text(record, name);
    if (art.empty()) return {};
    // An empty lookup counts as an unknown name. Calling an empty std::function would throw
    // std::bad_function_call, which Read does not catch.
    std::optional<Engine::Sprite> sprite = lookup ? lookup(art) : std::nullopt;
    if (!sprite) throw std::invalid_argument(std::string("field \"") + name + "\" names unknown art \"" + art + "\"");
    return *sprite;
}

}  // namespace

BoosterConfig BoosterSettings::ParseRecord(const Json& record, const SpriteLookup& lookup) {
    if (!record.is_object()) throw std::invalid_argument("a record must be a JSON object");
    BoosterConfig c;
    c.boosterType = Member<BoosterType>(record, "boosterType", ParseBoosterType, "TempTray, Shuffle, Undo, MagicWand");
    c.isEnabled = Bool(record, "isEnabled");
    c.onActivateAction = Member<BoosterOnActivateAction>(record, "onActivateAction", ParseBoosterOnActivateAction,
                                                         "None, DisableSelf, DisableOther, DisableAll");
    c.onEmptyAction =
        Member<BoosterOnEmptyAction>(record, "onEmptyAction", ParseBoosterOnEmptyAction, "None, Cooldown, Purchase");
    c.introductedAtLevel = Count(record, "introductedAtLevel");
    c.cooldownDuration = Count(record, "cooldownDuration");
    c.ftueAmount = Count(record, "ftueAmount");
    c.coinPrice = Count(record, "coinPrice");
    c.textTitle = Text(record, "textTitle");
    c.textInformation = Text(record, "textInformation");
    c.description = Text(record, "description");
    c.iconTextTitle = Picture(record, "iconTextTitle", lookup);
    c.boosterSpriteEnabled = Picture(record, "boosterSpriteEnabled", lookup);
    c.boosterSpriteDisabled = Picture(record, "boosterSpriteDisabled", lookup);
    c.previewImage = Picture(record, "previewImage", lookup);
    c.HardLevelSprite = Picture(record, "HardLevelSprite", lookup);
    c.imageTitle = Picture(record, "imageTitle", lookup);
    return c;
}

std::vector<BoosterConfig> BoosterSettings::Read(const Json& file, const SpriteLookup& lookup,
                                                 std::vector<std::string>& errors) {
    std::vector<BoosterConfig> out;
    auto list = file.is_object() ? file.find("boosters") : file.end();
    // The order of the tests matters: the list is dereferenced only once the file is known to be
    // an object that has the key.
    if (!file.is_object() || list == file.end() || !list->is_array()) {
        errors.emplace_back("the file must be a JSON object with a \"boosters\" list");
        return out;
    }
    std::set<BoosterType> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        // Positions are counted from 1, so index 0 is reported as "record 1: ".
        const std::string where = "record " + std::to_string(i + 1) + ": ";
        try {
            BoosterConfig c = ParseRecord((*list)[i], lookup);
            // A kind is noted only after its record has parsed. If the first Undo record is bad, a
            // later good one is still taken; a disabled record that parses does claim its kind.
            if (!seen.insert(c.boosterType).second) {
                errors.push_back(where + "a second record for " + std::string(ToString(c.boosterType)) +
                                 " (the first one holds)");
                continue;
            }
            out.push_back(std::move(c));
        } catch (const std::invalid_argument& e) {
            errors.push_back(where + e.what());
        }
    }
    return out;
}

}  // namespace Mintfall
