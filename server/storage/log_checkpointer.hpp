#pragma once

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace velmora::server {

// Copies a database's write-ahead log into its file on a thread and connection of its own,
// so that the disk syncs of that copy never hold up a commit: in WAL mode a passive
// checkpoint runs beside the writer. Started by the first request.
class LogCheckpointer {
  public:
    explicit LogCheckpointer(std::filesystem::path file);
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer&) = delete;
    LogCheckpointer& operator=(const LogCheckpointer&) = delete;

    // Asks for a checkpoint without waiting for it; requests made while one runs fold into
    // the next one.
    void Request();

  private:
    void Loop();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool requested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velmora::server
