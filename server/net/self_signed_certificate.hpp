#pragma once

#include <filesystem>

namespace velmora::server {

// Writes a new P-256 key (owner-only) and a self-signed certificate for loopback
// use: CN=localhost, subjectAltName=DNS:localhost,IP:127.0.0.1, valid 825 days.
void WriteSelfSignedCertificate(const std::filesystem::path& certPath,
                                const std::filesystem::path& keyPath);

}  // namespace velmora::server
