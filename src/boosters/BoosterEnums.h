#pragma once
#include "boosters/BoosterType.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Mintfall {

/// The analytics name of a booster; the member with the value of a
/// BoosterType is that type's name in events.
enum class BoosterTrackingName : int32_t {
    extra_space = 0,
    shuffle = 1,
    undo = 2,
    magic_wand = 3,
};

/// What an active booster does to the bar's buttons, and whether it refuses
/// to start while another booster is active (DisableOther only).
enum class BoosterOnActivateAction : int32_t {
    None = 0,
    DisableSelf = 1,
    DisableOther = 2,
    DisableAll = 3,
};

/// Why a tap did not start a booster.
enum class BoosterActivationFailedReason : int32_t {
    Empty = 0,
    IsActive = 1,
};

/// What a tap does when the player owns none of the booster.
enum class BoosterOnEmptyAction : int32_t {
    None = 0,
    Cooldown = 1,
    Purchase = 2,
};

/// How the purchase offer lets the player pay.
enum class PaymentMethod : int32_t {
    RewardedVideo = 0,
};

constexpr BoosterTrackingName TrackingNameOf(BoosterType type) {
    return static_cast<BoosterTrackingName>(static_cast<int32_t>(type));
}

/// "extra_space" for TempTray; empty for a value that is no member.
constexpr std::string_view ToString(BoosterTrackingName name) {
    switch (name) {
        case BoosterTrackingName::extra_space: return "extra_space";
        case BoosterTrackingName::shuffle: return "shuffle";
        case BoosterTrackingName::undo: return "undo";
        case BoosterTrackingName::magic_wand: return "magic_wand";
    }
    return {};
}

constexpr std::string_view ToString(BoosterOnActivateAction action) {
    switch (action) {
        case BoosterOnActivateAction::None: return "None";
        case BoosterOnActivateAction::DisableSelf: return "DisableSelf";
        case BoosterOnActivateAction::DisableOther: return "DisableOther";
        case BoosterOnActivateAction::DisableAll: return "DisableAll";
    }
    return {};
}

constexpr std::string_view ToString(BoosterOnEmptyAction action) {
    switch (action) {
        case BoosterOnEmptyAction::None: return "None";
        case BoosterOnEmptyAction::Cooldown: return "Cooldown";
        case BoosterOnEmptyAction::Purchase: return "Purchase";
    }
    return {};
}

constexpr std::string_view ToString(BoosterActivationFailedReason reason) {
    switch (reason) {
        case BoosterActivationFailedReason::Empty: return "Empty";
        case BoosterActivationFailedReason::IsActive: return "IsActive";
    }
    return {};
}

/// The member spelled `name` (as ToString gives it), or nothing.
std::optional<BoosterType> ParseBoosterType(std::string_view name);
std::optional<BoosterOnActivateAction> ParseBoosterOnActivateAction(std::string_view name);
std::optional<BoosterOnEmptyAction> ParseBoosterOnEmptyAction(std::string_view name);

}  // namespace Mintfall
