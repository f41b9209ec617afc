/*
 * Keeps an unordered list of shapes in which each shape stores its own slot, so removal needs no
 * search.
 */
#include "engine/PickingWorld.h"

#include "engine/PickShape.h"

namespace Engine {

PickingWorld::~PickingWorld() {
    // A shape that outlives the world must not call back into it from its destructor.
    for (PickShape* s : shapes_) s->world_ = nullptr;
}

PickingWorld* PickingWorld::Current() {
    return Runtime::HasInstance() ? Runtime::Instance().GetSystem<PickingWorld>() : nullptr;
}

PickingWorld& PickingWorld::Get() {
    if (PickingWorld* w = Current()) return *w;
    return Runtime::Instance().AddSystem<PickingWorld>();
}

void PickingWorld::Add(PickShape& s) {
    s.world_ = this;
    s.slot_ = shapes_.size();
    s.serial_ = ++nextSerial_;
    s.placedValid_ = false;
    shapes_.push_back(&s);
}

void PickingWorld::Remove(PickShape& s) {
    if (s.world_ != this) return;
    size_t i = s.slot_;
    // The last shape fills the gap, so list order changes.
    shapes_[i] = shapes_.back();
    shapes_[i]->slot_ = i;
    shapes_.pop_back();
    s.world_ = nullptr;
}

}  // namespace Engine
