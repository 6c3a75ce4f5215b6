/*
 * Formats a Unix time in seconds as a localised UTC date and minute, with an empty string for
 * failure.
 */
#include "ui/utc_time_text.hpp"

#include <ctime>

#include "engine/localization/localization.hpp"

namespace velmora::ui {

std::string FormatUtc(std::int64_t unix) {
    // Years 1 to 9999 only, as a calendar writes them.
    if (unix < -62135596800LL || unix > 253402300799LL) return "";
    const std::time_t time = static_cast<std::time_t>(unix);
    std::tm parts{};
    if (!gmtime_r(&time, &parts)) return "";
    // The longest text, 16 characters and the terminator, fits.
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &parts);
    return engine::Tr("time.utc", engine::TextArgument::Number(date));
}

}  // namespace velmora::ui
