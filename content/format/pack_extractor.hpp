#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "protocol/content_records.hpp"

namespace velmora::content {

// What an archive may claim before it is refused unread.
struct ExtractLimits {
    std::uint64_t maxTotalBytes = 256ull << 20;  // all entries together, uncompressed
    std::uint64_t maxEntries = 4096;
    double maxRatio = 200;  // uncompressed to compressed size, per entry and in total
};

struct ExtractOutcome {
    bool ok = false;
    std::string error;  // why it was refused, when not ok
    networking::PackManifest manifest;
};

// Extracts the pack archive `zipFile` of `label` into `destination`, a folder that must not
// exist yet. The archive is refused, and `destination` removed again, when an entry is a
// link, a folder or another special file, when its name is absolute, has "..", "." or empty
// components, a backslash or a drive colon, when two entries share a name, when the entries
// are not exactly the manifest's files with the manifest's sizes and SHA-256, or when the
// archive claims more than the limits allow. Only regular files named by the manifest are
// written, each below `destination`, with its bytes counted as they are written.
ExtractOutcome ExtractPack(const std::filesystem::path& zipFile,
                           const std::filesystem::path& destination, const std::string& label,
                           const ExtractLimits& limits = {});

// The rule for an entry's name: relative, '/'-separated, no empty, "." or ".." component,
// no backslash, colon or control character.
bool IsSafeEntryName(std::string_view name);

}  // namespace velmora::content
