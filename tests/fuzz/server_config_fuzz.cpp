#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "server/config/server_config.hpp"

// The server's TOML configuration: any text either loads or is refused with a message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::server;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        ValidateConfig(LoadConfigText(text, "fuzz.toml"));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
