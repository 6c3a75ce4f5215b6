#include "server/storage/log_checkpointer.hpp"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <utility>

namespace velmora::server {

LogCheckpointer::LogCheckpointer(std::filesystem::path file) : file_(std::move(file)) {}

LogCheckpointer::~LogCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void LogCheckpointer::Request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    }
    wake_.notify_one();
}

void LogCheckpointer::Loop() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        spdlog::error("event=checkpoint_open_failed error=\"{}\"",
                      db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        return;
    }
    // The copy syncs the log before and the file after it, as the writer's connection would.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || requested_; });
            if (stopping_) break;
            requested_ = false;
        }
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

}  // namespace velmora::server
