/*
 * Runs the Asio loop on its own threads or the caller's, and builds the TLS context that client
 * connections share.
 */
#include "engine/transport/client_context.hpp"

#include <utility>

#include "engine/transport/client_context_impl.hpp"

namespace velmora::transport {

IoLoop::IoLoop(int threads) : impl_(std::make_unique<Impl>()) {
    if (threads == 0) return;
    // Without this guard, run would return at once on an idle loop and its thread would end.
    impl_->work.emplace(asio::make_work_guard(impl_->io));
    for (int i = 0; i < threads; ++i) impl_->runners.emplace_back([this] { impl_->io.run(); });
}

IoLoop::~IoLoop() {
    Stop();
}

// Calling it again is harmless: joined threads are no longer joinable, so the destructor may
// follow an explicit Stop.
void IoLoop::Stop() {
    impl_->work.reset();
    impl_->io.stop();
    for (auto& runner : impl_->runners) {
        if (runner.joinable()) runner.join();
    }
}

void IoLoop::Run() {
    // A loop that ran out of work counts as stopped, and run would return at once without the
    // restart.
    impl_->io.restart();
    impl_->io.run();
}

std::shared_ptr<TlsClientContext> TlsClientContext::Create(const std::string& trustAnchorFile) {
    auto impl = std::make_unique<Impl>();
    ssl::context& context = impl->context;
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                        ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    ErrorCode error;
    if (trustAnchorFile.empty()) {
        context.set_default_verify_paths(error);
    } else {
        context.load_verify_file(trustAnchorFile, error);
    }
    // Kept instead of thrown, so that a connection can report it as its own failure.
    if (error) impl->failure = "Could not load the trusted certificates: " + error.message();
    context.set_verify_mode(ssl::verify_peer);
    return std::shared_ptr<TlsClientContext>(new TlsClientContext(std::move(impl)));
}

TlsClientContext::TlsClientContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TlsClientContext::~TlsClientContext() = default;

const std::string& TlsClientContext::Failure() const {
    return impl_->failure;
}

}  // namespace velmora::transport
