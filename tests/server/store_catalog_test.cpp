/*
 * Checks the catalogue that ships with the server and the rules a catalogue text has to meet:
 * which kinds, packs and prices are offered, what is refused and with which words, and which item
 * each equippable kind wears by default. Refusal turns the exception of a failed parse into plain
 * text, so tables of cases can hold good and bad catalogues side by side and search for part of
 * the message. The last test builds one store answer in two ways and expects the same body from
 * both.
 */
#include "server/economy/store_catalog.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include "server/match/store_answer.hpp"

namespace velmora::server {
namespace {

TEST(StoreCatalog, TheShippedCatalogueOffersEveryKindInBothPacksForFreeCoinsAndGems) {
    const StoreCatalog catalog = LoadStoreCatalog({});
    std::map<std::string, int> onSale;
    std::set<std::string> packs, prices;
    for (const auto& item : catalog.Snapshot().items) {
        // Only active items count towards the minimum per kind, while the packs and prices below
        // are gathered from inactive items too.
        if (item.active) ++onSale[item.type];
        if (item.remote) {
            packs.insert(item.contentLabel);
            // The key follows from type and id: a remote pawn with the id pawn_a must have
            // pawn/pawn_a.png.
            EXPECT_EQ(item.assetKey, item.type + "/" + item.id + ".png");
        }
        // A price of 0 counts as "free" whatever its currency says, so "coins" and "gems" get into
        // the set only through items that cost something.
        prices.insert(item.price == 0 ? "free" : item.currency);
    }
    for (const char* kind : {"card", "pawn", "board", "frame", "winEffect"}) {
        EXPECT_GE(onSale[kind], 4) << kind;
    }
    EXPECT_GE(onSale["emoji"], 2);
    EXPECT_GE(onSale["sticker"], 2);
    // Compared whole, so adding a pack to the catalogue means changing this line.
    EXPECT_EQ(packs, (std::set<std::string>{"skins-classic", "skins-neon"}));
    EXPECT_EQ(prices, (std::set<std::string>{"free", "coins", "gems"}));
}

// Gives the message of a std::runtime_error, or "accepted" when the text parses. An exception of
// another type is not caught and fails the calling test.
std::string Refusal(const std::string& text) {
    try {
        StoreCatalog::Parse(text, "shop.json");
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "accepted";
}

TEST(StoreCatalog, ABadCatalogueIsRefusedNamingTheFileTheFieldAndTheReason) {
    const std::string good =
        R"({"id":"pawn_a","type":"pawn","title":"A","price":5,"currency":"coins",)"
        R"("remote":true,"contentLabel":"skins-classic","assetKey":"pawn/pawn_a.png"})";
    // Puts the good item first and a copy with one field replaced second, which is why the
    // messages speak of items[1]. The copy keeps the id pawn_a unless the id is the field
    // replaced, so the expected message must appear even though the id is repeated as well.
    const auto with = [&](const std::string& field, const std::string& value) {
        std::string item = good;
        const auto at = item.find("\"" + field + "\":");
        // Takes the value to end at the next comma or closing brace. This holds because no value
        // in the good item contains either: "price":5 is cut out whole and becomes "price":-1.
        const auto end = item.find_first_of(",}", at);
        item.replace(at, end - at, "\"" + field + "\":" + value);
        return R"({"version":1,"items":[)" + good + "," + item + "]}";
    };
    const std::pair<std::string, std::string> cases[] = {
        {"not json", "store catalogue shop.json: (file): is not valid JSON"},
        {R"({"items":[]})", "store catalogue shop.json: version: must be a positive integer"},
        {R"({"version":1})", "store catalogue shop.json: items: must be an array"},
        {with("id", R"("pawn_a")"), "items[1].id: repeats the id pawn_a"},
        {with("id", R"("Pawn A")"), "items[1].id: must be 1 to 64 characters of a-z 0-9 _"},
        {with("type", R"("hat")"), "items[1].type: must be one of card, pawn"},
        {with("title", R"("")"), "items[1].title: must not be empty"},
        {with("price", "-1"), "items[1].price: must be 0 or more"},
        {with("price", R"("5")"), "items[1].price: must be an integer"},
        {with("currency", R"("euros")"), "items[1].currency: must be coins or gems"},
        {with("remote", R"("yes")"), "items[1].remote: must be true or false"},
        {with("contentLabel", R"("")"), "items[1].contentLabel: must not be empty"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_NE(Refusal(text).find(expected), std::string::npos)
            << text << "\n -> " << Refusal(text);
    }
    // The same good item passes on its own, so the refusals above come from the changes made to
    // it. Version 2 shows that the version is not tied to 1.
    EXPECT_EQ(Refusal(R"({"version":2,"items":[)" + good + "]}"), "accepted");
}

TEST(StoreCatalog, ADefaultItemIsAFreeBuiltInItemOfAnEquippableKindOncePerKind) {
    const auto catalog = [](const std::string& items) {
        return R"({"version":1,"items":[)" + items + "]}";
    };
    // The extra text comes after the fixed fields, so a key repeated there has to win:
    // "default":true followed by "default":"yes" must be read as "yes" and refused.
    const auto item = [](const std::string& id, const std::string& type, const std::string& more) {
        return R"({"id":")" + id + R"(","type":")" + type +
               R"(","title":"T","price":0,"currency":"coins","default":true)" + more + "}";
    };
    // A price, a remote asset and an inactive state each break the default rule on their own, and
    // all three give the same message. Two defaults of one kind are reported at the second item,
    // items[1].
    const std::pair<std::string, std::string> cases[] = {
        {catalog(item("pawn_a", "pawn", "")), "accepted"},
        {catalog(item("pawn_a", "pawn", R"(,"default":"yes")")),
         "items[0].default: must be true or false"},
        {catalog(item("emoji_a", "emoji", "")),
         "items[0].default: only an equippable kind has a default item"},
        {catalog(R"({"id":"pawn_a","type":"pawn","title":"T","price":5,"currency":"coins",)"
                 R"("default":true})"),
         "items[0].default: a default item is free"},
        {catalog(item("pawn_a", "pawn",
                      R"(,"remote":true,"contentLabel":"c","assetKey":"pawn/pawn_a.png")")),
         "items[0].default: a default item is free"},
        {catalog(item("pawn_a", "pawn", R"(,"active":false)")),
         "items[0].default: a default item is free"},
        {catalog(item("pawn_a", "pawn", "") + "," + item("pawn_b", "pawn", "")),
         "items[1].default: a second default item of the kind pawn"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_NE(Refusal(text).find(expected), std::string::npos)
            << text << "\n -> " << Refusal(text);
    }
    const StoreCatalog shipped = LoadStoreCatalog({});
    for (const char* kind : {"card", "pawn", "board", "frame", "winEffect"}) {
        ASSERT_NE(shipped.DefaultOf(kind), nullptr) << kind;
        EXPECT_TRUE(shipped.IsDefault(*shipped.DefaultOf(kind)));
    }
    // Emojis are not equippable, so there is no default to return, and the result is null rather
    // than an error.
    EXPECT_EQ(shipped.DefaultOf("emoji"), nullptr);
    EXPECT_FALSE(shipped.IsDefault("pawn_ember"));
}

// The answer with the catalogue's text put in place is the answer written whole.
TEST(StoreCatalog, TheSplicedAnswerIsTheWholeAnswer) {
    const StoreCatalog catalog = LoadStoreCatalog({});
    Account account;
    account.Coins = 1234;
    account.Gems = 5;
    account.Equipped.Pawn = "pawn_ember";
    const std::vector<OwnedItem> owned = {
        {"pawn_ember", "pawn", "r_1", "purchase:pawn_ember", "coins", 150},
        {"emoji_wave", "emoji", "r_2", "purchase:emoji_wave", "coins", 0}};
    networking::StoreResponse answer = StoreAnswer(account, owned);
    // Set before the copy is made, so the two answers differ only in the catalogue and the default
    // items.
    answer.alreadyOwned = true;
    answer.purchasedItemId = "pawn_ember";
    networking::StoreResponse whole = answer;
    whole.catalog = catalog.Snapshot();
    // The whole answer needs both the snapshot and the default items added by hand, while
    // StoreAnswerBody has to supply both from the catalogue itself.
    AddDefaultItems(catalog, whole);
    EXPECT_EQ(StoreAnswerBody(catalog, answer), networking::ToBody(whole));
}

}  // namespace
}  // namespace velmora::server
