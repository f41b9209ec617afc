/*
 * Keeps returned items on a stack, so the one recycled last is handed out first. The constructor
 * function is required as soon as an item has to be made; the other three may be empty. There is
 * no locking, so threads sharing a pool must take turns.
 */
#pragma once
#include <functional>
#include <stack>
#include <utility>

namespace Oriel {

/// Reuses items: Get hands out one from the bin (or a new one), Recycle takes
/// it back. Items handed out are the caller's until recycled.
template <class T>
class Pool {
public:
    Pool(std::function<T()> constructor, std::function<void(T)> onGet, std::function<void(T)> onRecycle,
         std::function<void(T)> onDispose)
        : constructor_(std::move(constructor)),
          onGet_(std::move(onGet)),
          onRecycle_(std::move(onRecycle)),
          onDispose_(std::move(onDispose)) {}

    void Fill(int count) {
        for (int i = 0; i < count; ++i) {
            T item = constructor_();
            // New items pass through onRecycle so that they enter the bin in the same condition as
            // returned ones.
            if (onRecycle_) onRecycle_(item);
            bin_.push(item);
        }
    }
    T Get() {
        // Requires T to be default-constructible, even when the bin can supply the item.
        T item;
        if (bin_.empty()) {
            item = constructor_();
        } else {
            item = bin_.top();
            bin_.pop();
        }
        if (onGet_) onGet_(item);
        return item;
    }
    void Recycle(T item) {
        if (onRecycle_) onRecycle_(item);
        // Duplicates are not checked: recycle an item once per Get, or two callers will receive
        // the same one.
        bin_.push(item);
    }
    void Dispose() {
        while (!bin_.empty()) {
            T item = bin_.top();
            // Removed before the callback runs, so onDispose sees a bin without this item. Items
            // still handed out are not disposed of.
            bin_.pop();
            if (onDispose_) onDispose_(item);
        }
    }
    const std::stack<T>& Bin() const { return bin_; }

private:
    std::function<T()> constructor_;
    std::function<void(T)> onGet_;
    std::function<void(T)> onRecycle_;
    std::function<void(T)> onDispose_;
    std::stack<T> bin_;
};

}  // namespace Oriel
