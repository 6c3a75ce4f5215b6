/*
 * Keeps a list of callbacks and calls them in turn, even when a callback changes that list or
 * destroys the event. An Event holds its handlers in a shared State, while an EventSubscription
 * holds a weak pointer to that State and an id. During a raise the slot list neither grows nor
 * shrinks: a removal zeroes an id and an addition waits in a second list, until the outermost
 * raise ends and merges them.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::engine {

using SubscriptionId = std::uint64_t;

// A multicast event. Handlers run in subscription order. A handler may subscribe or
// unsubscribe anything (itself included), and may destroy the event, while it is raised:
// removed handlers are not called again, and handlers added during a raise first run on
// the next raise.
template <class... Args>
class Event {
  public:
    // Not copyable, because a copy would share state_ and two events would then have one list of
    // handlers.
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(std::function<void(Args...)> handler) {
        // Ids start at 1, since 0 marks a removed slot or an empty subscription.
        SubscriptionId id = ++state_->lastId;
        auto& target = state_->raising > 0 ? state_->added : state_->slots;
        target.push_back({id, std::move(handler)});
        return id;
    }

    // False when the id is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionId id) { return state_->Remove(id); }

    void Clear() {
        for (auto& slot : state_->slots) slot.id = 0;
        state_->added.clear();
        state_->Compact();
    }

    std::size_t Count() const {
        std::size_t n = state_->added.size();
        for (const auto& slot : state_->slots) n += slot.id != 0 ? 1 : 0;
        return n;
    }

    template <class... Passed>
    void Raise(Passed&&... args) {
        // Keeps the state alive if a handler destroys the event; from here on the loop must use
        // `state`, not state_.
        std::shared_ptr<State> state = state_;
        ++state->raising;
        std::size_t count = state->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            // The arguments are not forwarded: a string moved into the first handler could reach
            // the second one empty.
            if (state->slots[i].id != 0) state->slots[i].handler(args...);
        }
        if (--state->raising == 0) state->Compact();
    }

  private:
    struct Slot {
        SubscriptionId id;
        std::function<void(Args...)> handler;
    };
    struct State {
        std::vector<Slot> slots;
        std::vector<Slot> added;
        SubscriptionId lastId = 0;
        int raising = 0;

        bool Remove(SubscriptionId id) {
            if (id == 0) return false;
            for (auto& slot : slots) {
                if (slot.id == id) {
                    // Only marked, since this handler may be the one running: erasing it now would
                    // destroy it mid-call and shift the indexes Raise walks.
                    slot.id = 0;
                    Compact();
                    return true;
                }
            }
            for (auto it = added.begin(); it != added.end(); ++it) {
                if (it->id == id) {
                    added.erase(it);
                    return true;
                }
            }
            return false;
        }
        void Compact() {
            if (raising > 0) return;
            std::erase_if(slots, [](const Slot& slot) { return slot.id == 0; });
            for (auto& slot : added) slots.push_back(std::move(slot));
            added.clear();
        }
    };

    std::shared_ptr<State> state_ = std::make_shared<State>();

    template <class...>
    friend class EventSubscription;
};

// Unsubscribes on destruction; safe to outlive the event it subscribed to.
template <class... Args>
class EventSubscription {
  public:
    EventSubscription() = default;
    EventSubscription(Event<Args...>& event, std::function<void(Args...)> handler)
        : state_(event.state_), id_(event.Subscribe(std::move(handler))) {}
    EventSubscription(EventSubscription&& other) noexcept
        : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}
    EventSubscription& operator=(EventSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            state_ = std::move(other.state_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~EventSubscription() { Reset(); }

    void Reset() {
        if (auto state = state_.lock()) state->Remove(id_);
        state_.reset();
        id_ = 0;
    }
    // Does not look the id up in the state, so it stays true after Event::Clear while the event
    // lives.
    bool Active() const { return id_ != 0 && !state_.expired(); }

  private:
    std::weak_ptr<typename Event<Args...>::State> state_;
    SubscriptionId id_ = 0;
};

}  // namespace velmora::engine
