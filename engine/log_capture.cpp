#include "engine/log_capture.hpp"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>

#include "engine/log.hpp"

namespace velmora::engine {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    std::vector<LoggedLine> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

  private:
    std::vector<LoggedLine> lines_;
};

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
    Log().sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
    auto& sinks = Log().sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
}

std::vector<LoggedLine> LogCapture::Lines() const {
    return sink_->Lines();
}

bool LogCapture::Contains(spdlog::level::level_enum level, const std::string& fragment) const {
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LoggedLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    sink_->Clear();
}

}  // namespace velmora::engine
