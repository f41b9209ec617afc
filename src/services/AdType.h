#pragma once

namespace Oriel {

/// The four kinds of ads, and all of them at once for LoadAds.
enum class AdType { Banner = 0, Interstitial = 1, InterOpen = 2, Rewarded = 3, All = 4 };

/// The member name ("Banner", "InterOpen", ...).
inline const char* ToString(AdType type) {
    switch (type) {
        case AdType::Banner: return "Banner";
        case AdType::Interstitial: return "Interstitial";
        case AdType::InterOpen: return "InterOpen";
        case AdType::Rewarded: return "Rewarded";
        case AdType::All: return "All";
    }
    return "Unknown";
}

}  // namespace Oriel
