/*
 * Shortens large numbers for display and handles delayed actions, one-shot effects and layer
 * changes on object trees. Both FormatNumber overloads divide by 1000 until the value is below
 * 1000 and pass the count of divisions to Suffix. PlayEffectOnce relies on SetLayerRecursively to
 * move the whole copy to the requested layer.
 */
#include "util/Utils.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Runtime.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/Tweens.h"

#include <gmpxx.h>

#include <algorithm>

#include "services/Extensions.h"

namespace Mintfall {

std::string Utils::Suffix(int i) {
    // A negative index is raised to 0 and gives the empty suffix.
    if (i < static_cast<int>(Abbreviations.size())) return Abbreviations[static_cast<size_t>(std::max(i, 0))];
    int k = i - static_cast<int>(Abbreviations.size());
    std::string s(2, 'a');
    // Index 5 gives k = 0 and "aa"; index 31 gives k = 26 and "ba". The first letter stops at 'z',
    // so beyond "zz" the suffixes repeat from "za".
    s[0] = static_cast<char>('a' + std::min(k / 26, 25));
    s[1] = static_cast<char>('a' + k % 26);
    return s;
}

std::pair<std::string, std::string> Utils::FormatNumber(int64_t number) {
    if (number < 1000) return {Oriel::Extensions::Format(number), ""};
    int divisions = 0;
    while (number >= 1000) {
        number /= 1000;
        ++divisions;
    }
    return {Oriel::Extensions::Format(number), Suffix(divisions)};
}

std::pair<std::string, std::string> Utils::FormatNumber(const mpz_class& number) {
    if (number < 1000) return {Oriel::Extensions::Format(number), ""};
    mpz_class quotient = number;
    mpz_class remainder;
    int divisions = 0;
    while (quotient >= 1000) {
        // The remainder is overwritten on each pass, so only the last one survives: 1234567
        // becomes 1234, then 1 with remainder 234.
        mpz_fdiv_qr_ui(quotient.get_mpz_t(), remainder.get_mpz_t(), quotient.get_mpz_t(), 1000);
        ++divisions;
    }
    // Joining the two again gives a value from 1000 to 999999, such as 1234, whose grouped text is
    // then cut.
    const mpz_class shown = quotient * 1000 + remainder;
    std::string text = Oriel::Extensions::Format(shown);

    // The grouped text of a number below a million splits into the whole part
    // and three digits of the smaller unit; keep three significant digits.
    const size_t comma = text.find(',');
    if (comma != std::string::npos && text.find(',', comma + 1) == std::string::npos) {
        std::string whole = text.substr(0, comma);
        std::string fraction = text.substr(comma + 1);
        // Digits are cut, not rounded: 1999 gives "1.99" and 12345 gives "12.34".
        text = whole + "," + fraction.substr(0, whole.size() < 3 ? 2 : 1);
    }
    std::replace(text.begin(), text.end(), ',', '.');
    return {text, Suffix(divisions)};
}

}  // namespace Mintfall


namespace Mintfall {
namespace {
// The action is taken by value so that it lives in the coroutine's own frame, after DelayFrame has
// returned.
Engine::Task DelayFrameTask(int frameCount, std::function<void()> action) {
    for (int i = 0; i < frameCount; ++i) co_await Engine::NextFrame();
    action();
}
}  // namespace

void Utils::DelayFrame(Engine::Component& host, int frameCount, std::function<void()> action) {
    if (!action) return;
    if (frameCount <= 0) {
        action();
        return;
    }
    host.StartTask(DelayFrameTask(frameCount, std::move(action)));
}

void Utils::PlayEffectOnce(const Engine::Prefab& effect, Engine::Transform& parent, const Engine::Vector3& position,
                           int layer) {
    if (!effect) return;
    Engine::Ref<Engine::GameObject> copy = Engine::Instantiate(effect, &parent);
    if (!copy) return;
    // Set after parenting and as a world position, so the parent's own offset is not added to it.
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(Engine::Quaternion::Identity());
    if (layer >= 0) SetLayerRecursively(*copy, layer);
    if (auto* ps = copy->GetComponentInChildren<Engine::ParticleSystem>()) ps->Play();
    // The copy is the call's target and is also held by a Ref, which is tested in case something
    // else destroyed it within the second.
    Engine::Tweens::DelayedCall(
        1.0f,
        [copy] {
            if (copy) Engine::Destroy(copy.get());
        },
        true)
        .SetTarget(copy.get());
}

void Utils::SetLayerRecursively(Engine::GameObject& object, int layer) {
    object.SetLayer(layer);
    for (Engine::Transform* child : object.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

void Utils::SetLayerRecursively(Engine::GameObject& object, const std::string& layerName) {
    int layer = Engine::LayerMask::NameToLayer(layerName);
    // Checked before anything is touched, so a failed lookup never assigns a negative layer.
    if (layer < 0) {
        Engine::Log::Errorf("SetLayerRecursively: no layer named {}", layerName);
        return;
    }
    SetLayerRecursively(object, layer);
}

}  // namespace Mintfall
