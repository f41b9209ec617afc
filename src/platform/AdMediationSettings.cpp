/*
 * Turns a JSON record into the behaviour values of the local ad SDK, and back. Load parses the
 * text and hands it to Read, which works on a copy of the settings, passes the nested objects
 * through ReadBehaviour and commits the copy as its last step. A field of the wrong type ends the
 * read with an exception that Load logs, while a number out of range is pulled to its nearest
 * limit and noted as a repair. Load reports those notes as warnings once the record has been
 * accepted.
 */
#include "platform/AdMediationSettings.h"

#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace Platform {

namespace {

// The shortest ad the SDK will play: an ad that ends before it could be seen
// would hand out rewards for nothing.
constexpr double MinLength = 1.0;
// Refreshing faster than this would flood the revenue sinks.
constexpr double MinRefresh = 5.0;

// An absent key yields the caller's present value, which is how a partial record leaves other
// fields as they were. `where` is put straight before the key in the error text, so it must bring
// its own dot.
double Number(const nlohmann::json& j, const char* key, const std::string& where, double current) {
    auto it = j.find(key);
    if (it == j.end()) return current;
    if (!it->is_number()) throw std::invalid_argument(where + key + " must be a number");
    return it->get<double>();
}

}  // namespace

void AdMediationSettings::ReadBehaviour(const nlohmann::json& j, const std::string& where, AdUnitBehaviour& b) {
    if (!j.is_object()) throw std::invalid_argument(where + " must be an object");
    const std::string prefix = where + ".";
    auto clamp = [&](const char* key, double value, double lo, double hi) {
        const double c = std::clamp(value, lo, hi);
        // A fill of 1.5 under "rewarded" is noted as "rewarded.fill 1.500000 taken as 1.000000".
        if (c != value) repairs_.push_back(prefix + key + " " + std::to_string(value) + " taken as " + std::to_string(c));
        return c;
    };
    b.latency = clamp("latency", Number(j, "latency", prefix, b.latency), 0.0, 3600.0);
    b.fill = clamp("fill", Number(j, "fill", prefix, b.fill), 0.0, 1.0);
    b.length = clamp("length", Number(j, "length", prefix, b.length), MinLength, 3600.0);
    // Must come after the length, whose clamped value is the upper limit here. A rewarded record
    // that sets just a length of 4 also lowers the default closeAfter from 5 to 4, and that is
    // listed as a repair too.
    b.closeAfter = clamp("closeAfter", Number(j, "closeAfter", prefix, b.closeAfter), 0.0, b.length);
    b.displayFail = clamp("displayFail", Number(j, "displayFail", prefix, b.displayFail), 0.0, 1.0);
    b.revenue = clamp("revenue", Number(j, "revenue", prefix, b.revenue), 0.0, 1000.0);
    b.refresh = clamp("refresh", Number(j, "refresh", prefix, b.refresh), MinRefresh, 3600.0);
    if (auto it = j.find("noFillCode"); it != j.end()) {
        // A value written as 204.0 is refused, because the parser stores it as a floating-point
        // number.
        if (!it->is_number_integer()) throw std::invalid_argument(prefix + "noFillCode must be an integer");
        b.noFillCode = it->get<int>();
    }
}

void AdMediationSettings::Read(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("the record must be a JSON object");
    // The notes describe one read, so those of an earlier record go first; they stay gone even if
    // this record is then refused.
    repairs_.clear();
    // Read into a copy so a refused record changes nothing.
    AdMediationSettings next = *this;
    next.repairs_.clear();
    const double delay = Number(record, "initDelay", "", next.initDelay);
    next.initDelay = std::clamp(delay, 0.0, 60.0);
    if (next.initDelay != delay) next.repairs_.push_back("initDelay " + std::to_string(delay) + " taken as " + std::to_string(next.initDelay));
    if (auto it = record.find("networkName"); it != record.end()) {
        if (!it->is_string()) throw std::invalid_argument("networkName must be a text");
        next.networkName = it->get<std::string>();
    }
    if (auto it = record.find("seed"); it != record.end()) {
        // The parser stores whole numbers without a sign as unsigned, so -1 and 1.0 are both
        // refused.
        if (!it->is_number_unsigned()) throw std::invalid_argument("seed must be a whole number of 0 or more");
        next.seed = it->get<uint64_t>();
    }
    if (auto it = record.find("interstitial"); it != record.end()) next.ReadBehaviour(*it, "interstitial", next.interstitial);
    if (auto it = record.find("rewarded"); it != record.end()) next.ReadBehaviour(*it, "rewarded", next.rewarded);
    if (auto it = record.find("banner"); it != record.end()) next.ReadBehaviour(*it, "banner", next.banner);
    // A unit known from an earlier read is patched, not reset: its absent keys keep what that read
    // gave them.
    if (auto it = record.find("units"); it != record.end()) {
        if (!it->is_object()) throw std::invalid_argument("units must be an object of unit identifiers");
        for (auto& [unit, behaviour] : it->items()) {
            // A unit starts from the defaults of no kind in particular; its
            // record says what differs.
            AdUnitBehaviour b = next.units.count(unit) ? next.units[unit] : AdUnitBehaviour{};
            next.ReadBehaviour(behaviour, "units[" + unit + "]", b);
            next.units[unit] = b;
        }
    }
    *this = std::move(next);
}

nlohmann::json AdMediationSettings::Write() const {
    auto behaviour = [](const AdUnitBehaviour& b) {
        return nlohmann::json{{"latency", b.latency},   {"fill", b.fill},         {"length", b.length},
                              {"closeAfter", b.closeAfter}, {"displayFail", b.displayFail}, {"revenue", b.revenue},
                              {"refresh", b.refresh},   {"noFillCode", b.noFillCode}};
    };
    // Made an object explicitly: a default json value is null, and with no units Read would refuse
    // the written record.
    nlohmann::json units = nlohmann::json::object();
    for (auto& [unit, b] : this->units) units[unit] = behaviour(b);
    return {{"initDelay", initDelay},
            {"networkName", networkName},
            {"seed", seed},
            {"interstitial", behaviour(interstitial)},
            {"rewarded", behaviour(rewarded)},
            {"banner", behaviour(banner)},
            {"units", units}};
}

AdMediationSettings AdMediationSettings::Load(const std::string& path) {
    AdMediationSettings settings;
    auto text = Engine::Files::ReadTextIfExists(path);
    if (!text) return settings;
    nlohmann::json record;
    try {
        record = nlohmann::json::parse(*text);
    } catch (const std::exception& e) {
        Engine::Log::Errorf("[AdMediation] Settings record {} is malformed, keeping the defaults: {}", path, e.what());
        return settings;
    }
    // Read commits last, so after a throw the settings returned below still hold their defaults.
    try {
        settings.Read(record);
    } catch (const std::exception& e) {
        Engine::Log::Errorf("[AdMediation] Settings record {} was refused, keeping the defaults: {}", path, e.what());
        return settings;
    }
    for (const std::string& r : settings.Repairs()) Engine::Log::Warningf("[AdMediation] Settings record {}: {}", path, r);
    return settings;
}

}  // namespace Platform
