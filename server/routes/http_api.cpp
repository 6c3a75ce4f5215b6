/*
 * Routes HTTP requests to their handlers and turns thrown refusals into error answers. Handle
 * wraps Route in AnswerRefusals, and Route chooses by path and method: the server key guards
 * sign-in and refresh, a bearer token guards the session paths, and content and the health check
 * need neither. Session requests pass through ForKnownAccount, which confirms in storage that the
 * account exists and remembers it, before RouteSession hands them to the social, RPC or linking
 * code. The responder is shared between these steps, since a refusal can come after it was passed
 * on.
 */
#include "server/routes/http_api.hpp"

#include <openssl/crypto.h>
#include <spdlog/spdlog.h>

#include "base/base64.hpp"
#include "server/common/api_error.hpp"
#include "server/common/json_fields.hpp"
#include "server/common/unix_time.hpp"
#include "server/routes/account_endpoints.hpp"
#include "server/routes/social_endpoints.hpp"

namespace velmora::server {
namespace {

constexpr std::string_view kRpcPrefix = "/v1/rpc/";

// "/v1/friend?x=1" gives "/v1/friend"; without a '?' find returns npos and the whole target is
// kept. The result is a view into `target`.
std::string_view PathOf(std::string_view target) {
    return target.substr(0, target.find('?'));
}

std::optional<std::string_view> Credential(std::string_view header, std::string_view scheme) {
    // The length test comes first, so the index below stays in range, and it asks for at least one
    // character after the space: "Bearer x" gives "x", while "Bearer " gives nothing. The scheme
    // is compared case-sensitively.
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
    // "packs/" and ".zip" take 10 characters, so a longer text has a name between them:
    // "packs/gold.zip" serves "gold", while "packs/.zip" falls through to the 404.
    if (rest.rfind(kPacks, 0) == 0 && rest.size() > kPacks.size() + kZip.size() &&
        rest.substr(rest.size() - kZip.size()) == kZip) {
        return content.ServePack(
            rest.substr(kPacks.size(), rest.size() - kPacks.size() - kZip.size()), request);
    }
    throw ApiError::NotFound("not_found", "Unknown path.");
}

constexpr std::size_t kMostKnownAccounts = 100'000;

// Runs `route` with a copy of the answer, so that a refusal it throws after handing its
// copy over can still be answered with the error form.
template <class Route>
void AnswerRefusals(const HttpRequest& request, const std::shared_ptr<Respond>& respond,
                    Route route) {
    // Each copy leads to the one shared responder, so a route must not answer and then throw, or
    // the request would be answered twice.
    Respond forward = [respond](HttpResponse response) { (*respond)(std::move(response)); };
    try {
        // Only what is thrown before `route` returns is caught here; work that finishes later has
        // to answer its own failures.
        route(forward);
    } catch (const ApiError& error) {
        (*respond)(ErrorResponse(error.Status(), error.Code(), error.what()));
    } catch (const std::exception& error) {
        // The exception's text goes to the log only; the client gets a fixed message.
        spdlog::error("event=http_failure path={} error=\"{}\"", PathOf(request.Target),
                      error.what());
        (*respond)(ErrorResponse(500, "internal", "The server failed."));
    }
}

bool IsSessionPath(const HttpRequest& request, std::string_view path) {
    // Social paths need a session whatever the method, so a wrong method there is told apart only
    // after the token check, in RouteSocial. On the other paths a method other than POST ends in
    // Route's 404.
    if (IsSocialPath(path)) return true;
    if (request.Method != "POST") return false;
    return path.rfind(kRpcPrefix, 0) == 0 || path == "/v1/account/link/google" ||
           path == "/v1/account/link/apple";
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
    // Only the part before the colon counts as the key, and whatever follows it is ignored;
    // without a colon the whole text is taken.
    const std::string_view user = std::string_view(*decoded).substr(0, decoded->find(':'));
    const std::string& key = api_.Config.ServerKey;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, which hides how much of a guess
    // was right. It reads key.size() bytes from both sides, so the sizes must be compared first.
    return user.size() == key.size() && CRYPTO_memcmp(user.data(), key.data(), key.size()) == 0;
}

void HttpApi::Handle(const HttpRequest& request, Respond respond) {
    AnswerRefusals(request, std::make_shared<Respond>(std::move(respond)), [&](Respond& forward) {
        // HEAD is answered as the GET of the same target; the network layer leaves out the body.
        if (request.Method == "HEAD") {
            // This copy lives only until Route returns, so anything that runs later must hold its
            // own copy of the request, as ForKnownAccount's job does.
            HttpRequest get = request;
            get.Method = "GET";
            return Route(get, forward);
        }
        Route(request, forward);
    });
}

void HttpApi::ForKnownAccount(const HttpRequest& request, const TokenClaims& caller,
                              Respond& respond) {
    // On this path a refusal thrown by RouteSession still reaches the AnswerRefusals in Handle.
    if (knownAccounts_.count(caller.UserId) != 0) return RouteSession(request, caller, respond);
    // A token verifies for as long as it has not expired, also when its account is gone
    // from the database (one replaced, say): such a caller is refused like any other.
    auto shared = std::make_shared<Respond>(std::move(respond));
    // The set has no lock, so the storage job only looks the account up and leaves the set to the
    // continuation it returns. `this` is captured as well, so the HttpApi must outlive its pending
    // jobs.
    api_.Db.Submit(
        [this, request, caller, shared](Storage& storage) -> DbWorker::Continuation {
            const bool found = storage.FindAccount(caller.UserId).has_value();
            return [this, request, caller, shared, found] {
                if (!found) {
                    // Answered directly instead of thrown, because no AnswerRefusals surrounds
                    // this point.
                    const ApiError refusal = ApiError::Unauthorized("Unknown account.");
                    return (*shared)(
                        ErrorResponse(refusal.Status(), refusal.Code(), refusal.what()));
                }
                if (knownAccounts_.size() >= kMostKnownAccounts) knownAccounts_.clear();
                knownAccounts_.insert(caller.UserId);
                // The call in Handle has returned by now, so routing from here needs a wrapper of
                // its own.
                AnswerRefusals(request, shared,
                               [&](Respond& forward) { RouteSession(request, caller, forward); });
            };
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

// Expects a path that IsSessionPath accepted. Whatever is neither social nor RPC is taken for
// account linking, so a path added there needs a branch here too.
void HttpApi::RouteSession(const HttpRequest& request, const TokenClaims& caller,
                           Respond& respond) {
    const std::string_view path = PathOf(request.Target);
    if (IsSocialPath(path)) return RouteSocial(request, path, caller, respond);
    if (path.rfind(kRpcPrefix, 0) == 0) {
        const std::string id(path.substr(kRpcPrefix.size()));
        return rpc_.Call(api_, id, caller, request.Body, std::move(respond));
    }
    LinkAccount(std::move(respond));
}

void HttpApi::RouteSocial(const HttpRequest& request, std::string_view path,
                          const TokenClaims& caller, Respond& respond) {
    if (request.Method == "GET" && path == "/v1/friend") {
        return ListFriends(api_, caller, std::move(respond));
    }
    if (request.Method == "GET" && path == "/v1/notification") {
        return ListNotifications(api_, caller, request.Target, std::move(respond));
    }
    // The two GET lists have returned above, which leaves only POST as valid, and not on the list
    // path itself.
    if (request.Method != "POST" || path == "/v1/notification") {
        throw ApiError::NotFound("not_found", "Unknown path.");
    }
    const nlohmann::json body = ParseRequestBody(request.Body);
    if (path == "/v1/notification/delete") {
        return DeleteNotifications(api_, caller, body, std::move(respond));
    }
    // The remaining social paths go to one function, which receives the path to tell them apart.
    ChangeFriends(api_, caller, path, body, std::move(respond));
}

void HttpApi::Route(const HttpRequest& request, Respond& respond) {
    const std::string_view path = PathOf(request.Target);
    if (path == "/healthz" && request.Method == "GET") {
        return respond(JsonResponse({{"ok", true}}));
    }
    if (path.rfind("/v1/account/", 0) == 0 && request.Method == "POST") {
        if (path == "/v1/account/authenticate/device" || path == "/v1/account/session/refresh") {
            // The key is checked before the body is parsed, so a caller without it learns nothing
            // about the body's form.
            if (!HasServerKey(request.Authorization)) {
                throw ApiError::Unauthorized("Wrong server key.");
            }
            const nlohmann::json body = ParseRequestBody(request.Body);
            if (path == "/v1/account/authenticate/device") {
                return AuthenticateDevice(api_, body, std::move(respond));
            }
            return RefreshSession(api_, body, std::move(respond));
        }
    }
    // The linking paths also start with "/v1/account/" but match neither endpoint above, so they
    // arrive here and need a session.
    if (IsSessionPath(request, path)) {
        const auto caller = SessionFromHeader(request.Authorization);
        if (!caller) throw ApiError::Unauthorized();
        return ForKnownAccount(request, *caller, respond);
    }
    if (request.Method == "GET" && path.rfind(kContentPrefix, 0) == 0) {
        return respond(ServeContent(api_.Content, path.substr(kContentPrefix.size()), request));
    }
    // Without a configured Voice the path is answered as unknown.
    if (path == "/api/voice/token" && request.Method == "POST" && api_.Voice) {
        return api_.Voice->Exchange(request, std::move(respond));
    }
    throw ApiError::NotFound("not_found", "Unknown path.");
}

}  // namespace velmora::server
