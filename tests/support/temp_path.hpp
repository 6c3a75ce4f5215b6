#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace velmora::testing {

// A name under the system's temporary folder that no other call, process or checkout gets:
// CTest runs each test in a process of its own, all at once, and several checkouts may test
// on one machine. The process id and a counter keep calls apart; a random value keeps apart
// processes whose ids were reused.
inline std::filesystem::path UniqueTempPath(std::string_view label) {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = std::random_device{}();
    return std::filesystem::temp_directory_path() /
           (std::string(label) + "-" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++) + "-" + std::to_string(salt));
}

// A new, empty folder at a unique path; the caller removes it.
inline std::filesystem::path MakeUniqueTempFolder(std::string_view label) {
    std::filesystem::path folder = UniqueTempPath(label);
    std::filesystem::create_directories(folder);
    return folder;
}

// A unique folder that is removed, with everything in it, when this goes away.
class TempFolder {
  public:
    explicit TempFolder(std::string_view label = "velmora-test")
        : path_(MakeUniqueTempFolder(label)) {}
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace velmora::testing
