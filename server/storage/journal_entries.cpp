/*
 * Replays a match's journal over its stored JSON state: entries newer than the state's journal
 * number are merged key by key, and the result carries the last number applied.
 */
#include "server/storage/journal_entries.hpp"

#include <nlohmann/json.hpp>

namespace velmora::server {

using nlohmann::json;

std::string ApplyJournalEntries(std::string_view state, const std::vector<std::string>& entries,
                                std::vector<bool>& applied) {
    json data = json::parse(state);
    int journal = data.value("journal", 0);
    applied.assign(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const json entry = json::parse(entries[i]);
        const int number = entry.at("n").get<int>();
        // With `journal` at 3, entries numbered 3, 4, 5 give `applied` false, true, true. Skipping
        // matters because "cards" is appended, so a replay would double it.
        if (number <= journal) continue;
        journal = number;
        applied[i] = true;
        for (const auto& [key, value] : entry.items()) {
            if (key == "n") continue;
            if (key == "cards") {
                data["cards"] = data.value("cards", std::string()) + value.get<std::string>();
            } else if (key == "seats") {
                // Seats pair up by position, each value holding captures, then finished.
                json& seats = data.at("seats");
                for (std::size_t i = 0; i < value.size() && i < seats.size(); ++i) {
                    seats[i]["captures"] = value[i].at(0);
                    seats[i]["finished"] = value[i].at(1);
                }
            } else if (key == "pawns") {
                for (const json& moved : value) {
                    for (json& pawn : data.at("pawns")) {
                        // The first two elements identify a pawn and only the third is replaced;
                        // an unmatched one changes nothing.
                        if (pawn.at(0) == moved.at(0) && pawn.at(1) == moved.at(1)) {
                            pawn[2] = moved.at(2);
                        }
                    }
                }
            } else {
                data[key] = value;
            }
        }
    }
    // Storing the number lets a second pass over the same entries skip them all.
    data["journal"] = journal;
    return data.dump();
}

}  // namespace velmora::server
