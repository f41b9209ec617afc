/*
 * Converts the ad settings to and from JSON, with the same key names in both directions so that a
 * written record can be read back. Reading goes through small helpers that each handle one kind of
 * value: a missing key leaves the target alone, and a wrong type throws. The reader gathers the
 * results in a copy and assigns it over the object only after the last field has passed.
 */
#include "services/AdManagerSettings.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace Oriel {

namespace {

// `where` is a prefix for the error text only, not for the lookup: with "androidAdUnits." and
// "bannerAdId" the message starts "androidAdUnits.bannerAdId". A key that is present but null
// counts as a wrong type, not as absent. An empty text is accepted and replaces the old value.
void ReadText(const nlohmann::json& j, const char* key, const std::string& where, std::string& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) throw std::invalid_argument(where + key + " must be a text");
    out = it->get<std::string>();
}

void ReadInt(const nlohmann::json& j, const char* key, int32_t& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // A number written with a fraction part, such as 90.0, is stored as floating point and is
    // refused here too.
    if (!it->is_number_integer()) throw std::invalid_argument(std::string(key) + " must be a whole number");
    // Fetched as 64 bits so the range test sees the value before narrowing: 2147483648 is refused
    // instead of turning negative in the cast.
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw std::invalid_argument(std::string(key) + " is out of range");
    out = static_cast<int32_t>(v);
}

// Merges key by key, so an object holding only "rewardedAdId" leaves the other three identifiers
// as they were. A throw midway can leave `out` partly updated, so callers must pass a scratch
// copy.
void ReadUnits(const nlohmann::json& j, const char* key, AdUnitInfo& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_object()) throw std::invalid_argument(std::string(key) + " must be an object");
    const std::string where = std::string(key) + ".";
    ReadText(*it, "bannerAdId", where, out.bannerAdId);
    ReadText(*it, "interstitialAdId", where, out.interstitialAdId);
    ReadText(*it, "rewardedAdId", where, out.rewardedAdId);
    ReadText(*it, "interOpenAdId", where, out.interOpenAdId);
}

// Each inner pair starts with a string, which makes the JSON library build an object rather than
// an array of arrays.
nlohmann::json WriteUnits(const AdUnitInfo& u) {
    return {{"bannerAdId", u.bannerAdId},
            {"interstitialAdId", u.interstitialAdId},
            {"rewardedAdId", u.rewardedAdId},
            {"interOpenAdId", u.interOpenAdId}};
}

}  // namespace

// Keys not looked up here are ignored without an error.
void AdManagerSettings::Read(const nlohmann::json& record) {
    if (!record.is_object()) throw std::invalid_argument("the record must be a JSON object");
    // Into a copy, so a refused record changes nothing.
    AdManagerSettings next = *this;
    ReadUnits(record, "iosAdUnits", next.iosAdUnits);
    ReadUnits(record, "androidAdUnits", next.androidAdUnits);
    ReadText(record, "iosAPSAdAppId", "", next.iosAPSAdAppId);
    ReadText(record, "androidAPSAdAppId", "", next.androidAPSAdAppId);
    ReadUnits(record, "iosAPSAdUnits", next.iosAPSAdUnits);
    ReadUnits(record, "androidAPSAdUnits", next.androidAPSAdUnits);
    ReadInt(record, "interstitialStartLevel", next.interstitialStartLevel);
    ReadInt(record, "interstitialStartTimer", next.interstitialStartTimer);
    ReadInt(record, "interstitialTimer", next.interstitialTimer);
    ReadInt(record, "rvInterstitialTimer", next.rvInterstitialTimer);
    ReadInt(record, "interOpenColdStartLevel", next.interOpenColdStartLevel);
    ReadInt(record, "interOpenColdStartInterval", next.interOpenColdStartInterval);
    ReadInt(record, "interOpenPause", next.interOpenPause);
    ReadInt(record, "interOpenTimer", next.interOpenTimer);
    // Needs a real JSON boolean; 0 or "false" throws.
    if (auto it = record.find("disableAds"); it != record.end()) {
        if (!it->is_boolean()) throw std::invalid_argument("disableAds must be true or false");
        next.disableAds = it->get<bool>();
    }
    *this = std::move(next);
}

// A field added here needs a matching line in Read under the same key, or its value is lost on
// reload.
nlohmann::json AdManagerSettings::Write() const {
    return {{"iosAdUnits", WriteUnits(iosAdUnits)},
            {"androidAdUnits", WriteUnits(androidAdUnits)},
            {"iosAPSAdAppId", iosAPSAdAppId},
            {"androidAPSAdAppId", androidAPSAdAppId},
            {"iosAPSAdUnits", WriteUnits(iosAPSAdUnits)},
            {"androidAPSAdUnits", WriteUnits(androidAPSAdUnits)},
            {"interstitialStartLevel", interstitialStartLevel},
            {"interstitialStartTimer", interstitialStartTimer},
            {"interstitialTimer", interstitialTimer},
            {"rvInterstitialTimer", rvInterstitialTimer},
            {"interOpenColdStartLevel", interOpenColdStartLevel},
            {"interOpenColdStartInterval", interOpenColdStartInterval},
            {"interOpenPause", interOpenPause},
            {"interOpenTimer", interOpenTimer},
            {"disableAds", disableAds}};
}

}  // namespace Oriel
