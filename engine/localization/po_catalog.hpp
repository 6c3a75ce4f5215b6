#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/plural_rule.hpp"

namespace velmora::engine {

// A .po file that cannot be read: the file, the line and what is wrong.
class PoFormatError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One translated text of a catalogue. `forms` holds msgstr, or msgstr[0] … msgstr[n-1] for
// a text with a plural (msgid_plural).
struct PoEntry {
    std::string source;
    std::string sourcePlural;
    std::vector<std::string> forms;
    bool HasPlural() const { return !sourcePlural.empty(); }
};

// A gettext catalogue: the entries by key and the header's fields. The key of an entry is
// its msgctxt (the stable name the code uses, such as "home.play"), or its msgid when it
// has no context. Entries marked "#, fuzzy" and untranslated ones (empty msgstr) are left
// out, so that a lookup falls back. Header fields of the project: "X-Text-Direction: rtl"
// for right-to-left scripts and "X-Digits: arabic-indic" (else Western digits).
class PoCatalog {
  public:
    // Throws PoFormatError; `name` is what the messages call the text (its file name).
    static PoCatalog Parse(std::string_view text, const std::string& name);
    static PoCatalog Load(const std::filesystem::path& file);

    const PoEntry* Find(std::string_view key) const;
    const std::map<std::string, PoEntry, std::less<>>& Entries() const { return entries_; }
    // A header field's value ("Language", "Plural-Forms"), "" when absent.
    std::string HeaderField(std::string_view name) const;
    const PluralRule& Plural() const { return plural_; }

  private:
    std::map<std::string, PoEntry, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> header_;
    PluralRule plural_;
};

}  // namespace velmora::engine
