#pragma once
#include "engine/AudioClip.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/ui/Image.h"
#include "services/ui/PanelCurrency.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Oriel {


/// The records of the currency fly effect.
struct CurrencyEffect {
    using Clip = std::shared_ptr<const Engine::AudioClip>;
    using Action = std::function<void()>;

    /// One kind of currency a manager can fly, matched to counters by id.
    struct Currency {
        std::string id;
        /// The flying icon: an object with an image.
        Engine::Prefab icon;
        /// Optional: an object with a text, shown beside the burst.
        Engine::Prefab textInformation;
        /// The "+N" badge: an object with a canvas group whose first text shows the amount.
        Engine::Prefab panel;
        Clip soundReward;
        Clip soundFinished;
    };

    /// An icon on its way to the counter.
    struct IconsMove {
        Engine::Ref<Engine::UI::Image> icon;
        /// Speed in canvas units per second; 0 until the first frame of flight.
        float time = 0;
    };

    /// One running effect.
    class CurrencyMove {
    public:
        CurrencyMove(Engine::Ref<UI::PanelCurrency> target, int32_t iconsCount, int32_t step, int32_t temp,
                     Action onFirstArrived, Action onComplete, Action onSequenceComplete, Clip soundFinished)
            : target(std::move(target)),
              iconsCount(iconsCount),
              step(step),
              temp(temp),
              onFirstArrived(std::move(onFirstArrived)),
              onComplete(std::move(onComplete)),
              onSequenceComplete(std::move(onSequenceComplete)),
              soundFinished(std::move(soundFinished)) {}

        const Engine::Ref<UI::PanelCurrency>& Target() const { return target; }
        int32_t IconsCount() const { return iconsCount; }
        int32_t ArrivedCount() const { return arrivedCount; }
        /// What each arrival adds to the counter.
        int32_t Step() const { return step; }
        /// What is still to be added.
        int32_t Temp() const { return temp; }
        bool IsFirstArrived() const { return isFirstArrived; }
        std::vector<IconsMove>& Icons() { return icons; }
        const Action& OnFirstArrived() const { return onFirstArrived; }
        const Action& OnComplete() const { return onComplete; }
        const Action& OnSequenceComplete() const { return onSequenceComplete; }
        const Clip& SoundFinished() const { return soundFinished; }

        void AddIcon(Engine::UI::Image* image) { icons.push_back({image, 0}); }
        void SetTemp(int32_t value) { temp = value; }
        void IncrementArrivedIcon() {
            isFirstArrived = true;
            ++arrivedCount;
        }

    private:
        Engine::Ref<UI::PanelCurrency> target;
        int32_t iconsCount = 0;
        int32_t arrivedCount = 0;
        int32_t step = 0;
        int32_t temp = 0;
        bool isFirstArrived = false;
        Action onFirstArrived, onComplete, onSequenceComplete;
        std::vector<IconsMove> icons;
        Clip soundFinished;
    };

    /// How many icons fly for an amount, and the divisor of its step.
    static int32_t IconsFor(int32_t count);
};

}  // namespace Oriel
