/*
 * Builds the content packs at start and serves them from memory. The constructor fills the
 * catalogue and two maps, bytes and ETags, under the same labels; ServePack then only reads them.
 * A request is settled in a fixed order: unknown label, unchanged copy, whole file, byte range.
 */
#include "server/api/content_host.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>

#include "content/format/pack_builder.hpp"
#include "server/api/api_context.hpp"

namespace velmora::server {
namespace {

// Accepts plain digits and nothing else: a sign, a space, trailing text such as "12x" or a number
// too large for size_t gives none.
std::optional<std::size_t> ParseNumber(std::string_view text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

HttpResponse PackResponse(int status, std::string body, const std::string& etag) {
    HttpResponse response{status, std::move(body)};
    response.ContentType = "application/zip";
    response.Headers = {{"ETag", etag}, {"Accept-Ranges", "bytes"}};
    return response;
}

}  // namespace

std::optional<ByteRange> ParseByteRange(std::string_view header, std::size_t size) {
    constexpr std::string_view kUnit = "bytes=";
    // An empty file has no last byte, and size - 1 would wrap around, so it is refused before the
    // arithmetic below.
    if (header.substr(0, kUnit.size()) != kUnit || size == 0) return std::nullopt;
    const std::string_view spec = header.substr(kUnit.size());
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = ParseNumber(spec.substr(0, dash));
    const std::string_view lastText = spec.substr(dash + 1);
    // No first number: valid only as a suffix, with the dash in front. For 1000 bytes, "-200"
    // gives 800 to 999, and "-5000" is cut to the whole file, 0 to 999.
    if (!first) {
        const auto suffix = ParseNumber(lastText);
        if (dash != 0 || !suffix || *suffix == 0) return std::nullopt;
        return ByteRange{size - std::min(*suffix, size), size - 1};
    }
    if (*first >= size) return std::nullopt;
    if (lastText.empty()) return ByteRange{*first, size - 1};
    // A last byte past the end is clamped: "900-2000" of 1000 bytes gives 900 to 999. A list such
    // as "0-1,5-6" fails here, since "1,5-6" is not a number.
    const auto last = ParseNumber(lastText);
    if (!last || *last < *first) return std::nullopt;
    return ByteRange{*first, std::min(*last, size - 1)};
}

ContentHost::ContentHost(const std::filesystem::path& root, int catalogVersion) {
    namespace fs = std::filesystem;
    catalog_.version = catalogVersion;
    std::error_code missing;
    // The error_code form keeps a missing root from throwing; the catalogue then has its version
    // but no packs.
    if (!fs::is_directory(root, missing)) {
        spdlog::warn("event=content_missing folder=\"{}\"", root.string());
        return;
    }
    std::vector<fs::path> folders;
    for (const auto& item : fs::directory_iterator(root)) {
        if (item.is_directory() && fs::exists(item.path() / "pack.json")) {
            folders.push_back(item.path());
        }
    }
    // Directory order is unspecified, so sorting gives the catalogue the same order on each start.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        content::BuiltPack pack = content::BuildPack(folder);
        const std::string label = pack.manifest.label;
        // The label comes from the pack's manifest, not from the folder name. The size is read
        // here, before the bytes are moved into the map.
        catalog_.packs.push_back(networking::ContentPackEntry{
            label, pack.manifest.version, static_cast<std::int64_t>(pack.bytes.size()), pack.sha256,
            "/v1/content/packs/" + label + ".zip"});
        etags_.emplace(label, "\"" + pack.sha256 + "\"");
        bytes_.emplace(label, std::move(pack.bytes));
    }
    spdlog::info("event=content_ready packs={}", catalog_.packs.size());
}

HttpResponse ContentHost::ServePack(std::string_view label, const HttpRequest& request) const {
    const auto found = bytes_.find(label);
    if (found == bytes_.end()) return ErrorResponse(404, "not_found", "Unknown pack.");
    const std::string& bytes = found->second;
    // Needs no check: the constructor enters each label in both maps.
    const std::string& etag = etags_.find(label)->second;
    // Tested before the range, so a client with the current pack gets an empty 304 even if it
    // asked for a part.
    if (request.IfNoneMatch == etag || request.IfNoneMatch == "*") {
        return PackResponse(304, {}, etag);
    }
    // A range of another version of the file would splice two versions: send it whole.
    if (request.Range.empty() || (!request.IfRange.empty() && request.IfRange != etag)) {
        return PackResponse(200, bytes, etag);
    }
    const auto range = ParseByteRange(request.Range, bytes.size());
    if (!range) {
        HttpResponse refused = ErrorResponse(416, "range_not_satisfiable", "No such byte range.");
        refused.Headers = {{"Content-Range", "bytes */" + std::to_string(bytes.size())}};
        return refused;
    }
    // Both ends are inclusive, hence the + 1: the range 0 to 0 is one byte.
    HttpResponse part =
        PackResponse(206, bytes.substr(range->first, range->last - range->first + 1), etag);
    part.Headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) + "-" +
                                                   std::to_string(range->last) + "/" +
                                                   std::to_string(bytes.size()));
    return part;
}

}  // namespace velmora::server
