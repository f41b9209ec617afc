#pragma once
#include "core/ColorType.h"
#include "engine/Component.h"
#include "engine/Graphics.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Runtime.h"
#include "engine/Task.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Engine {
class Collider2D;
class GameObject;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
}  // namespace Engine

namespace Mintfall {

class Group;

/// One coin: lies in a group on the board, then hops into the tray until it is
/// matched. Also keeps the process-wide count of live coins per colour: a coin
/// counts for its colour from its painting until it is destroyed.
class Coin : public Engine::Component {
public:
    using ColorType = Mintfall::ColorType;

    /// Appearance of one colour, authored on the coin template.
    struct MaterialInfo {
        ColorType color = ColorType::Red;
        std::shared_ptr<const Engine::Material> material;
        Engine::Sprite sprite;
    };

    // Authored ------------------------------------------------------------
    std::vector<MaterialInfo> colorToMaterial;
    Engine::Ref<Engine::MeshRenderer> meshRenderer;
    /// World rotation (Euler degrees) the mesh keeps while the coin lies in a group.
    Engine::Vector3 meshDefaultRotation{};
    /// Local rotation (Euler degrees) the mesh takes once the coin leaves its
    /// group, so every coin in the tray leans the same way whatever the angle
    /// its pile lay at.
    Engine::Vector3 meshLooseRotation{};
    /// Scale the mesh shrinks to on its way to the tray, whose slots are
    /// smaller than a coin lying on the board.
    float meshLooseScale = 1;
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::Ref<Engine::SpriteRenderer> shadow;
    Engine::Ref<Engine::Collider2D> collider;
    Engine::Prefab collectCoinParticle;
    Engine::Ref<Engine::ParticleSystem> TrailCoinParticle;
    /// The grass cover object (a child of the coin); inactive unless the coin
    /// is under grass. The grass obstacle fills it.
    Engine::Ref<Engine::GameObject> grass;

    // Live-coin counts ----------------------------------------------------
    static const std::map<ColorType, int32_t>& CountDict();
    /// Creates the counts (Red to Fake at 0) if they do not exist yet.
    static void InitCount();
    static void AddCount(ColorType colorType, int value);
    /// The same as AddCount; used where a coin's colour is rewritten and its
    /// old colour must be taken off.
    static void ForceAddCount(ColorType colorType, int value);
    static int32_t GetCount(ColorType colorType);
    /// Forgets every count (tests; the game never resets them).
    static void ResetCounts();

    // Colour --------------------------------------------------------------
    void Init(Group* group, ColorType color);
    /// With an explicit look (the fake coin's).
    void Init(Group* group, ColorType color, std::shared_ptr<const Engine::Material> material,
              const Engine::Sprite& sprite);
    /// Shows another colour; the counts are not touched.
    void ChangeColor(ColorType color);
    std::shared_ptr<const Engine::Material> GetMaterialFromColor(ColorType color) const;
    /// An empty sprite when no entry has the colour.
    Engine::Sprite GetSpriteFromColor(ColorType color) const;

    ColorType Color() const { return color_; }
    Group* GetGroup() const { return group_.get(); }
    bool IsToBeCollected() const { return isToBeCollected_; }
    void SetIsToBeCollected(bool value) { isToBeCollected_ = value; }
    bool IsMatching() const { return isMatching_; }
    void SetIsMatching(bool value) { isMatching_ = value; }
    /// A jump is pending or under way: the coin is a move in progress.
    bool IsAnimating() const;
    Engine::GameObject* Grass() const { return grass.get(); }

    // Group membership ----------------------------------------------------
    /// Puts the coin back into a group (undo): collider and shadow on, child of
    /// the group keeping its world pose, layer Default for it and its children.
    void AddToGroup(Group* group);
    /// Leaves the group where it lies: collider and shadow off.
    void RemoveFromGroup();

    // Effects -------------------------------------------------------------
    /// The burst where the coin leaves its group (needs the puzzle controller).
    void SpawnParticleCollect();
    /// The flight trail, for 0.5 s of game time.
    void PlayParticleTrail();
    void SpawnGrass();
    void RemoveGrass();
    /// Throws the coin off the screen and destroys it 2 s later.
    void RemoveAnimation();

    /// Hops to `target` (world) after `delay` scaled seconds, on a straight
    /// line lifted by a sine of `jumpHeight`, in `duration` scaled seconds.
    /// `onComplete` runs once on landing unless a later Jump replaced it.
    void Jump(float delay, Engine::Vector3 target, float jumpHeight, float duration, std::function<void()> onComplete);

    // Jump state, readable by tests and the tray.
    bool isAnimating = false;
    Engine::Vector3 animationStart{};
    Engine::Vector3 animationEnd{};
    float animationLerp = 0;
    float animationDuration = 0;
    float jumpHeight = 0;

    void Update() override;
    void OnDestroy() override;

    /// Shows the look of its colour again (after the looks were repainted).
    void RefreshLook();

private:
    Engine::Task JumpTask(float delay, Engine::Vector3 target, float height, float duration,
                          std::function<void()> onComplete);
    Engine::Task TrailTask();
    void ShowLook(std::shared_ptr<const Engine::Material> material, const Engine::Sprite& sprite);

    ColorType color_ = ColorType::Red;
    Engine::Ref<Group> group_;
    bool isToBeCollected_ = false;
    bool isMatching_ = false;
    // Whether this coin takes part in the counts (it was painted and has not
    // been destroyed), so an unpainted template coin never takes a count off.
    bool counted_ = false;
    Engine::TaskHandle jumpTask_;
    Engine::TaskHandle trailTask_;
    std::function<void()> animationCallback_;
};

}  // namespace Mintfall
