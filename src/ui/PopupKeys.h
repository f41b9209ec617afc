#pragma once
#include "engine/Component.h"
#include "engine/Object.h"

#include <functional>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Mintfall::UI {

/// One window's answer to the keyboard: whether it is up, what Esc does on it
/// (what its close button does) and what Enter or Space do (its main button).
/// Every window the game can show declares itself with one of these, so the
/// keyboard needs to know no window by name: it asks the open one that is
/// drawn over all the others, and that one takes the key even when it has no
/// such button (a key never reaches what the window covers).
class PopupKeys : public Engine::Component {
public:
    /// Each answers whether it acted; empty when the window has no such button.
    using Action = std::function<bool()>;

    std::function<bool()> isOpen;
    Action close;
    Action confirm;
    /// What the player sees of the window, to tell which window is on top;
    /// this component's own object when it answers null or is not set.
    std::function<Engine::Transform*()> shown;

    /// Declares the window held by `holder`, an object that stays active
    /// while the window comes and goes.
    static PopupKeys& Declare(Engine::GameObject& holder, std::function<bool()> isOpen, Action close,
                              Action confirm);

    /// The same for a window that is a component: each question gets the
    /// window, and none is asked once the window is gone.
    template <class T>
    static PopupKeys& Declare(T& window, std::function<bool(T&)> isOpen, std::function<bool(T&)> close,
                              std::function<bool(T&)> confirm) {
        Engine::Ref<T> w(&window);
        auto bind = [w](std::function<bool(T&)> f) -> Action {
            if (!f) return {};
            return [w, f = std::move(f)] { return w && f(*w); };
        };
        return Declare(window.gameObject(), bind(std::move(isOpen)), bind(std::move(close)), bind(std::move(confirm)));
    }

    /// The open window drawn over every other open one, or null.
    static PopupKeys* Top();

    bool IsOpen() const { return isOpen && isOpen(); }
    bool Close() const { return close && close(); }
    bool Confirm() const { return confirm && confirm(); }
};

}  // namespace Mintfall::UI
