// Draws the picture of every store catalogue item that has an asset key into
// <packs folder>/<pack>/<asset key>, the source folders from which the server builds its
// packs. The catalogue is the one list of pictures; the pictures are the same bytes on
// every run, so the committed ones can be checked against a fresh drawing.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "art.hpp"
#include "catalog_items.hpp"

int main(int argc, char** argv) {
    using namespace velmora::packart;
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-pack-art <catalog.json> <packs folder>\n");
        return 2;
    }
    std::vector<CatalogArt> items;
    try {
        items = ReadCatalogArt(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-pack-art: %s\n", error.what());
        return 2;
    }
    const KindArt kinds[] = {PawnArt(),      FrameArt(), BoardArt(),  CardBackArt(),
                             WinEffectArt(), EmojiArt(), StickerArt()};
    std::vector<const KindArt*> artOfItem;
    std::vector<MotifNames> motifs;
    for (const CatalogArt& item : items) {
        const KindArt* art = nullptr;
        for (const KindArt& kind : kinds) {
            if (kind.kind == item.kind) art = &kind;
        }
        if (!art) {
            std::fprintf(stderr, "velmora-pack-art: %s: no drawing for the kind %s\n",
                         item.id.c_str(), item.kind.c_str());
            return 2;
        }
        artOfItem.push_back(art);
        motifs.push_back(art->motifs);
    }
    const std::vector<Style> styles = DeriveStyles(items, motifs);
    const std::filesystem::path root = argv[2];
    int failures = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto file = root / items[i].pack / items[i].assetKey;
        std::filesystem::create_directories(file.parent_path());
        if (!artOfItem[i]->draw(styles[i]).SavePng(file)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), SDL_GetError());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
