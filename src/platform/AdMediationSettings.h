#pragma once
#include "platform/SettingsRecord.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

/// How one kind of ad unit behaves in the local mediation SDK. Times are
/// seconds of real time.
struct AdUnitBehaviour {
    /// From a load request to its answer.
    double latency = 1.0;
    /// Share of loads that get an ad, 0..1.
    double fill = 1.0;
    /// Length of a full-screen ad; a rewarded ad grants its reward at the end.
    double length = 5.0;
    /// When the close control appears (at most `length`).
    double closeAfter = 3.0;
    /// Share of shows that fail to display, 0..1.
    double displayFail = 0.0;
    /// US dollars paid per impression.
    double revenue = 0.001;
    /// Banners only: seconds between two automatic refreshes.
    double refresh = 30.0;
    /// Error code reported for a load without fill.
    int noFillCode = 204;
};

/// The local mediation SDK's settings record (assets/settings/AdMediation.json).
/// It scripts the SDK: start-up delay, and per kind of unit the load latency,
/// fill, ad length, close time, display failures and revenue. Entries of
/// `units` replace the kind's behaviour for one unit identifier.
class AdMediationSettings : public SettingsRecord {
public:
    double initDelay = 0.5;
    std::string networkName = "LocalMediation";
    /// Seeds the SDK's own random source (fill and display draws), which is
    /// apart from the game's, so ads never change how a level plays.
    uint64_t seed = 1;
    AdUnitBehaviour interstitial{1.0, 1.0, 5.0, 3.0, 0.0, 0.004, 30.0, 204};
    AdUnitBehaviour rewarded{1.5, 1.0, 15.0, 5.0, 0.0, 0.012, 30.0, 204};
    AdUnitBehaviour banner{0.5, 1.0, 1.0, 0.0, 0.0, 0.0005, 30.0, 204};
    std::map<std::string, AdUnitBehaviour> units;

    /// Takes the fields present; absent ones keep their values. Throws
    /// std::invalid_argument naming the field when one has the wrong type.
    /// Values out of range are repaired and listed in `Repairs()`.
    void Read(const nlohmann::json& record) override;
    nlohmann::json Write() const override;
    std::unique_ptr<SettingsRecord> Clone() const override { return std::make_unique<AdMediationSettings>(*this); }

    /// What the last Read had to repair, one line per field.
    const std::vector<std::string>& Repairs() const { return repairs_; }

    /// Reads a record file over the defaults. A missing file keeps the
    /// defaults silently; a malformed or refused one keeps them with an error
    /// naming the file; repaired values are warned about one by one.
    static AdMediationSettings Load(const std::string& path);

private:
    std::vector<std::string> repairs_;
    void ReadBehaviour(const nlohmann::json& j, const std::string& where, AdUnitBehaviour& b);
};

}  // namespace Platform
