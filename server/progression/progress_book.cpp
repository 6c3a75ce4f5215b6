/*
 * Counts matches into missions, lifetime totals, season XP and chest progress, and pays the
 * rewards that players claim from them. The state lives in storage as named counters, mission rows
 * and claim keys, while the rules are only read. CountMatch moves the counters; a claim function
 * checks that the reward is earned, inserts a claim under a unique key and then calls Pay with
 * that key. The insert has to come before the payment, because its result decides which of several
 * simultaneous requests pays. The status functions read the same counters and keys.
 */
#include "server/progression/progress_book.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "server/common/api_error.hpp"
#include "server/economy/wallet_ledger.hpp"
#include "server/social/profile_rules.hpp"

namespace velmora::server::progress {
namespace {

// The counters of docs/progression.md.
std::string Total(std::string_view count) {
    // CountMatch adds to these totals and achievements read them. Claiming leaves them alone, so
    // all tiers of an achievement are measured against one running total.
    return "total:" + std::string(count);
}
// The season's id is part of the key, so a season with a new id starts with its own XP and premium
// counters and the old ones need no reset.
std::string SeasonKey(const SeasonRules& season, std::string_view what) {
    return "season:" + season.Id + ":" + std::string(what);
}
constexpr const char* kLoginLastDay = "login:last_day";
constexpr const char* kLoginStreak = "login:streak";
constexpr const char* kVictoryWins = "chest:victory_wins";
constexpr const char* kFreeOpenedAt = "chest:free_opened_at";
// Openings and grants are separate counters, and their difference is the number of chests waiting.
// For the free chest this gives chest:free_opened, a count, which must not be confused with
// chest:free_opened_at, a time.
std::string Opened(std::string_view type) {
    return "chest:" + std::string(type) + "_opened";
}
std::string Granted(std::string_view type) {
    return "chest:" + std::string(type) + "_granted";
}

Reward CoinsAndGems(std::int64_t coins, std::int64_t gems = 0) {
    Reward reward;
    reward.Coins = coins;
    reward.Gems = gems;
    return reward;
}

// Rounds down to whole units: 25 at a multiplier of 1.5 is 37.5 and gives 37.
std::int64_t Scaled(std::int64_t amount, double multiplier) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(amount) * multiplier));
}

// ClaimKeys matches by prefix, so asking for achievement:x:1 can also bring back achievement:x:10;
// the search for the exact key tells them apart. A false result does not settle that the claim is
// open, since another request may insert the key right after. InsertClaim decides that.
bool Claimed(Storage& storage, const std::string& userId, const std::string& key) {
    const auto keys = storage.ClaimKeys(userId, key);
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void RequireAccount(Storage& storage, const std::string& userId) {
    if (!storage.FindAccount(userId)) throw ApiError::Unauthorized("Unknown account.");
}

// Pays a reward with its claim's key: the coins and the gems as ledger rows, the item into
// the inventory at no cost.
void Pay(Storage& storage, const std::string& userId, const Reward& reward, LedgerReason reason,
         const std::string& key, std::int64_t now) {
    // This function does not check for an earlier payment itself, so callers must have inserted
    // the claim for the key successfully first.
    PostWithinLargest(storage, userId, kCoins, reward.Coins, reason, key, now);
    PostWithinLargest(storage, userId, kGems, reward.Gems, reason, key, now);
    if (!reward.ItemId.empty()) {
        storage.InsertOwnedItem(userId,
                                OwnedItem{.ItemId = reward.ItemId,
                                          .Kind = reward.ItemKind,
                                          .ReceiptId = "",
                                          .OperationKey = key,
                                          .Currency = std::string(kCoins),
                                          .Price = 0},
                                now);
    }
    spdlog::info("event=reward_claimed user={} key={} coins={} gems={} item={}", userId, key,
                 reward.Coins, reward.Gems, reward.ItemId);
}

// Counts the requirements that are met, so the order of the tiers does not matter. With tiers at
// 100, 200 and 300 XP, 250 XP gives 2.
int TiersReached(const SeasonRules& season, std::int64_t xp) {
    return static_cast<int>(
        std::count_if(season.Tiers.begin(), season.Tiers.end(),
                      [xp](const SeasonTier& t) { return xp >= t.XpRequired; }));
}

// What one match adds to the named count. A name without a branch falls through to the last line,
// so a new entry in kProgressCounts needs a branch here or it would count online matches.
std::int64_t CountOf(const SeatCounts& counts, std::string_view count) {
    if (count == "matches") return 1;
    if (count == "wins") return counts.Won ? 1 : 0;
    if (count == "captures") return counts.Captures;
    if (count == "finishes") return counts.FinishedPawns;
    if (count == "sixes") return counts.Sixes;
    return counts.AgainstHuman ? 1 : 0;  // online_matches
}

// Counters and rewards are 64-bit while the responses carry int, so larger values are reported as
// INT32_MAX and negative ones as 0. Only the reported number is cut; Pay receives the full amount.
int Clamp32(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// Null means the type is unknown. Otherwise the pointer leads into the rules and is valid only as
// long as they are.
const Reward* ChestReward(const ChestRules& chests, std::string_view type) {
    if (type == "free") return &chests.Free;
    if (type == "victory") return &chests.Victory;
    if (type == "tournament") return &chests.Tournament;
    if (type == "season") return &chests.Season;
    return nullptr;
}

// Achievement snapshots are one per achievement and tier, "<id>:<tier>": a claim names the
// tier it takes, so that a repeated claim finds it taken instead of paying the next one.
struct AchievementTierRef {
    // Stays null when the id names no existing tier, which is what callers test.
    const AchievementRule* Rule = nullptr;
    int Tier = 0;  // 1-based
};
AchievementTierRef FindAchievementTier(const ProgressionRules& rules, const std::string& id) {
    // The tier follows the last colon, so a rule's id may itself contain colons.
    const auto colon = id.rfind(':');
    if (colon == std::string::npos) return {};
    const AchievementRule* rule = rules.FindAchievement(std::string_view(id).substr(0, colon));
    if (!rule) return {};
    const std::string tierText = id.substr(colon + 1);
    // Four digits at most keep std::stoi within int, and the digit test refuses the signs and
    // blanks that stoi would accept. Leading zeros pass: x:01 is tier 1, and because the claim key
    // is built from the parsed number, it shares its claim with x:1.
    if (tierText.empty() || tierText.size() > 4 ||
        !std::all_of(tierText.begin(), tierText.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    const int tier = std::stoi(tierText);
    if (tier < 1 || tier > static_cast<int>(rule->Tiers.size())) return {};
    return {rule, tier};
}
// Status and claim both build their keys here. A change of format would make tiers that were
// already paid look open again.
std::string AchievementKey(const AchievementRule& rule, int tier) {
    return "achievement:" + rule.Id + ":" + std::to_string(tier);
}

}  // namespace

// Missions are created the first time a day is asked for and read from storage afterwards, so
// their targets and coins stay as they were at creation even if the rules change during the day.
std::vector<DailyMission> MissionsOfDay(ProgressionStorage& storage, const ProgressionRules& rules,
                                        const std::string& userId, std::int64_t now) {
    const std::string day = UtcDay(now);
    auto missions = storage.Missions(userId, day);
    if (!missions.empty()) return missions;
    std::vector<DailyMission> fresh;
    for (const MissionRule* rule : rules.MissionsOn(DayNumber(now))) {
        fresh.push_back(
            DailyMission{day + ":" + rule->Id, rule->Type, rule->Target, 0, rule->Coins, false});
    }
    storage.InsertMissions(userId, day, fresh);
    // Read back instead of returning the fresh list, so that the caller sees what storage really
    // holds.
    return storage.Missions(userId, day);
}

void CountMatch(Storage& storage, const ProgressionRules& rules, const std::string& matchId,
                const std::string& userId, const SeatCounts& counts, std::int64_t now) {
    // The mark is per match and user and comes before any counter moves, so a second report of the
    // same match ends here without counting twice.
    if (!storage.MarkMatchCounted(matchId, userId)) return;
    const std::string day = UtcDay(now);
    // Called for its side effect: the day's missions must exist before progress can be added to
    // them.
    MissionsOfDay(storage, rules, userId, now);
    for (const std::string_view count : kProgressCounts) {
        const std::int64_t amount = CountOf(counts, count);
        if (amount <= 0) continue;
        storage.AddMissionProgress(userId, day, std::string(count), static_cast<int>(amount));
        storage.AddToCounter(userId, Total(count), amount);
    }
    const SeasonRules& season = rules.Season;
    if (season.Running(now)) {
        // The multiplier applies to the sum, which is rounded down once: 25 for the match and 10
        // for the win at 1.5 make 52.5, so 52 XP.
        const std::int64_t earned =
            Scaled(season.XpPerMatch + (counts.Won ? season.XpPerWin : 0), rules.XpMultiplier(now));
        const std::int64_t before = storage.Counter(userId, SeasonKey(season, "xp"));
        storage.AddToCounter(userId, SeasonKey(season, "xp"), earned);
        // Grants one season chest per tier crossed, and a single match can cross several: with
        // tiers at 100 and 120, going from 90 to 140 XP grants two. The XP is read before the
        // addition, so that the difference covers this match alone.
        const int reached = TiersReached(season, before + earned) - TiersReached(season, before);
        if (reached > 0) storage.AddToCounter(userId, Granted("season"), reached);
    }
    if (counts.Won) {
        const std::int64_t wins = storage.Counter(userId, kVictoryWins);
        // Wins stop counting at the target until ClaimChest sets the counter back to 0, so extra
        // wins do not carry over to the next chest.
        if (wins < rules.Chests.VictoryTarget) storage.SetCounter(userId, kVictoryWins, wins + 1);
    }
}

networking::DailyLoginResponse ClaimDailyLogin(Storage& storage, const ProgressionRules& rules,
                                               const std::string& userId, std::int64_t now) {
    RequireAccount(storage, userId);
    const std::int64_t today = DayNumber(now);
    const std::int64_t lastDay = storage.Counter(userId, kLoginLastDay);
    const std::int64_t lastStreak = storage.Counter(userId, kLoginStreak);
    // The stored day is trusted only with a positive streak, since a streak of 0 means that no
    // login has been recorded.
    if (lastStreak > 0 && lastDay == today) {
        return {.alreadyClaimed = true, .streak = static_cast<int>(lastStreak), .coins = 0};
    }
    // The streak runs day 1 to 7 and starts again at day 1 after day 7 or a missed day.
    const std::int64_t streak =
        lastStreak > 0 && lastDay == today - 1 && lastStreak < 7 ? lastStreak + 1 : 1;
    const std::string key = "login:" + UtcDay(now);
    // Each claim below is let through by its unique key, not by the check before it: servers
    // sharing one PostgreSQL database may both have found the claim open.
    if (!storage.InsertClaim(userId, key, now)) {
        // Another request took today's claim. The streak is read again because the value read
        // above may be older than that claim.
        return {.alreadyClaimed = true,
                .streak = static_cast<int>(storage.Counter(userId, kLoginStreak)),
                .coins = 0};
    }
    storage.SetCounter(userId, kLoginLastDay, today);
    storage.SetCounter(userId, kLoginStreak, streak);
    // The streak is between 1 and 7 here, so LoginCoins must hold seven entries; day 1 reads index
    // 0.
    const Reward reward = CoinsAndGems(rules.LoginCoins[static_cast<std::size_t>(streak - 1)]);
    Pay(storage, userId, reward, LedgerReason::DailyLogin, key, now);
    return {.alreadyClaimed = false,
            .streak = static_cast<int>(streak),
            .coins = Clamp32(reward.Coins)};
}

networking::MissionClaimResponse ClaimMission(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId,
                                              const std::string& missionId, std::int64_t now) {
    RequireAccount(storage, userId);
    // A mission id is the day, a colon and the rule's id. The day is written with hyphens, so the
    // first colon ends it. The lookup uses the day in the id and not today's, so a completed
    // mission can still be claimed on a later day while storage returns it.
    const auto colon = missionId.find(':');
    const std::string day = colon == std::string::npos ? "" : missionId.substr(0, colon);
    const auto missions = storage.Missions(userId, day);
    const auto mission = std::find_if(missions.begin(), missions.end(),
                                      [&](const DailyMission& m) { return m.Id == missionId; });
    if (mission == missions.end()) {
        throw ApiError::NotFound("mission_not_found",
                                 "No mission of yours has the id " + missionId + ".");
    }
    if (mission->Claimed) return {.alreadyClaimed = true, .coins = 0};
    if (mission->Progress < mission->Target) {
        throw ApiError(409, "mission_incomplete",
                       "The mission is at " + std::to_string(mission->Progress) + " of " +
                           std::to_string(mission->Target) + ".");
    }
    const std::string key = "mission:" + missionId;
    // Payment needs both the mark on the mission and the new claim key. If the mark fails, the
    // insert is not attempted.
    if (!storage.MarkMissionClaimed(userId, day, missionId) ||
        !storage.InsertClaim(userId, key, now)) {
        return {.alreadyClaimed = true, .coins = 0};
    }
    // The multiplier is the one in force at the time of the claim, not when the mission was
    // completed: 100 coins claimed during a 1.5 event pay 150.
    const Reward reward = CoinsAndGems(Scaled(mission->RewardCoins, rules.CoinMultiplier(now)));
    Pay(storage, userId, reward, LedgerReason::Mission, key, now);
    return {.alreadyClaimed = false, .coins = Clamp32(reward.Coins)};
}

networking::SeasonStatusResponse SeasonStatus(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId, std::int64_t now) {
    RequireAccount(storage, userId);
    const SeasonRules& season = rules.Season;
    networking::SeasonConfigSnapshot config{.id = season.Id,
                                            .version = season.Version,
                                            .title = season.Title,
                                            .theme = season.Theme,
                                            .active = season.Running(now),
                                            .startsAt = season.StartsAt,
                                            .endsAt = season.EndsAt,
                                            .xpPerMatch = season.XpPerMatch,
                                            .xpPerWin = season.XpPerWin,
                                            .softReset = static_cast<float>(season.SoftReset),
                                            .rewards = {}};
    for (const SeasonTier& tier : season.Tiers) {
        config.rewards.push_back({.tier = tier.Tier,
                                  .xpRequired = tier.XpRequired,
                                  .freeCoins = Clamp32(tier.Free.Coins),
                                  .freeGems = Clamp32(tier.Free.Gems),
                                  .freeItemId = tier.Free.ItemId,
                                  .premiumCoins = Clamp32(tier.Premium.Coins),
                                  .premiumGems = Clamp32(tier.Premium.Gems),
                                  .premiumItemId = tier.Premium.ItemId});
    }
    const std::int64_t xp = storage.Counter(userId, SeasonKey(season, "xp"));
    networking::SeasonProgressSnapshot progress{
        .seasonId = season.Id,
        .xp = Clamp32(xp),
        .tier = TiersReached(season, xp),
        .premium = storage.Counter(userId, SeasonKey(season, "premium")) > 0,
        .claimedFree = {},
        .claimedPremium = {}};
    // The closing colon keeps season s1 from picking up the claims of season s10.
    const std::string prefix = "season:" + season.Id + ":";
    for (const std::string& key : storage.ClaimKeys(userId, prefix)) {
        // season:<id>:<tier>:<track>
        const std::string rest = key.substr(prefix.size());
        const auto colon = rest.find(':');
        if (colon == std::string::npos) continue;
        // For the key season:s1:3:premium the rest is 3:premium, which puts 3 in the premium list.
        // Any other track goes to the free list.
        const int tier = std::atoi(rest.substr(0, colon).c_str());
        (rest.substr(colon + 1) == "premium" ? progress.claimedPremium : progress.claimedFree)
            .push_back(tier);
    }
    // Sorted as numbers, because in the text order of keys tier 10 would come before tier 2.
    std::sort(progress.claimedFree.begin(), progress.claimedFree.end());
    std::sort(progress.claimedPremium.begin(), progress.claimedPremium.end());
    return {.config = std::move(config), .progress = std::move(progress)};
}

networking::SeasonClaimResponse ClaimSeasonTier(Storage& storage, const ProgressionRules& rules,
                                                const std::string& userId, int tier, bool premium,
                                                std::int64_t now) {
    RequireAccount(storage, userId);
    const SeasonRules& season = rules.Season;
    const SeasonTier* rule = season.Find(tier);
    if (!rule) {
        throw ApiError::NotFound("tier_not_found",
                                 "The season has no tier " + std::to_string(tier) + ".");
    }
    // The track is part of the key, so the free and the premium reward of one tier are claimed
    // separately.
    const std::string key =
        "season:" + season.Id + ":" + std::to_string(tier) + ":" + (premium ? "premium" : "free");
    // Tested before the premium and XP checks, so a repeated request is answered as already
    // claimed and not with an error.
    if (Claimed(storage, userId, key)) return {.alreadyClaimed = true};
    if (premium && storage.Counter(userId, SeasonKey(season, "premium")) <= 0) {
        throw ApiError(403, "premium_required", "The premium track is not active for you.");
    }
    const std::int64_t xp = storage.Counter(userId, SeasonKey(season, "xp"));
    if (xp < rule->XpRequired) {
        throw ApiError(409, "tier_locked",
                       "Tier " + std::to_string(tier) + " needs " +
                           std::to_string(rule->XpRequired) + " season XP; you have " +
                           std::to_string(xp) + ".");
    }
    if (!storage.InsertClaim(userId, key, now)) return {.alreadyClaimed = true};
    // Season rewards are paid exactly as the rules state them; event multipliers do not apply
    // here.
    Pay(storage, userId, premium ? rule->Premium : rule->Free, LedgerReason::SeasonReward, key,
        now);
    return {.alreadyClaimed = false};
}

// Sets a flag instead of adding, so granting twice has the same effect as once. The key holds the
// current season's id, so the grant does not reach into a season with another id. An unknown user
// raises std::runtime_error, not an ApiError.
void GrantPremium(Storage& storage, const ProgressionRules& rules, const std::string& userId) {
    if (!storage.FindAccount(userId)) {
        throw std::runtime_error("no account has the id " + userId);
    }
    storage.SetCounter(userId, SeasonKey(rules.Season, "premium"), 1);
}

networking::ChestsStatusResponse ChestsStatus(Storage& storage, const ProgressionRules& rules,
                                              const std::string& userId, std::int64_t now) {
    RequireAccount(storage, userId);
    const ChestRules& chests = rules.Chests;
    // A time of 0 stands for never opened. Otherwise a chest opened at 1000 with a wait of 3600
    // seconds is ready from 4600 on.
    const std::int64_t openedAt = storage.Counter(userId, kFreeOpenedAt);
    // A new account's free chest is ready at once.
    const std::int64_t freeAt = openedAt > 0 ? openedAt + chests.FreeWaitSeconds : 0;
    const std::int64_t wins = storage.Counter(userId, kVictoryWins);
    // Three chests granted and one opened leave two waiting.
    const auto waiting = [&](std::string_view type) {
        return Clamp32(storage.Counter(userId, Granted(type)) -
                       storage.Counter(userId, Opened(type)));
    };
    return {.freeAvailable = now >= freeAt,
            .freeAvailableAt = std::max(freeAt, std::int64_t{0}),
            .victoryWins = Clamp32(wins),
            .victoryTarget = chests.VictoryTarget,
            .victoryReady = wins >= chests.VictoryTarget,
            .tournamentChests = waiting("tournament"),
            .seasonChests = waiting("season")};
}

networking::ChestClaimResponse ClaimChest(Storage& storage, const ProgressionRules& rules,
                                          const std::string& userId, const std::string& type,
                                          std::int64_t now) {
    // The type is checked before it becomes part of a counter or claim key, so only the four known
    // words get that far. It also lets requireReady treat whatever remains after three comparisons
    // as the season chest.
    const Reward* reward = ChestReward(rules.Chests, type);
    if (!reward) {
        throw ApiError::InvalidArgument("type must be free, victory, tournament or season.");
    }
    const auto requireReady = [&] {
        const networking::ChestsStatusResponse status = ChestsStatus(storage, rules, userId, now);
        const bool ready = type == "free"         ? status.freeAvailable
                           : type == "victory"    ? status.victoryReady
                           : type == "tournament" ? status.tournamentChests > 0
                                                  : status.seasonChests > 0;
        if (!ready) {
            throw ApiError(409, "chest_not_ready",
                           type == "free" ? "The free chest is not ready yet."
                                          : "No " + type + " chest is waiting.");
        }
    };
    requireReady();
    // Two requests that both read three openings both try for number 4, and the unique key lets
    // only one of them through.
    const std::int64_t number = storage.Counter(userId, Opened(type)) + 1;
    const std::string key = "chest:" + type + ":" + std::to_string(number);
    if (!storage.InsertClaim(userId, key, now)) {
        throw ApiError(409, "chest_not_ready", "That " + type + " chest was opened already.");
    }
    // The key is numbered by a count that another server sharing the database may have moved
    // between the check and the count: once the claim holds its key, what it reads includes
    // every opening before it, and the chest must still be waiting (else the job is undone).
    requireReady();
    // The count rises for every type, because it numbers the next claim; left as it was, the next
    // opening would collide with this key. It also uses up a tournament or season chest. The free
    // and victory chests become unready through the two lines below.
    storage.SetCounter(userId, Opened(type), number);
    if (type == "free") storage.SetCounter(userId, kFreeOpenedAt, now);
    if (type == "victory") storage.SetCounter(userId, kVictoryWins, 0);
    // Event multipliers raise the coins only; gems are paid as the rules state.
    const Reward paid =
        CoinsAndGems(Scaled(reward->Coins, rules.CoinMultiplier(now)), reward->Gems);
    Pay(storage, userId, paid, LedgerReason::Chest, key, now);
    // The status is read after the writes, so the answer already shows this chest as opened.
    return {.coins = Clamp32(paid.Coins),
            .gems = Clamp32(paid.Gems),
            .status = ChestsStatus(storage, rules, userId, now)};
}

// Each call adds one more waiting chest, so the caller must make sure that it grants only once per
// occasion. The type is not checked here; ChestsStatus reports waiting chests for tournament and
// season only.
void GrantChest(ProgressionStorage& storage, const std::string& userId, const std::string& type) {
    storage.AddToCounter(userId, Granted(type), 1);
}

networking::AchievementsStatusResponse AchievementsStatus(Storage& storage,
                                                          const ProgressionRules& rules,
                                                          const std::string& userId) {
    RequireAccount(storage, userId);
    // The binary searches below rely on ClaimKeys returning the keys in ascending string order; in
    // any other order, taken tiers could appear open.
    const auto claimed = storage.ClaimKeys(userId, "achievement:");
    networking::AchievementsStatusResponse answer;
    for (const AchievementRule& rule : rules.Achievements) {
        const std::int64_t progress = storage.Counter(userId, Total(rule.Counts));
        const int tiers = static_cast<int>(rule.Tiers.size());
        // The first tier not yet taken, or the last one once every tier is taken.
        int tier = 1;
        // With three tiers and the first one taken, this stops at 2. With all three taken it stops
        // at 3, and the check that follows then reports it as taken. Starting at 1 requires that a
        // rule has at least one tier.
        while (tier < tiers &&
               std::binary_search(claimed.begin(), claimed.end(), AchievementKey(rule, tier))) {
            ++tier;
        }
        const bool taken =
            std::binary_search(claimed.begin(), claimed.end(), AchievementKey(rule, tier));
        const AchievementTier& step = rule.Tiers[static_cast<std::size_t>(tier - 1)];
        // The id carries the tier on show, in the form that FindAchievementTier reads back when it
        // is claimed. Progress is the lifetime total: after a first tier of 10, a second tier of
        // 50 needs 40 more, not 50.
        answer.achievements.push_back(
            {.id = rule.Id + ":" + std::to_string(tier),
             .title = tiers > 1 ? rule.Title + " " + std::to_string(tier) : rule.Title,
             .target = step.Target,
             .progress = Clamp32(progress),
             .rewardCoins = Clamp32(step.Pays.Coins),
             .rewardGems = Clamp32(step.Pays.Gems),
             .rewardItemId = step.Pays.ItemId,
             .claimed = taken,
             .claimable = !taken && progress >= step.Target});
    }
    return answer;
}

networking::AchievementClaimResponse ClaimAchievement(Storage& storage,
                                                      const ProgressionRules& rules,
                                                      const std::string& userId,
                                                      const std::string& id, std::int64_t now) {
    RequireAccount(storage, userId);
    const AchievementTierRef found = FindAchievementTier(rules, id);
    if (!found.Rule) {
        throw ApiError::NotFound("achievement_not_found", "No achievement has the id " + id + ".");
    }
    const std::string key = AchievementKey(*found.Rule, found.Tier);
    if (Claimed(storage, userId, key)) return {.alreadyClaimed = true};
    const AchievementTier& step = found.Rule->Tiers[static_cast<std::size_t>(found.Tier - 1)];
    const std::int64_t progress = storage.Counter(userId, Total(found.Rule->Counts));
    // Only the target of the named tier counts; the tiers below it need not have been claimed.
    if (progress < step.Target) {
        throw ApiError(409, "achievement_incomplete",
                       "The achievement is at " + std::to_string(progress) + " of " +
                           std::to_string(step.Target) + ".");
    }
    if (!storage.InsertClaim(userId, key, now)) return {.alreadyClaimed = true};
    Pay(storage, userId, step.Pays, LedgerReason::Achievement, key, now);
    return {.alreadyClaimed = false,
            .coins = Clamp32(step.Pays.Coins),
            .gems = Clamp32(step.Pays.Gems)};
}

namespace {

// The times come from the window passed in, not from the event's first one, so the same function
// describes both a running and an upcoming window. An event is marked remote exactly when it has a
// content label.
networking::EventSnapshot EventWindowSnapshot(const EventRule& event, const EventWindow& window) {
    return {.title = event.Title,
            .endsAt = window.EndsAt,
            .coinMultiplier = static_cast<float>(event.CoinMultiplier),
            .xpMultiplier = static_cast<float>(event.XpMultiplier),
            .contentLabel = event.ContentLabel,
            .remote = !event.ContentLabel.empty(),
            .id = event.Id,
            .startsAt = window.StartsAt};
}

}  // namespace

// One pass over the rules collects the windows open now and the soonest one to come. A repeating
// event that is running can appear in both, as its next window is considered too. If no event has
// a later window, next stays unset.
networking::EventsStatusResponse EventsStatus(const ProgressionRules& rules, std::int64_t now) {
    networking::EventsStatusResponse answer;
    for (const EventRule& event : rules.Events) {
        if (const auto window = event.Schedule.WindowAt(now)) {
            answer.events.push_back(EventWindowSnapshot(event, *window));
        }
        // The soonest next window; of two at the same moment, the first in the rules.
        const auto next = event.Schedule.NextAfter(now);
        if (next && (!answer.next || next->StartsAt < answer.next->startsAt)) {
            answer.next = EventWindowSnapshot(event, *next);
        }
    }
    return answer;
}

}  // namespace velmora::server::progress
