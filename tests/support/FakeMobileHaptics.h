/*
 * Replaces the platform's haptic bridge with a fake view that a test steers and reads through one
 * Record. The fake, the bridge's factory and each view share ownership of that Record, so flags
 * set through record() reach views already handed out, and a view that outlives the fake still has
 * a valid record.
 */
#pragma once
#include "platform/HapticView.h"
#include "services/Vibration.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace TestSupport {

/// A mobile platform whose content view records every feedback it is asked
/// to perform. Installed for the life of the object; the desktop comes back after.
class FakeMobileHaptics {
public:
    struct Performed {
        int constant;
        int flags;
        bool operator==(const Performed&) const = default;
    };
    struct Record {
        std::vector<Performed> performed;
        bool viewEnabled = true;
        bool failCalls = false;
        int viewsMade = 0;
    };

    explicit FakeMobileHaptics(bool reachable = true) : record_(std::make_shared<Record>()) {
        // A view that Vibration had kept from earlier would bypass the new bridge, so it is
        // dropped first.
        Oriel::Vibration::Reset();
        Platform::HapticPlatform::InstallMobileBridge([r = record_, reachable]() -> std::unique_ptr<Platform::HapticView> {
            // Thrown before the counter moves, so viewsMade counts only views that were really
            // made.
            if (!reachable) throw std::runtime_error("no current activity");
            ++r->viewsMade;
            return std::make_unique<View>(r);
        });
    }
    ~FakeMobileHaptics() {
        Platform::HapticPlatform::Reset();
        Oriel::Vibration::Reset();
    }
    // A copy's destructor would remove the bridge while the other object was still in use.
    FakeMobileHaptics(const FakeMobileHaptics&) = delete;
    FakeMobileHaptics& operator=(const FakeMobileHaptics&) = delete;

    Record& record() { return *record_; }
    std::vector<int> Constants() const {
        std::vector<int> out;
        for (auto& p : record_->performed) out.push_back(p.constant);
        return out;
    }

private:
    class View : public Platform::HapticView {
    public:
        explicit View(std::shared_ptr<Record> r) : r_(std::move(r)) {}
        bool performHapticFeedback(int constant, int flags) override {
            // A failing call throws before it is recorded, so the list holds only feedback that
            // succeeded.
            if (r_->failCalls) throw std::runtime_error("view detached");
            r_->performed.push_back({constant, flags});
            return true;
        }
        bool isHapticFeedbackEnabled() override {
            if (r_->failCalls) throw std::runtime_error("view detached");
            return r_->viewEnabled;
        }
        void setHapticFeedbackEnabled(bool enabled) override {
            if (r_->failCalls) throw std::runtime_error("view detached");
            r_->viewEnabled = enabled;
        }

    private:
        std::shared_ptr<Record> r_;
    };
    std::shared_ptr<Record> record_;
};

}  // namespace TestSupport
