/*
 * Copies each logged line into the buffer of every live capture. One process-wide sink keeps the
 * list of attached buffers; a LogCapture attaches its own when built and detaches it when
 * destroyed, and its reading methods touch that buffer alone. Where both locks are needed, the
 * sink's mutex is taken first and the buffer's second.
 */
#include "engine/log_capture.hpp"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>

#include "engine/log.hpp"

namespace velmora::engine {

struct LogCapture::Buffer {
    mutable std::mutex mutex;
    std::vector<LoggedLine> lines;
};

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
  public:
    void Attach(const std::shared_ptr<Buffer>& buffer) {
        // mutex_ comes from base_sink, which holds it around sink_it_, so the list cannot change
        // while a line is being handed out.
        std::lock_guard lock(mutex_);
        buffers_.push_back(buffer);
    }
    void Detach(const std::shared_ptr<Buffer>& buffer) {
        std::lock_guard lock(mutex_);
        std::erase(buffers_, buffer);
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        for (const auto& buffer : buffers_) {
            std::lock_guard lock(buffer->mutex);
            // The payload is only a view that lives as long as the log call, so the text is
            // copied.
            buffer->lines.push_back(
                {msg.level, std::string(msg.payload.data(), msg.payload.size())});
        }
    }
    void flush_() override {}

  private:
    std::vector<std::shared_ptr<Buffer>> buffers_;
};

const std::shared_ptr<LogCapture::Sink>& LogCapture::TheSink() {
    static const auto sink = std::make_shared<Sink>();
    return sink;
}

std::shared_ptr<spdlog::sinks::sink> LogCapture::SharedSink() {
    return TheSink();
}

LogCapture::LogCapture() : buffer_(std::make_shared<Buffer>()) {
    Log();  // the logger, and with it the shared sink, exist from here on
    TheSink()->Attach(buffer_);
}

LogCapture::~LogCapture() {
    TheSink()->Detach(buffer_);
}

std::vector<LoggedLine> LogCapture::Lines() const {
    std::lock_guard lock(buffer_->mutex);
    return buffer_->lines;
}

bool LogCapture::Contains(spdlog::level::level_enum level, const std::string& fragment) const {
    // Searches a copy, so logging threads are not held up meanwhile.
    auto lines = Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LoggedLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    });
}

void LogCapture::Clear() {
    std::lock_guard lock(buffer_->mutex);
    buffer_->lines.clear();
}

}  // namespace velmora::engine
