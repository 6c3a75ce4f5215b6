/*
 * Runs the localization code on small .po tables written to a temporary folder, then on a live
 * label and on the shipped tables. LocalizationTest writes a locale list and two tables before
 * each test, and tests that replace a table do so before they construct their Localization on that
 * folder. Malformed input is checked from both sides: as an exception from PoCatalog::Parse, and
 * as a logged refusal when a whole folder is read. Plural rules are also tried alone, without any
 * table.
 */
#include "engine/localization/localization.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

#include "engine/log_capture.hpp"
#include "engine/ui/text.hpp"
#include "tests/engine/ui_fixture.hpp"
#include "tests/support/temp_path.hpp"

namespace velmora::engine {
namespace {

// The first matching condition wins, so 0, 1 and 2 are taken out before the remainders are looked
// at. For 103 the remainder is 3, form 3; for 111 it is 11, form 4; for 100 it is 0, which falls
// through to form 5.
constexpr const char* kArabicPlurals =
    "nplurals=6; plural=(n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : "
    "n%100>=11 ? 4 : 5);";

// Builds the entry with the empty msgid that carries a table's header fields. `extra` must hold
// finished quoted lines without a newline after the last one, as this function adds it; when
// `extra` is empty, that newline makes the blank line after the header.
std::string Header(const std::string& plural, const std::string& extra = "") {
    return "msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: " + plural + "\\n\"\n" + extra + "\n";
}

// Two small tables: English with a plural, Arabic with six forms, right to left and in
// Arabic-Indic digits, and one key that only English has.
class LocalizationTest : public ::testing::Test {
  protected:
    // Runs before each test, so a table overwritten by one test is whole again for the next.
    void SetUp() override {
        // The list has a comment line, which must not turn into a locale, and its order is the
        // order AvailableLocales must report.
        Write("LINGUAS", "# order\nen ar\n");
        Write("en.po",
              Header("nplurals=2; plural=(n != 1);") +
                  "msgctxt \"greet\"\nmsgid \"Hello {0}, {1}\"\nmsgstr \"Hello {0}, {1}\"\n\n"
                  "msgctxt \"only.en\"\nmsgid \"English only\"\nmsgstr \"English only\"\n\n"
                  "msgctxt \"coins\"\nmsgid \"{0} coin\"\nmsgid_plural \"{0} coins\"\n"
                  "msgstr[0] \"{0} coin\"\nmsgstr[1] \"{0} coins\"\n");
        // The greeting has its placeholders swapped to show that they are filled by number, not by
        // position. Forms 1 and 2 carry no placeholder, so the count is absent from their results.
        Write(
            "ar.po",
            Header(kArabicPlurals, "\"X-Text-Direction: rtl\\n\"\n\"X-Digits: arabic-indic\\n\"") +
                "msgctxt \"greet\"\nmsgid \"Hello {0}, {1}\"\nmsgstr \"مرحبا {1} {0}\"\n\n"
                "msgctxt \"coins\"\nmsgid \"{0} coin\"\nmsgid_plural \"{0} coins\"\n"
                "msgstr[0] \"zero {0}\"\nmsgstr[1] \"one\"\nmsgstr[2] \"two\"\n"
                "msgstr[3] \"few {0}\"\nmsgstr[4] \"many {0}\"\nmsgstr[5] \"other {0}\"\n");
    }
    // Replaces the file if it exists. The stream is a temporary, so the file is closed when the
    // statement ends and can be read at once; binary mode keeps the newlines as written.
    void Write(const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
    }

    velmora::testing::TempFolder folder{"velmora-locales"};
};

TEST_F(LocalizationTest, TextsComeByKeyWithTheirPlaceholdersFilled) {
    Localization l(folder.Path());
    EXPECT_EQ(l.AvailableLocales(), (std::vector<std::string>{"en", "ar"}));
    EXPECT_FALSE(l.IsRightToLeft());
    EXPECT_EQ(l.Text("greet", {"Sara", 7}), "Hello Sara, 7");
    // A placeholder without an argument stays in the text as it is.
    EXPECT_EQ(l.Text("greet", {"Sara"}), "Hello Sara, {1}");
    // There is no table for ar-EG, so the one for the plain language, ar, is used.
    l.SelectLocale("ar-EG");
    EXPECT_TRUE(l.IsRightToLeft());
    // The number is written in the locale's digits, without grouping marks.
    EXPECT_EQ(l.Text("greet", {"Sara", 1234}), "مرحبا ١٢٣٤ Sara");
}

TEST_F(LocalizationTest, PluralFormsFollowEachLocalesRule) {
    struct Case {
        const char* locale;
        long long count;
        const char* expected;
    };
    const Case cases[] = {
        {"en", 0, "0 coins"},   {"en", 1, "1 coin"},     {"en", 2, "2 coins"},
        {"ar", 0, "zero ٠"},    {"ar", 1, "one"},        {"ar", 2, "two"},
        {"ar", 3, "few ٣"},     {"ar", 11, "many ١١"},   {"ar", 100, "other ١٠٠"},
        {"ar", 103, "few ١٠٣"}, {"ar", 111, "many ١١١"}, {"ar", 1000, "other ١٠٠٠"},
    };
    Localization l(folder.Path());
    for (const Case& c : cases) {
        l.SelectLocale(c.locale);
        EXPECT_EQ(l.Plural("coins", c.count), c.expected) << c.locale << " " << c.count;
    }
}

TEST_F(LocalizationTest, DigitsAreTheLocalesUnlessOverridden) {
    Localization l(folder.Path());
    l.SelectLocale("ar");
    EXPECT_EQ(l.Digits(), DigitStyle::ArabicIndic);
    EXPECT_EQ(l.WriteNumber("1,234.5"), "١٬٢٣٤٫٥");
    // Digits are converted for numbers and not for plain strings: {1} is marked as a number and
    // changes, while {0} is the same "12" as text and stays Western.
    EXPECT_EQ(l.Text("greet", {"12", TextArgument::Number("12")}), "مرحبا ١٢ 12");
    // The override wins over the locale in both directions: Western digits under Arabic here,
    // Arabic-Indic digits under English below.
    l.SetDigitsOverride(DigitStyle::Western);
    EXPECT_EQ(l.WriteNumber("1,234.5"), "1,234.5");
    l.SelectLocale("en");
    l.SetDigitsOverride(DigitStyle::ArabicIndic);
    EXPECT_EQ(l.Text("greet", {"a", 90}), "Hello a, ٩٠");
}

TEST_F(LocalizationTest, AMissingKeyFallsBackToEnglishAndIsLoggedOnce) {
    Localization l(folder.Path());
    l.SelectLocale("ar");
    LogCapture log;
    EXPECT_EQ(l.Text("only.en"), "English only");
    EXPECT_EQ(l.Text("only.en"), "English only");
    // A key that no table has comes back as the text itself, so a gap shows on the screen instead
    // of an empty label.
    EXPECT_EQ(l.Text("nowhere"), "nowhere");
    EXPECT_EQ(l.Text("nowhere"), "nowhere");
    int missingEnglish = 0, missingEverywhere = 0;
    for (const LoggedLine& line : log.Lines()) {
        // Adds the bool as 0 or 1 and so counts matching lines; each key was asked for twice
        // above, yet must be reported once.
        missingEnglish +=
            line.text.find("\"only.en\" is missing in locale ar") != std::string::npos;
        missingEverywhere += line.text.find("\"nowhere\" is missing in every") != std::string::npos;
    }
    EXPECT_EQ(missingEnglish, 1);
    EXPECT_EQ(missingEverywhere, 1);
    // HasText asks about the selected locale without falling back, so it is false here although
    // Text does return the English wording.
    EXPECT_FALSE(l.HasText("only.en"));
    EXPECT_TRUE(l.HasText("greet"));
}

TEST_F(LocalizationTest, AMalformedTableIsRefusedWithItsLineAndTheOthersStay) {
    struct Case {
        std::string text;
        const char* message;
    };
    const std::string en2 = Header("nplurals=2; plural=(n != 1);");
    const Case cases[] = {
        {"msgid \"a\"\nmsgstr \"b\n", "bad.po:2: a string must be written in double quotes"},
        {"msgid \"a\"\nmsgstr \"b\"\nmsgstr \"c\"\n", "bad.po:3: a second msgstr"},
        {"msgstr \"b\"\n", "bad.po:1: msgstr without msgid"},
        {"msgctxt \"k\"\nmsgid \"a\"\n", "bad.po:2: msgid without msgstr"},
        {"msgid \"a\"\nmsgstr \"\\q\"\n", "bad.po:2: unknown escape \\q"},
        {"msgid \"a\"\nmsgtxt \"b\"\n", "bad.po:2: unknown keyword \"msgtxt\""},
        {"\"lost\"\n", "bad.po:1: a string continues no keyword"},
        {"msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgctxt \"k\"\nmsgid \"c\"\nmsgstr \"d\"\n",
         "bad.po:5: \"k\" twice"},
        {(en2 + "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n"),
         "has 1 plural forms, the header says 2"},
        {(en2 + "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"x\"\n"), "msgstr[1] out of order"},
        {Header("nplurals=2; plural=(n != );"), "bad.po:1: plural expression"},
        {Header("nplurals=9; plural=n;"), "nplurals must be 1 to 6"},
    };
    for (const Case& c : cases) {
        try {
            PoCatalog::Parse(c.text, "bad.po");
            // Reached only when Parse returns without throwing, which means that the bad table was
            // taken.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PoFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << e.what() << " for " << c.text;
        }
    }

    // The same unclosed string as in the first case, now read through the folder: the bad table is
    // dropped and logged, and English stays usable. The capture starts before the Localization so
    // that it sees the refusal.
    Write("ar.po", "msgid \"a\"\nmsgstr \"b\n");
    LogCapture log;
    Localization l(folder.Path());
    EXPECT_EQ(l.AvailableLocales(), (std::vector<std::string>{"en"}));
    EXPECT_TRUE(log.Contains(spdlog::level::err, "Locale table refused: ar.po:2: "));
}

TEST_F(LocalizationTest, FuzzyAndUntranslatedEntriesFallBack) {
    // Replaces the Arabic table with two entries that must count as missing: one marked fuzzy
    // although it has a text, and one whose msgstr is empty.
    Write("ar.po", Header(kArabicPlurals) +
                       "#, fuzzy\nmsgctxt \"greet\"\nmsgid \"Hello {0}, {1}\"\nmsgstr \"x\"\n\n"
                       "msgctxt \"only.en\"\nmsgid \"English only\"\nmsgstr \"\"\n");
    Localization l(folder.Path());
    l.SelectLocale("ar");
    EXPECT_EQ(l.Text("greet", {"a", "b"}), "Hello a, b");
    EXPECT_EQ(l.Text("only.en"), "English only");
}

TEST(PluralRuleTest, ReadsTheOperatorsOfC) {
    struct Case {
        const char* header;
        long long n;
        int form;
    };
    // For 22 the last digit is 2 and 22 >= 20, giving form 1; 12 also ends in 2 but is neither
    // below 10 nor at least 20, giving form 2. For n = 2, n*2-2 is 4 - 2 = 2 and 2 > 1 gives 1,
    // which needs the precedence of C. Division by zero gives form 0 instead of stopping the
    // program.
    const Case cases[] = {
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
         "(n%100<10 || n%100>=20) ? 1 : 2);",
         22, 1},
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
         "(n%100<10 || n%100>=20) ? 1 : 2);",
         12, 2},
        {"nplurals=2; plural=!(n > 1);", 1, 1},
        {"nplurals=2; plural=n*2-2 > 1;", 2, 1},
        {"nplurals=1; plural=0;", 5, 0},
        {"nplurals=2; plural=n/0;", 5, 0},
        {kArabicPlurals, 99, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PluralRule::Parse(c.header).FormFor(c.n), c.form) << c.header << " " << c.n;
    }
}

// The leading :: is needed for the test framework's namespace, because plain `testing` finds the
// project's own namespace of that name from here.
class LocalizedTextTest : public ::testing::Test, public testing::UiFixture {};

TEST_F(LocalizedTextTest, ALabelFollowsTheSelectedLocaleAtOnce) {
    Localization& l = engine.GetLocalization();
    Text& title = root->AddComponent<Text>();
    title.SetText(LocalizedCount("common.coins", 3));
    EXPECT_TRUE(title.IsLocalized());
    // A copy, so that it still holds the English wording after the label has changed.
    const std::string english = title.GetText();
    l.SelectLocale("ar");
    EXPECT_NE(title.GetText(), english);
    // Compared with what Plural returns rather than with a literal, so the wording in the tables
    // may change freely.
    EXPECT_EQ(title.GetText(), l.Plural("common.coins", 3));
    l.SelectLocale("en");
    EXPECT_EQ(title.GetText(), english);
    // A plain string replaces the key and count, after which the label is no longer tied to the
    // locale.
    title.SetText(std::string("typed"));
    EXPECT_FALSE(title.IsLocalized());
}

// The shipped tables: every English key has an Arabic text with the same placeholders and
// all six plural forms, and no Arabic key is unknown to English.
TEST(ShippedLocalesTest, ArabicTranslatesEveryEnglishText) {
    const std::filesystem::path folder = std::filesystem::path(VELMORA_TEST_ASSETS_DIR) / "locales";
    const PoCatalog en = PoCatalog::Load(folder / "en.po");
    const PoCatalog ar = PoCatalog::Load(folder / "ar.po");
    EXPECT_EQ(ar.Plural().FormCount(), 6);
    EXPECT_EQ(ar.HeaderField("X-Text-Direction"), "rtl");
    const std::regex placeholder(R"(\{\d\})");
    // Collects placeholders into a set, so their order and repetition do not matter: "{1} {0}"
    // matches "{0} {1}". The pattern takes a single digit, {0} to {9}.
    const auto placeholders = [&placeholder](const std::string& text) {
        std::set<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder);
             it != std::sregex_iterator(); ++it) {
            found.insert(it->str());
        }
        return found;
    };
    for (const auto& [key, english] : en.Entries()) {
        const PoEntry* arabic = ar.Find(key);
        // Must be an ASSERT, since the pointer is dereferenced on the next line.
        ASSERT_NE(arabic, nullptr) << key;
        EXPECT_EQ(english.HasPlural(), arabic->HasPlural()) << key;
        EXPECT_EQ(english.forms.size(), english.HasPlural() ? 2u : 1u) << key;
        // Plural entries are left out of this comparison because a form may rightly omit the
        // number, as a form for exactly one can do.
        if (!english.HasPlural()) {
            EXPECT_EQ(placeholders(english.forms[0]), placeholders(arabic->forms[0])) << key;
        }
    }
    for (const auto& [key, arabic] : ar.Entries()) EXPECT_NE(en.Find(key), nullptr) << key;
}

}  // namespace
}  // namespace velmora::engine
