#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace velmora::content {

// SHA-256 in lower-case hex.
std::string Sha256Hex(std::string_view bytes);
// Of a whole file, read in pieces; none when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::filesystem::path& file);

// Feeds bytes in pieces (an extracted entry as it is written).
class Sha256Stream {
  public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;

    void Add(std::string_view bytes);
    std::string FinishHex();

  private:
    ::evp_md_ctx_st* context_;
};

}  // namespace velmora::content
