// Draws every picture of the content packs into <packs folder>/<label>/<path>, the source
// folders from which the server builds its packs. The pictures are the same bytes on every
// run, so the committed ones can be checked against a fresh drawing.
#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "art.hpp"

int main(int argc, char** argv) {
    using namespace velmora::packart;
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora-pack-art <packs folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    int failures = 0;
    for (auto list : {PawnArt, FrameArt, BoardArt, CardBackArt, EffectArt}) {
        for (const ArtItem& item : list()) {
            const auto file = root / item.pack / item.path;
            std::filesystem::create_directories(file.parent_path());
            if (!item.draw().SavePng(file)) {
                std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), SDL_GetError());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
