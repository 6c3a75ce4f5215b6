#pragma once

#include <cstdint>
#include <optional>

namespace velmora::server {

// How an event's window comes back: never, every 7 days, or on the same day of every month
// at the same time of day (UTC).
enum class EventRepeat { Once, Weekly, Monthly };

struct EventWindow {
    std::int64_t StartsAt = 0;
    std::int64_t EndsAt = 0;  // exclusive
};

// The windows of one event: the first is [first.StartsAt, first.EndsAt), and a repeating
// event has one window of the same length in every period from then on.
class EventSchedule {
  public:
    EventSchedule() = default;
    EventSchedule(EventWindow first, EventRepeat repeat) : first_(first), repeat_(repeat) {}

    // The window that holds `now`.
    std::optional<EventWindow> WindowAt(std::int64_t now) const;
    // The first window that starts after `now`.
    std::optional<EventWindow> NextAfter(std::int64_t now) const;

    const EventWindow& First() const { return first_; }
    EventRepeat Repeat() const { return repeat_; }

  private:
    // The start of window `k` (0 is the first).
    std::int64_t StartOf(std::int64_t k) const;
    // The last window that starts at or before `now`; -1 before the first.
    std::int64_t LastStartedBy(std::int64_t now) const;
    EventWindow Window(std::int64_t k) const;

    EventWindow first_;
    EventRepeat repeat_ = EventRepeat::Once;
};

}  // namespace velmora::server
