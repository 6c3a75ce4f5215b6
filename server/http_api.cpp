/*
 * Turns one HTTP request into an answer. Handle is the way in: it wraps the responder so that both
 * a handler and its own catch blocks can reach it, then calls Route, which tries the paths in a
 * fixed order, checks the credential a path needs and hands the responder on. Social paths take
 * one more step through RouteSocial. A refusal is thrown as ApiError below Handle and becomes an
 * error answer there.
 */
#include "server/http_api.hpp"

#include <openssl/crypto.h>
#include <spdlog/spdlog.h>

#include "engine/base/base64.hpp"
#include "server/account_endpoints.hpp"
#include "server/api_error.hpp"
#include "server/json_fields.hpp"
#include "server/social_endpoints.hpp"
#include "server/unix_time.hpp"

namespace velmora::server {
namespace {

constexpr std::string_view kRpcPrefix = "/v1/rpc/";

// Without a '?' find answers npos and the whole target is kept; "/healthz?x=1" becomes "/healthz".
// The view points into the target, which must outlive it.
std::string_view PathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

// For "Bearer abc" the scheme is 6 long, the space is at index 6 and the credential starts at 7.
// The size test comes first, so the index is in range and a header with nothing after the space
// answers nullopt. Case counts in the scheme.
std::optional<std::string_view> Credential(std::string_view header, std::string_view scheme) {
    if (header.size() <= scheme.size() + 1 || header.substr(0, scheme.size()) != scheme ||
        header[scheme.size()] != ' ') {
        return std::nullopt;
    }
    return header.substr(scheme.size() + 1);
}

// Content is public: the pictures are the same for everyone, and equipping is what the
// store sells.
constexpr std::string_view kContentPrefix = "/v1/content/";

HttpResponse ServeContent(const ContentHost& content, std::string_view rest,
                          const HttpRequest& request) {
    constexpr std::string_view kPacks = "packs/";
    constexpr std::string_view kZip = ".zip";
    if (rest == "catalog") return RecordResponse(content.Catalog());
    // "packs/a.zip" has 11 characters against 10 and gives the name "a"; "packs/.zip" has just 10
    // and is refused, so ServePack is not asked for an empty name.
    if (rest.rfind(kPacks, 0) == 0 && rest.size() > kPacks.size() + kZip.size() &&
        rest.substr(rest.size() - kZip.size()) == kZip) {
        return content.ServePack(
            rest.substr(kPacks.size(), rest.size() - kPacks.size() - kZip.size()), request);
    }
    throw ApiError::NotFound("not_found", "Unknown path.");
}

}  // namespace

HttpApi::HttpApi(ApiContext context) : api_(context) {}

std::optional<TokenClaims> HttpApi::SessionFromHeader(std::string_view authorization) const {
    const auto token = Credential(authorization, "Bearer");
    if (!token) return std::nullopt;
    return api_.Signer.Verify(*token, TokenKind::Session, UnixNow());
}

bool HttpApi::HasServerKey(std::string_view authorization) const {
    const auto encoded = Credential(authorization, "Basic");
    if (!encoded) return false;
    const auto decoded = engine::Base64Decode(*encoded);
    if (!decoded) return false;
    const std::string_view user = std::string_view(*decoded).substr(0, decoded->find(':'));
    const std::string& key = api_.Config.ServerKey;
    // Only the part before the first colon is compared. CRYPTO_memcmp reads key.size() bytes of
    // both sides, so the lengths must be equal before it runs; its time does not depend on where
    // the bytes differ.
    return user.size() == key.size() && CRYPTO_memcmp(user.data(), key.data(), key.size()) == 0;
}

void HttpApi::Handle(const HttpRequest& request, Respond respond) {
    // Handlers take their own copy, so a refusal thrown after the hand-over can
    // still be answered here.
    auto shared = std::make_shared<Respond>(std::move(respond));
    // Route's handlers move from forward, while shared keeps the responder alive for the catch
    // blocks. A handler must throw before it answers, or the responder is called twice.
    Respond forward = [shared](HttpResponse response) { (*shared)(std::move(response)); };
    try {
        // HEAD is answered as the GET of the same target; the network layer leaves out the body.
        if (request.Method == "HEAD") {
            // This copy ends when Route returns, so a handler that answers later must hold its own
            // copy of what it needs.
            HttpRequest get = request;
            get.Method = "GET";
            return Route(get, forward);
        }
        Route(request, forward);
    } catch (const ApiError& error) {
        (*shared)(ErrorResponse(error.Status(), error.Code(), error.what()));
    } catch (const std::exception& error) {
        // The log gets the exception's text and the path without its query; the client gets only a
        // fixed sentence.
        spdlog::error("event=http_failure path={} error=\"{}\"", PathOf(request.Target),
                      error.what());
        (*shared)(ErrorResponse(500, "internal", "The server failed."));
    }
}

void HttpApi::RouteSocial(const HttpRequest& request, std::string_view path,
                          const TokenClaims& caller, Respond& respond) {
    if (request.Method == "GET" && path == "/v1/friend") {
        return ListFriends(api_, caller, std::move(respond));
    }
    if (request.Method == "GET" && path == "/v1/notification") {
        return ListNotifications(api_, caller, request.Target, std::move(respond));
    }
    if (request.Method != "POST" || path == "/v1/notification") {
        throw ApiError::NotFound("not_found", "Unknown path.");
    }
    const nlohmann::json body = ParseRequestBody(request.Body);
    if (path == "/v1/notification/delete") {
        return DeleteNotifications(api_, caller, body, std::move(respond));
    }
    ChangeFriends(api_, caller, path, body, std::move(respond));
}

// The first branch that fits wins, and an account path that matches none of the inner names goes
// on to the tests below. Once respond has been moved into a handler it must not be used again,
// hence the return at each hand-over.
void HttpApi::Route(const HttpRequest& request, Respond& respond) {
    const std::string_view path = PathOf(request.Target);
    if (path == "/healthz" && request.Method == "GET") {
        return respond(JsonResponse({{"ok", true}}));
    }
    if (path.rfind("/v1/account/", 0) == 0 && request.Method == "POST") {
        if (path == "/v1/account/authenticate/device" || path == "/v1/account/session/refresh") {
            if (!HasServerKey(request.Authorization)) {
                throw ApiError::Unauthorized("Wrong server key.");
            }
            const nlohmann::json body = ParseRequestBody(request.Body);
            if (path == "/v1/account/authenticate/device") {
                return AuthenticateDevice(api_, body, std::move(respond));
            }
            return RefreshSession(api_, body, std::move(respond));
        }
        if (path == "/v1/account/link/google" || path == "/v1/account/link/apple") {
            if (!SessionFromHeader(request.Authorization)) throw ApiError::Unauthorized();
            return LinkAccount(std::move(respond));
        }
    }
    if (path.rfind(kRpcPrefix, 0) == 0 && request.Method == "POST") {
        const auto caller = SessionFromHeader(request.Authorization);
        if (!caller) throw ApiError::Unauthorized();
        const std::string id(path.substr(kRpcPrefix.size()));
        return rpc_.Call(api_, id, *caller, request.Body, std::move(respond));
    }
    if (request.Method == "GET" && path.rfind(kContentPrefix, 0) == 0) {
        return respond(ServeContent(api_.Content, path.substr(kContentPrefix.size()), request));
    }
    if (path == "/api/voice/token" && request.Method == "POST" && api_.Voice) {
        return api_.Voice->Exchange(request, std::move(respond));
    }
    if (IsSocialPath(path)) {
        const auto caller = SessionFromHeader(request.Authorization);
        if (!caller) throw ApiError::Unauthorized();
        return RouteSocial(request, path, *caller, respond);
    }
    throw ApiError::NotFound("not_found", "Unknown path.");
}

}  // namespace velmora::server
