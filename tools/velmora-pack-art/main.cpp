// Draws the picture of every store catalogue item that has an asset key (and its small
// preview into the store's preview pack), of every default emoji and sticker of the chat,
// and the banner of every event that names a pack, into <packs
// folder>/<pack>/<asset key>, the source folders from which the server builds its packs. The
// catalogue and the events rules are the one list of pictures; the pictures are the same bytes on
// every run, so the committed ones can be checked against a fresh drawing.
#include <SDL.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <utility>

#include "art.hpp"
#include "catalog_items.hpp"
#include "chat_items.hpp"
#include "event_items.hpp"
#include "protocol/store_preview.hpp"

namespace {

// The longer side of a store preview, in pixels.
constexpr int kPreviewSize = 96;

// 1 when the picture could not be written (and says so), else 0.
int Save(const velmora::packart::Canvas& picture, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (picture.SavePng(file)) return 0;
    std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), SDL_GetError());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::packart;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: velmora-pack-art <catalog.json> <events.json> <packs folder>\n");
        return 2;
    }
    std::vector<CatalogArt> items;
    std::size_t catalogItems = 0;
    try {
        items = ReadCatalogArt(argv[1]);
        catalogItems = items.size();
        for (CatalogArt& event : ReadEventArt(argv[2])) items.push_back(std::move(event));
        for (CatalogArt& chat : DefaultChatArt()) items.push_back(std::move(chat));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-pack-art: %s\n", error.what());
        return 2;
    }
    const KindArt kinds[] = {PawnArt(),           FrameArt(), BoardArt(),   CardBackArt(),
                             WinEffectArt(),      EmojiArt(), StickerArt(), DefaultEmojiArt(),
                             DefaultStickerArt(), EventArt()};
    std::vector<const KindArt*> artOfItem;
    std::vector<MotifNames> motifs;
    std::set<std::pair<std::string, std::string>> files;
    for (const CatalogArt& item : items) {
        if (!files.insert({item.pack, item.assetKey}).second) {
            std::fprintf(stderr, "velmora-pack-art: %s: %s/%s is drawn for another already\n",
                         item.id.c_str(), item.pack.c_str(), item.assetKey.c_str());
            return 2;
        }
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
    const std::filesystem::path root = argv[3];
    int failures = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Canvas picture = artOfItem[i]->draw(styles[i]);
        failures += Save(picture, root / items[i].pack / items[i].assetKey);
        if (i < catalogItems) {
            failures += Save(picture.Reduced(kPreviewSize),
                             root / std::string(velmora::networking::kStorePreviewLabel) /
                                 velmora::networking::StorePreviewAddress(items[i].assetKey));
        }
    }
    return failures == 0 ? 0 : 1;
}
