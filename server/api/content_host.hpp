#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "protocol/content_records.hpp"
#include "server/net/http_types.hpp"

namespace velmora::server {

// The content packs the server publishes: built once at start from the source folders
// `<root>/<label>/` (the same bytes on every build, so a pack's ETag, its SHA-256, survives
// restarts and a half-done download resumes across them), kept in memory and served with
// ETag and byte ranges.
class ContentHost {
  public:
    // A missing root gives an empty catalogue; a broken pack folder throws.
    ContentHost(const std::filesystem::path& root, int catalogVersion);

    const networking::ContentCatalogSnapshot& Catalog() const { return catalog_; }
    // GET of one pack file, with its conditional and range headers.
    HttpResponse ServePack(std::string_view label, const HttpRequest& request) const;

  private:
    networking::ContentCatalogSnapshot catalog_;
    std::map<std::string, std::string, std::less<>> bytes_;
    std::map<std::string, std::string, std::less<>> etags_;
};

// The inclusive byte range of a "bytes=first-last", "bytes=first-" or "bytes=-suffix"
// header within a file of `size` bytes; none when absent, malformed or unsatisfiable.
struct ByteRange {
    std::size_t first = 0;
    std::size_t last = 0;
};
std::optional<ByteRange> ParseByteRange(std::string_view header, std::size_t size);

}  // namespace velmora::server
