/*
 * Computes the windows of a repeating event by number: window 0 is the configured one and window k
 * lies k weeks or months later. LastStartedBy turns a time into the latest k that has begun, and
 * StartOf turns k back into a time. WindowAt and NextAfter combine the two, so no list of windows
 * is kept.
 */
#include "server/progression/event_schedule.hpp"

#include <chrono>

namespace velmora::server {
namespace {

using namespace std::chrono;

constexpr std::int64_t kWeek = 7 * 86400;

sys_days DayOf(std::int64_t unix) {
    return floor<days>(sys_seconds{seconds{unix}});
}

std::int64_t Unix(sys_days day) {
    return duration_cast<seconds>(day.time_since_epoch()).count();
}

std::int64_t MonthIndex(const year_month_day& date) {
    return static_cast<std::int64_t>(static_cast<int>(date.year())) * 12 +
           static_cast<unsigned>(date.month()) - 1;
}

}  // namespace

std::int64_t EventSchedule::StartOf(std::int64_t k) const {
    switch (repeat_) {
        case EventRepeat::Once:
            return first_.StartsAt;
        case EventRepeat::Weekly:
            return first_.StartsAt + k * kWeek;
        case EventRepeat::Monthly: {
            // Month arithmetic works on calendar dates, so the seconds since midnight UTC are set
            // aside and added back at the end.
            const sys_days day = DayOf(first_.StartsAt);
            const std::int64_t timeOfDay = first_.StartsAt - Unix(day);
            const year_month_day date = year_month_day{day} + months{k};
            return Unix(sys_days{date}) + timeOfDay;
        }
    }
    return first_.StartsAt;
}

std::int64_t EventSchedule::LastStartedBy(std::int64_t now) const {
    if (now < first_.StartsAt) return -1;
    switch (repeat_) {
        case EventRepeat::Once:
            return 0;
        case EventRepeat::Weekly:
            return (now - first_.StartsAt) / kWeek;
        case EventRepeat::Monthly: {
            std::int64_t k = MonthIndex(year_month_day{DayOf(now)}) -
                             MonthIndex(year_month_day{DayOf(first_.StartsAt)});
            // The window of the current month may still be ahead: with a first start on 10 January
            // at 12:00, 11:00 on 10 March gives k = 2, which is corrected to 1.
            if (StartOf(k) > now) --k;
            return k;
        }
    }
    return 0;
}

EventWindow EventSchedule::Window(std::int64_t k) const {
    const std::int64_t start = StartOf(k);
    return {start, start + (first_.EndsAt - first_.StartsAt)};
}

std::optional<EventWindow> EventSchedule::WindowAt(std::int64_t now) const {
    const std::int64_t k = LastStartedBy(now);
    if (k < 0) return std::nullopt;
    const EventWindow window = Window(k);
    if (now >= window.EndsAt) return std::nullopt;
    return window;
}

std::optional<EventWindow> EventSchedule::NextAfter(std::int64_t now) const {
    const std::int64_t k = LastStartedBy(now);
    if (k < 0) return first_;
    if (repeat_ == EventRepeat::Once) return std::nullopt;
    // Window k is the last to have started, so k + 1 starts after now.
    return Window(k + 1);
}

}  // namespace velmora::server
