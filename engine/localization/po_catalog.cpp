/*
 * Reads gettext .po text into a table from key to translated forms. PoReader splits the text into
 * raw entries line by line, and PoCatalog::Parse then interprets the header, chooses each key,
 * checks plural counts and leaves out fuzzy or incomplete translations. An error throws
 * PoFormatError, so a file is taken whole or not at all. Plural entries are checked against the
 * rule known at that point, so the header entry has to come before them.
 */
#include "engine/localization/po_catalog.hpp"

#include <fstream>
#include <optional>
#include <sstream>

namespace velmora::engine {

namespace {

// One entry as its lines are collected. The optionals tell a keyword that was absent from one
// given an empty string, which matters because the header has an empty msgid and an untranslated
// text an empty msgstr.
struct PendingEntry {
    int line = 0;
    bool fuzzy = false;
    std::optional<std::string> context;
    std::optional<std::string> id;
    std::optional<std::string> idPlural;
    std::vector<std::optional<std::string>> forms;
    bool Started() const { return context || id; }
};

// Fills current_ keyword by keyword, with target_ pointing at the string written last so that
// continuation lines can extend it. Finish moves a completed entry to entries_. Both the text and
// the name are only referred to, so they must outlive the reader, including later calls of Fail.
class PoReader {
  public:
    PoReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    std::vector<PendingEntry> ReadAll() {
        std::size_t start = 0;
        while (start <= text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            ++line_;
            ReadLine(Trimmed(text_.substr(start, end - start)));
            start = end + 1;
        }
        // No later keyword closes the last entry, so it is closed here.
        Finish();
        return std::move(entries_);
    }

    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw PoFormatError(name_ + ":" + std::to_string(line) + ": " + what);
    }

  private:
    static std::string_view Trimmed(std::string_view s) {
        while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) {
            s.remove_suffix(1);
        }
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        return s;
    }

    void ReadLine(std::string_view line) {
        if (line.empty()) return;
        if (line[0] == '#') {
            // "#~" marks obsolete entries, whose lines are skipped like comments.
            if (line.rfind("#~", 0) == 0) return;
            if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string_view::npos) {
                // A flag line belongs to the entry after it, so the one before must be closed
                // first or it would be marked fuzzy instead.
                StartIfAfterTranslation();
                current_.fuzzy = true;
            }
            return;
        }
        if (line[0] == '"') {
            // No target exists at the start of the file or after an entry was closed by a flag
            // line.
            if (!target_) Fail(line_, "a string continues no keyword");
            *target_ += Unquoted(line);
            return;
        }
        const std::size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) Fail(line_, "a keyword without its string");
        const std::string_view keyword = line.substr(0, space);
        std::string value = Unquoted(Trimmed(line.substr(space)));
        // Has to run before Set, which would otherwise report the next entry's msgid as a second
        // one. A msgid after its own msgctxt closes nothing, since no form has been read yet.
        if (keyword == "msgctxt" || keyword == "msgid") StartIfAfterTranslation();
        if (keyword == "msgctxt") {
            Set(current_.context, std::move(value), "msgctxt");
        } else if (keyword == "msgid") {
            // Errors that Parse finds later are reported at the line of the msgid.
            if (current_.line == 0) current_.line = line_;
            Set(current_.id, std::move(value), "msgid");
        } else if (keyword == "msgid_plural") {
            if (!current_.id) Fail(line_, "msgid_plural before msgid");
            Set(current_.idPlural, std::move(value), "msgid_plural");
        } else if (keyword == "msgstr") {
            if (!current_.id) Fail(line_, "msgstr without msgid");
            if (current_.idPlural) Fail(line_, "a plural text needs msgstr[0], msgstr[1], ...");
            if (!current_.forms.empty()) Fail(line_, "a second msgstr");
            current_.forms.emplace_back(std::move(value));
            target_ = &*current_.forms.back();
        } else if (keyword.rfind("msgstr[", 0) == 0 && keyword.back() == ']') {
            if (!current_.idPlural) Fail(line_, "msgstr[n] without msgid_plural");
            // Seven characters precede the index and one follows it: "msgstr[2]" has 9, so 9 - 8 =
            // 1 character is taken, "2". It must equal the number of forms read so far, which
            // refuses gaps, repeats and spellings like "01".
            const std::string index(keyword.substr(7, keyword.size() - 8));
            if (index != std::to_string(current_.forms.size())) {
                Fail(line_, "msgstr[" + index + "] out of order");
            }
            current_.forms.emplace_back(std::move(value));
            // Growing the vector may move its strings, so target_ is set again after each added
            // form.
            target_ = &*current_.forms.back();
        } else {
            Fail(line_, "unknown keyword \"" + std::string(keyword) + "\"");
        }
    }

    // Stores a keyword's string once per entry and makes it the target of continuation lines. A
    // field already set to an empty string also counts as given.
    void Set(std::optional<std::string>& field, std::string value, const char* keyword) {
        if (field) Fail(line_, std::string("a second ") + keyword + " in one entry");
        field = std::move(value);
        target_ = &*field;
    }

    // A new entry begins at a msgctxt, msgid or flag line that follows a translation.
    void StartIfAfterTranslation() {
        if (!current_.forms.empty()) Finish();
    }

    // Checks and stores the current entry, then resets the state. With neither msgctxt nor msgid
    // collected, as in a file of comments, nothing is stored.
    void Finish() {
        if (current_.Started()) {
            if (!current_.id) Fail(current_.line ? current_.line : line_, "msgctxt without msgid");
            if (current_.forms.empty()) Fail(current_.line, "msgid without msgstr");
            entries_.push_back(std::move(current_));
        } else if (current_.fuzzy && !current_.forms.empty()) {
            Fail(line_, "msgstr without msgid");
        }
        current_ = {};
        // The string it pointed to has gone with the entry; null makes a stray continuation line
        // fail.
        target_ = nullptr;
    }

    std::string Unquoted(std::string_view s) const {
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
            Fail(line_, "a string must be written in double quotes");
        }
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            char c = s[i];
            if (c == '"') Fail(line_, "an unescaped '\"' inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash right before the closing quote has nothing to escape, since that quote
            // ends the string.
            if (i + 2 >= s.size()) Fail(line_, "a string ends in '\\'");
            switch (s[++i]) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                default:
                    Fail(line_, std::string("unknown escape \\") + s[i]);
            }
        }
        return out;
    }

    std::string_view text_;
    const std::string& name_;
    int line_ = 0;
    PendingEntry current_;
    std::string* target_ = nullptr;
    std::vector<PendingEntry> entries_;
};

}  // namespace

PoCatalog PoCatalog::Parse(std::string_view text, const std::string& name) {
    PoReader reader(text, name);
    std::vector<PendingEntry> entries = reader.ReadAll();
    PoCatalog catalog;
    for (PendingEntry& entry : entries) {
        // An empty msgid without msgctxt is the header. Its msgstr holds one "Name: value" field
        // per line and is not kept as a text.
        if (!entry.context && entry.id->empty()) {
            std::istringstream lines(entry.forms[0].value_or(""));
            for (std::string field; std::getline(lines, field);) {
                const std::size_t colon = field.find(':');
                if (colon == std::string::npos) continue;
                std::string value = field.substr(colon + 1);
                // Drops the spaces after the colon, so "X-Digits: arabic-indic" stores
                // "arabic-indic". A value of spaces only becomes empty.
                value.erase(0, value.find_first_not_of(' '));
                catalog.header_[field.substr(0, colon)] = value;
            }
            if (const std::string forms = catalog.HeaderField("Plural-Forms"); !forms.empty()) {
                try {
                    catalog.plural_ = PluralRule::Parse(forms);
                } catch (const std::invalid_argument& e) {
                    // Rethrown as a PoFormatError, so callers have one exception type to handle
                    // and get the file name and line.
                    reader.Fail(entry.line, e.what());
                }
            }
            continue;
        }
        // With msgctxt "home.play" and msgid "Play", the key is "home.play" and "Play" is only
        // kept in the entry. Without a msgctxt the msgid itself is the key.
        const std::string key = entry.context ? *entry.context : *entry.id;
        if (key.empty()) reader.Fail(entry.line, "an entry with an empty msgctxt");
        if (entry.idPlural && static_cast<int>(entry.forms.size()) != catalog.plural_.FormCount()) {
            reader.Fail(entry.line, "\"" + key + "\" has " + std::to_string(entry.forms.size()) +
                                        " plural forms, the header says " +
                                        std::to_string(catalog.plural_.FormCount()));
        }
        if (catalog.entries_.contains(key)) reader.Fail(entry.line, "\"" + key + "\" twice");
        bool translated = !entry.fuzzy;
        PoEntry kept{*entry.id, entry.idPlural.value_or(""), {}};
        for (auto& form : entry.forms) {
            // One empty form is enough to leave out the whole entry: if one of six plural forms is
            // blank, Find returns null for the key and Localization::Lookup turns to English.
            translated = translated && !form->empty();
            kept.forms.push_back(std::move(*form));
        }
        if (translated) catalog.entries_.emplace(key, std::move(kept));
    }
    return catalog;
}

PoCatalog PoCatalog::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened raises the same type as a malformed one, so SharedCatalog
    // handles both in one place.
    if (!in) throw PoFormatError(file.string() + ": cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.filename().string());
}

// The pointer refers into entries_, so it must not be used after the catalogue is gone.
const PoEntry* PoCatalog::Find(std::string_view key) const {
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

// A missing field and an empty one both return an empty string.
std::string PoCatalog::HeaderField(std::string_view name) const {
    auto found = header_.find(name);
    return found == header_.end() ? "" : found->second;
}

}  // namespace velmora::engine
