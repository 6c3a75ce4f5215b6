#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace velmora::engine {

enum class FontStyle { Normal, Bold };

// Opens each font file once per pixel size. The default font (an empty name, or the
// built-in name "LegacyRuntime.ttf") is DejaVu Sans from the assets folder; Arabic is
// drawn in Noto Sans Arabic from the same folder, whatever a text's own font.
class FontLibrary {
  public:
    static constexpr const char* BuiltinFontName = "LegacyRuntime.ttf";
    static constexpr const char* ArabicFontName = "NotoSansArabic-Regular.ttf";
    static constexpr const char* ArabicBoldFontName = "NotoSansArabic-Bold.ttf";

    explicit FontLibrary(std::filesystem::path assetsFolder);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Null when the font cannot be opened (logged once).
    TTF_Font* Get(const std::string& name, int pixelSize, FontStyle style);
    // The font of Arabic letters; null when it cannot be opened (logged once).
    TTF_Font* Arabic(int pixelSize, FontStyle style);

  private:
    std::filesystem::path FileFor(const std::string& name, FontStyle style) const;

    std::filesystem::path assetsFolder_;
    std::map<std::tuple<std::string, int, FontStyle>, TTF_Font*> open_;
};

}  // namespace velmora::engine
