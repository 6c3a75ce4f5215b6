/*
 * Reads one gettext table per listed language and turns keys into display text for the selected
 * locale. Text and Plural both go through Lookup, which tries the selected table and then English,
 * and Fill puts the arguments into the pattern found. Parsed tables are shared through a
 * process-wide cache, while the selection, the digit override and the set of reported keys belong
 * to one instance. Selecting a locale loads nothing: it stores the name, moves the generation and
 * raises the event.
 */
#include "engine/localization/localization.hpp"

#include <cctype>
#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora::engine {

namespace {

constexpr std::string_view kEnglish = "en";

// Catalogues are read once per process: every engine of a test run shares them.
std::shared_ptr<const PoCatalog> SharedCatalog(const std::filesystem::path& file) {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<const PoCatalog>> read;
    // Held during the load as well, so two threads asking for the same file cannot both parse it.
    std::lock_guard lock(mutex);
    auto found = read.find(file);
    if (found != read.end()) return found->second;
    std::shared_ptr<const PoCatalog> catalog;
    try {
        catalog = std::make_shared<const PoCatalog>(PoCatalog::Load(file));
    } catch (const PoFormatError& e) {
        Log().error("Locale table refused: {}", e.what());
    }
    // A refused file is stored as null, so it is parsed and logged once per process and later
    // instances leave it out quietly.
    read.emplace(file, catalog);
    return catalog;
}

// Words are separated by any whitespace, and a word starting with '#' drops the rest of its line.
// A file that cannot be opened gives an empty list, hence a Localization without tables.
std::vector<std::string> ListedLanguages(const std::filesystem::path& folder) {
    std::ifstream in(folder / "LINGUAS");
    std::vector<std::string> languages;
    for (std::string word; in >> word;) {
        if (word[0] == '#') {
            std::getline(in, word);
            continue;
        }
        languages.push_back(word);
    }
    return languages;
}

// Cuts at the first separator and lower-cases the rest: "ar-EG" and "AR_eg.UTF-8" both give "ar".
// A name without a separator is kept whole.
std::string LanguageOf(std::string_view locale) {
    std::string language(locale.substr(0, locale.find_first_of("-_.@")));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

}  // namespace

Localization::Localization(const std::filesystem::path& localesFolder) {
    for (const std::string& language : ListedLanguages(localesFolder)) {
        if (auto catalog = SharedCatalog(localesFolder / (language + ".po"))) {
            // TableFor compares this name with a lower-cased language part, so a listed language
            // has to be written in that form, such as "ar", to be found.
            tables_.push_back({language, std::move(catalog)});
            locales_.push_back(language);
        }
    }
}

Localization::~Localization() = default;

Localization& Localization::Fallback() {
    static Localization english(std::filesystem::path(VELMORA_DEFAULT_ASSETS_DIR) / "locales");
    return english;
}

const std::vector<std::string>& Localization::AvailableLocales() const {
    if (unavailable_) throw std::runtime_error("The localization system is not ready.");
    return locales_;
}

void Localization::SelectLocale(std::string locale) {
    // Whole names are compared, so going from "ar" to "ar-EG" counts as a change although both
    // read the same table.
    if (locale == selected_) return;
    selected_ = std::move(locale);
    // The new locale and generation are in place before the event is raised, so a handler that
    // resolves texts again already gets the new ones.
    ++generation_;
    changed_.Raise();
}

const PoCatalog* Localization::TableFor(std::string_view locale) const {
    const std::string language = LanguageOf(locale);
    for (const Table& table : tables_) {
        if (table.language == language) return table.catalog.get();
    }
    return nullptr;
}

bool Localization::IsRightToLeft() const {
    const PoCatalog* table = TableFor(selected_);
    return table && table->HeaderField("X-Text-Direction") == "rtl";
}

DigitStyle Localization::Digits() const {
    if (digitsOverride_) return *digitsOverride_;
    const PoCatalog* table = TableFor(selected_);
    return table && table->HeaderField("X-Digits") == "arabic-indic" ? DigitStyle::ArabicIndic
                                                                     : DigitStyle::Western;
}

bool Localization::HasText(std::string_view key) const {
    const PoCatalog* table = TableFor(selected_);
    return table && table->Find(key);
}

bool Localization::Knows(std::string_view key) const {
    const PoCatalog* english = TableFor(kEnglish);
    return HasText(key) || (english && english->Find(key));
}

// Sets `from` to the table that held the entry, because Plural needs the rule of that table and
// not of the selected one.
const PoEntry* Localization::Lookup(std::string_view key, const PoCatalog*& from) {
    from = TableFor(selected_);
    if (const PoEntry* entry = from ? from->Find(key) : nullptr) return entry;
    from = TableFor(kEnglish);
    const PoEntry* english = from ? from->Find(key) : nullptr;
    std::lock_guard lock(reportedMutex_);
    // Only the key is remembered, so a key missing in two locales is logged once, for the locale
    // that met it first.
    if (!reported_.contains(key)) {
        reported_.emplace(key);
        if (english) {
            Log().warn("Text \"{}\" is missing in locale {}; the English text is shown", key,
                       selected_);
        } else {
            Log().warn("Text \"{}\" is missing in every locale; its key is shown", key);
        }
    }
    return english;
}

std::string Localization::Text(std::string_view key, const std::vector<TextArgument>& arguments) {
    const PoCatalog* from = nullptr;
    const PoEntry* entry = Lookup(key, from);
    if (!entry) return std::string(key);
    return Fill(entry->forms[0], arguments);
}

std::string Localization::Plural(std::string_view key, long long count,
                                 const std::vector<TextArgument>& arguments) {
    const PoCatalog* from = nullptr;
    const PoEntry* entry = Lookup(key, from);
    if (!entry) return std::string(key);
    // An English fallback uses the English rule even while Arabic is selected. An entry without
    // plural forms has just form 0.
    const int form = entry->HasPlural() ? from->Plural().FormFor(count) : 0;
    // The count goes in front, which makes it "{0}" and shifts the caller's arguments to "{1}" on.
    // Being an integer, it is also written in the locale's digits.
    std::vector<TextArgument> all{TextArgument(count)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return Fill(entry->forms[static_cast<std::size_t>(form)], all);
}

std::string Localization::WriteNumber(std::string_view western) const {
    if (Digits() == DigitStyle::Western) return std::string(western);
    std::string out;
    for (char c : western) {
        if (c >= '0' && c <= '9') {
            // U+0660 … U+0669 in UTF-8.
            out += '\xD9';
            // The digit is added to the second byte: '7' gives D9 A7, which is U+0667.
            out += static_cast<char>('\xA0' + (c - '0'));
        } else if (c == '.') {
            // U+066B is the decimal sign and U+066C, below, the thousands sign. Other characters,
            // such as a minus, are copied unchanged.
            out += "\xD9\xAB";
        } else if (c == ',') {
            out += "\xD9\xAC";
        } else {
            out += c;
        }
    }
    return out;
}

// Goes through the pattern once and never rescans what it has written, so an argument containing
// "{1}" appears literally.
std::string Localization::Fill(const std::string& pattern,
                               const std::vector<TextArgument>& arguments) const {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string::npos;
        // Accepts one or two characters between the braces, so "{0}" to "{99}" can match while
        // "{}" and "{123}" stay text. The limit also keeps std::stoul far from overflow.
        if (close != std::string::npos && close > i + 1 && close - i <= 3) {
            const std::string digits = pattern.substr(i + 1, close - i - 1);
            if (digits.find_first_not_of("0123456789") == std::string::npos) {
                const std::size_t index = std::stoul(digits);
                if (index < arguments.size()) {
                    const TextArgument& argument = arguments[index];
                    out += argument.number ? WriteNumber(argument.text) : argument.text;
                    i = close;
                    continue;
                }
            }
        }
        // A placeholder without an argument, such as "{5}" when two were given, lands here and
        // stays visible.
        out += pattern[i];
    }
    // Text and Plural return an unknown key before calling Fill, so such a key carries no marks.
    if (!mark_) return out;
    return std::string(TableTextBegin).append(out).append(TableTextEnd);
}

Localization& CurrentLocalization() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->GetLocalization() : Localization::Fallback();
}

}  // namespace velmora::engine
