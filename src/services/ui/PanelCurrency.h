#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>

namespace Oriel::UI {

/// A counter of one currency. It shows the real balance minus what is still
/// flying towards it, so the number rises as the icons land.
class PanelCurrency : public Engine::Component {
public:
    /// Matched with the id of a currency the effect managers know.
    virtual std::string Id() const = 0;
    /// The real balance.
    virtual int64_t GetCurrentValue() const { return 0; }

    Engine::Ref<Engine::UI::Text> valueText;
    /// Where icons fly to; the panel itself when unset.
    Engine::Ref<Engine::UI::RectTransform> marker;

    /// Frozen while set: the number stays as it is.
    bool PauseUpdate() const { return pauseUpdate; }
    void SetPauseUpdate(bool pause) { pauseUpdate = pause; }
    /// The amount still in flight, which the display holds back.
    int64_t ValueToBeAdded() const { return valueToBeAdded; }
    void AddValueToBeAdded(int64_t delta) { valueToBeAdded += delta; }
    int64_t LastValue() const { return lastValue; }
    Engine::UI::Image* image() const { return image_.get(); }

    void Start() override;
    void Update() override;

private:
    int64_t lastValue = -1;
    int64_t valueToBeAdded = 0;
    bool pauseUpdate = false;
    Engine::Ref<Engine::UI::Image> image_;
};

}  // namespace Oriel::UI
