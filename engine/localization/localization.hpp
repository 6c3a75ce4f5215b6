#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/event.hpp"
#include "engine/localization/po_catalog.hpp"

namespace velmora::engine {

// How a locale writes numbers: 0-9, or the Arabic-Indic digits ٠-٩ with their own
// decimal and thousands signs (٫ ٬).
enum class DigitStyle { Western, ArabicIndic };

// One value put into a text's placeholder ("{0}"): written as it is, or a number, which
// the selected locale writes in its digits.
struct TextArgument {
    std::string text;
    bool number = false;

    TextArgument(std::string value) : text(std::move(value)) {}
    TextArgument(const char* value) : text(value) {}
    TextArgument(std::string_view value) : text(value) {}
    template <class N, std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool> &&
                                            !std::is_same_v<N, char>,
                                        int> = 0>
    TextArgument(N value) : text(std::to_string(value)), number(true) {}
    // A number already written with Western digits ("1.5", "1,200").
    static TextArgument Number(std::string digits) {
        TextArgument argument(std::move(digits));
        argument.number = true;
        return argument;
    }
};

// The localisation system: the string tables of the locales (assets/locales/<language>.po,
// listed in order by assets/locales/LINGUAS), the selected locale and the lookup of a text
// by its key with placeholders and plural forms. A key missing from the selected locale's
// table falls back to English and is logged once; a key missing from English shows the key.
// Main loop only, like the rest of the engine.
class Localization {
  public:
    // Reads the tables of `localesFolder`; a file that cannot be read is logged and left out.
    explicit Localization(const std::filesystem::path& localesFolder);
    ~Localization();

    // The English table of the default assets, for texts made where no engine runs.
    static Localization& Fallback();

    // The locales in order ("en", "ar"): those of LINGUAS whose table was read, unless
    // overridden. While the system is unavailable, reading the list throws
    // std::runtime_error.
    const std::vector<std::string>& AvailableLocales() const;
    void SetAvailableLocales(std::vector<std::string> locales) { locales_ = std::move(locales); }
    void SetUnavailable(bool unavailable) { unavailable_ = unavailable; }

    // The selected locale ("en" at first). Its table is the one of its language part
    // ("ar-EG" reads ar.po); selecting another raises Changed and moves Generation.
    const std::string& SelectedLocale() const { return selected_; }
    void SelectLocale(std::string locale);
    Event<>& Changed() { return changed_; }
    std::uint64_t Generation() const { return generation_; }

    bool IsRightToLeft() const;
    DigitStyle Digits() const;
    // Overrides the selected locale's digits for every locale; nullopt restores them.
    void SetDigitsOverride(std::optional<DigitStyle> digits) {
        digitsOverride_ = digits;
        ++generation_;
        changed_.Raise();
    }

    // The text of `key` with "{0}", "{1}", … replaced by the arguments.
    std::string Text(std::string_view key, const std::vector<TextArgument>& arguments = {});
    // The plural form of `key` for `count`; the count is "{0}", the arguments "{1}" on.
    std::string Plural(std::string_view key, long long count,
                       const std::vector<TextArgument>& arguments = {});
    // Western digits, signs and separators rewritten in the selected locale's digits.
    std::string WriteNumber(std::string_view westernDigits) const;
    // Marks every text made from a table between TableTextBegin and TableTextEnd, so that a
    // test can tell what on a screen did not come from the tables.
    void SetMarkTableTexts(bool mark) {
        mark_ = mark;
        ++generation_;
        changed_.Raise();
    }
    static constexpr const char* TableTextBegin = "\uE000";
    static constexpr const char* TableTextEnd = "\uE001";

    // Whether the selected locale's own table holds `key`.
    bool HasText(std::string_view key) const;
    // Whether the selected locale or English holds `key`: for optional keys made from data
    // ("store.type." and an item type), which show the data itself when unknown.
    bool Knows(std::string_view key) const;

  private:
    struct Table {
        std::string language;
        std::shared_ptr<const PoCatalog> catalog;
    };
    const PoCatalog* TableFor(std::string_view locale) const;
    const PoEntry* Lookup(std::string_view key, const PoCatalog*& from);
    std::string Fill(const std::string& pattern, const std::vector<TextArgument>& arguments) const;

    std::vector<Table> tables_;
    std::vector<std::string> locales_;
    bool unavailable_ = false;
    std::string selected_ = "en";
    std::uint64_t generation_ = 1;
    std::optional<DigitStyle> digitsOverride_;
    bool mark_ = false;
    Event<> changed_;
    std::mutex reportedMutex_;
    std::set<std::string, std::less<>> reported_;
};

// The localisation of the engine bound to this thread, else Localization::Fallback().
Localization& CurrentLocalization();

// Tr("home.play"), Tr("lobby.wins", name): the text of a key in the current localisation.
template <class... Args>
std::string Tr(std::string_view key, Args&&... args) {
    return CurrentLocalization().Text(key, {TextArgument(std::forward<Args>(args))...});
}
// TrCount("store.coins", 3): the plural form for the count, which is "{0}".
template <class... Args>
std::string TrCount(std::string_view key, long long count, Args&&... args) {
    return CurrentLocalization().Plural(key, count, {TextArgument(std::forward<Args>(args))...});
}
// A number in the current locale's digits.
inline std::string TrNumber(long long value) {
    return CurrentLocalization().WriteNumber(std::to_string(value));
}

}  // namespace velmora::engine
