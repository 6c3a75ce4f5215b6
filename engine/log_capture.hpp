#pragma once

#include <spdlog/common.h>
#include <spdlog/sinks/sink.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine {

struct LoggedLine {
    spdlog::level::level_enum level;
    std::string text;
};

// Collects what is logged through Log() while it lives, so tests can check the texts a
// component logs. Lines logged from any thread are collected; captures may come and go
// while other threads log.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LoggedLine> Lines() const;
    // True when some line of the level contains `fragment`.
    bool Contains(spdlog::level::level_enum level, const std::string& fragment) const;
    void Clear();

    // The sink of the project logger that hands lines to the live captures.
    static std::shared_ptr<spdlog::sinks::sink> SharedSink();

  private:
    class Sink;
    struct Buffer;
    static const std::shared_ptr<Sink>& TheSink();
    std::shared_ptr<Buffer> buffer_;
};

}  // namespace velmora::engine
