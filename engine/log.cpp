#include "engine/log.hpp"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace velmora::engine {

spdlog::logger& Log() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto made = spdlog::stderr_color_mt("velmora");
        made->set_level(spdlog::level::info);
        return made;
    }();
    return *logger;
}

}  // namespace velmora::engine
