#pragma once

#include <spdlog/common.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::engine {

struct LoggedLine {
    spdlog::level::level_enum level;
    std::string text;
};

// Collects what is logged through Log() while it lives, so tests can check the texts a
// component logs. Lines logged from any thread are collected.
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

  private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace velmora::engine
