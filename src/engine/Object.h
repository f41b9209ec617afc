#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>

namespace Engine {

/// Shared between an object and every handle to it; flips once, when the
/// object is really destroyed (not when destruction is merely requested).
struct LifeToken {
    bool alive = true;
};

/// Base of everything that lives in a scene and can be destroyed.
class Object {
public:
    Object() : life_(std::make_shared<LifeToken>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool IsAlive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

private:
    std::shared_ptr<LifeToken> life_;
};

class Transform;

namespace detail {
inline const std::shared_ptr<LifeToken>& LifeOf(const Object* o) { return o->Life(); }
/// A transform is no object of its own: it lives exactly as long as its object.
const std::shared_ptr<LifeToken>& LifeOf(const Transform* t);
}  // namespace detail

/// A weak handle: reads as empty once its object has been destroyed. Anything
/// kept across frames is held this way and checked when it is used. Works for
/// every Object and for a Transform (on its object's life).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = detail::LifeOf(p);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<LifeToken> life_;
    T* ptr_ = nullptr;
};

/// `fn` tied to `owner`'s life, for a callback kept by someone else (a
/// popup, a tween, a later frame): once the owner is gone it does nothing.
template <class F>
auto WhileAlive(const Object* owner, F fn) {
    return [life = owner->Life(), fn = std::move(fn)](auto&&... args) {
        if (life->alive) fn(std::forward<decltype(args)>(args)...);
    };
}

/// Walks a list of handles yielding only what is still alive, so a holder
/// that missed a destroy skips the entry instead of reading freed memory.
/// Allocates nothing: it is meant for lists walked every frame.
template <class List>
class LiveRange {
    using Handle = typename List::value_type;
    using Base = typename List::const_iterator;

public:
    class iterator {
    public:
        using value_type = decltype(std::declval<const Handle&>().get());
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;
        using iterator_category = std::forward_iterator_tag;

        iterator() = default;
        iterator(Base at, Base end) : at_(at), end_(end) { SkipDead(); }
        value_type operator*() const { return at_->get(); }
        iterator& operator++() {
            ++at_;
            SkipDead();
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        void SkipDead() {
            while (at_ != end_ && !*at_) ++at_;
        }
        Base at_{}, end_{};
    };

    explicit LiveRange(const List& list) : list_(&list) {}
    iterator begin() const { return {list_->begin(), list_->end()}; }
    iterator end() const { return {list_->end(), list_->end()}; }

private:
    const List* list_;
};

/// `for (Coin* c : Live(list))`: the entries of `list` whose objects still exist.
template <class List>
LiveRange<List> Live(const List& list) {
    return LiveRange<List>(list);
}
/// A temporary list would be gone before the loop body runs.
template <class List>
void Live(const List&& list) = delete;

}  // namespace Engine
