#include "engine/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/log_capture.hpp"

namespace velmora::engine {

spdlog::logger& Log() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        // The capture sink is there from the start, so captures never change the sink list
        // while other threads log.
        auto made = std::make_shared<spdlog::logger>(
            "velmora",
            spdlog::sinks_init_list{std::make_shared<spdlog::sinks::stderr_color_sink_mt>(),
                                    LogCapture::SharedSink()});
        made->set_level(spdlog::level::info);
        spdlog::register_logger(made);
        return made;
    }();
    return *logger;
}

}  // namespace velmora::engine
