/*
 * Builds a P-256 key and a certificate signed with that same key in memory, then writes both as
 * PEM files. The directories and files are touched only after signing, so an exception during
 * generation leaves existing files as they were. Failures caught on the way are thrown, and the
 * smart pointers release the key, certificate and open file as the stack unwinds.
 */
#include "server/net/self_signed_certificate.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "base/secure_random.hpp"

namespace velmora::server {
namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;
using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + what);
}

// open() applies the mode only to a file it creates, and less the umask; the fchmod covers a file
// that already existed, whose contents O_TRUNC discards.
FilePtr OpenForWrite(const std::filesystem::path& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "open " + path.string());
    ::fchmod(fd, mode);
    FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        throw std::system_error(errno, std::generic_category(), "fdopen " + path.string());
    }
    return FilePtr(file);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject here. The "hash" value of the subject key
    // identifier is computed from its public key, so the key must be set before that extension is
    // added.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "extension");
    const int added = X509_add_ext(cert, extension, -1);
    // X509_add_ext stores a copy, so this one is freed whether or not the add succeeded.
    X509_EXTENSION_free(extension);
    Check(added == 1, "add extension");
}

}  // namespace

void WriteSelfSignedCertificate(const std::filesystem::path& certPath,
                                const std::filesystem::path& keyPath) {
    KeyPtr key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    Check(key != nullptr, "key");

    CertPtr cert(X509_new(), &X509_free);
    Check(cert != nullptr, "certificate");
    // The field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    engine::FillSecureRandom(serial);
    // With the top bit clear the DER integer needs no leading zero byte: 0x9C becomes 0x1C, and
    // the serial stays within 16 bytes.
    serial[0] &= 0x7F;
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    // Starting an hour back tolerates a client whose clock runs slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 825L * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Velmora local server"), -1,
                               -1, 0);
    // Copies the name, so both entries must be in it by now.
    X509_set_issuer_name(cert.get(), name);
    AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    // The signature covers every field above, so it comes last; success returns its length, not 1.
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "sign");

    // A bare file name has an empty parent path, so "." stands in for it.
    std::filesystem::create_directories(keyPath.parent_path().empty() ? "."
                                                                      : keyPath.parent_path());
    std::filesystem::create_directories(certPath.parent_path().empty() ? "."
                                                                       : certPath.parent_path());
    {
        FilePtr keyFile = OpenForWrite(keyPath, 0600);
        // No cipher is given, so the key is stored unencrypted and the 0600 mode is what restricts
        // access.
        Check(PEM_write_PrivateKey(keyFile.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                   nullptr) == 1,
              "write key");
    }
    FilePtr certFile = OpenForWrite(certPath, 0644);
    Check(PEM_write_X509(certFile.get(), cert.get()) == 1, "write certificate");
}

}  // namespace velmora::server
