/*
 * Serves one small pack through ContentHost and checks its catalogue entry, whole and partial
 * downloads, conditional requests and the answer for an unknown name. The fixture fills a fresh
 * temporary folder, and the tests then call ServePack directly, with no socket between. Expected
 * bytes, sizes and tags come from a whole download, so the cases hold however the zip is laid out.
 */
#include "server/api/content_host.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/temp_path.hpp"

namespace velmora::server {
namespace {

class ContentHostTest : public ::testing::Test {
  protected:
    ContentHostTest() {
        root = velmora::testing::MakeUniqueTempFolder("velmora-content-host");
        std::filesystem::create_directories(root / "skins-test" / "pawn");
        std::ofstream(root / "skins-test" / "pack.json") << "{\"version\": 4}";
        std::ofstream(root / "skins-test" / "pawn" / "a.png") << std::string(5000, 'a');
        // Built last, once the folder is complete; each stream above is a temporary that closes at
        // the end of its statement. The 7 comes back as the catalogue's version, while the pack's
        // own 4 comes from pack.json.
        host.emplace(root, 7);
    }
    ~ContentHostTest() override { std::filesystem::remove_all(root); }

    HttpResponse Get(std::string range, std::string ifRange = {}, std::string ifNoneMatch = {}) {
        HttpRequest request;
        request.Method = "GET";
        request.Range = std::move(range);
        request.IfRange = std::move(ifRange);
        request.IfNoneMatch = std::move(ifNoneMatch);
        return host->ServePack("skins-test", request);
    }
    // Names must match exactly, case included, and a header that is absent reads as an empty
    // string.
    static std::string Header(const HttpResponse& response, const std::string& name) {
        for (const auto& [key, value] : response.Headers) {
            if (key == name) return value;
        }
        return {};
    }

    std::filesystem::path root;
    std::optional<ContentHost> host;
};

TEST_F(ContentHostTest, TheCatalogueNamesEachPackWithItsSizeHashAndPath) {
    const auto& catalog = host->Catalog();
    EXPECT_EQ(catalog.version, 7);
    ASSERT_EQ(catalog.packs.size(), 1u);
    EXPECT_EQ(catalog.packs[0].label, "skins-test");
    EXPECT_EQ(catalog.packs[0].version, 4);
    EXPECT_EQ(catalog.packs[0].path, "/v1/content/packs/skins-test.zip");
    const HttpResponse whole = Get("");
    EXPECT_EQ(whole.Status, 200);
    EXPECT_EQ(static_cast<std::int64_t>(whole.Body.size()), catalog.packs[0].size);
    // The quotes belong to the tag, so a client must send them back in If-None-Match and If-Range.
    EXPECT_EQ(Header(whole, "ETag"), "\"" + catalog.packs[0].sha256 + "\"");
    EXPECT_EQ(whole.ContentType, "application/zip");
}

TEST_F(ContentHostTest, RangesAndConditionsAnswerAsHttpSays) {
    const std::string whole = Get("").Body;
    const std::string tag = Header(Get(""), "ETag");
    const std::string size = std::to_string(whole.size());
    // Range ends are inclusive, so 0-9 is ten bytes, and a start equal to the size is already past
    // the last byte: 416. If-Range with a different tag drops the range and gives the whole body
    // with 200. An empty contentRange here means the header is not compared.
    const struct {
        std::string range, ifRange, ifNoneMatch;
        int status;
        std::string body, contentRange;
    } cases[] = {
        {"bytes=0-9", "", "", 206, whole.substr(0, 10), "bytes 0-9/" + size},
        {"bytes=10-", tag, "", 206, whole.substr(10),
         "bytes 10-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=-5", "", "", 206, whole.substr(whole.size() - 5), ""},
        {"bytes=0-9", "\"another\"", "", 200, whole, ""},
        {"bytes=" + size + "-", "", "", 416, "", "bytes */" + size},
        {"bytes=9-3", "", "", 416, "", "bytes */" + size},
        {"", "", tag, 304, "", ""},
    };
    for (const auto& c : cases) {
        const HttpResponse response = Get(c.range, c.ifRange, c.ifNoneMatch);
        EXPECT_EQ(response.Status, c.status) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(response.Body, c.body) << c.range;
        }
        if (!c.contentRange.empty()) {
            EXPECT_EQ(Header(response, "Content-Range"), c.contentRange) << c.range;
        }
    }
}

TEST_F(ContentHostTest, AnUnknownPackIsNotFound) {
    EXPECT_EQ(host->ServePack("nothing", HttpRequest{}).Status, 404);
}

}  // namespace
}  // namespace velmora::server
