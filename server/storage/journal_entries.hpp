#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::server {

// A match's stored state brought up to date with its journal entries (written by
// AuthoritativeMatch::StoreChange), in the order they were written; entries that the state
// already holds (numbered up to its `journal`) are skipped; `applied` tells which were not.
std::string ApplyJournalEntries(std::string_view state, const std::vector<std::string>& entries,
                                std::vector<bool>& applied);

}  // namespace velmora::server
