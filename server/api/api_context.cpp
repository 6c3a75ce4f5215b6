/*
 * Builds the HTTP answers of the endpoints and runs their storage work. AnswerFromStorage turns
 * the work's text into a 200 and an ApiError into its own status, then hands the reply back as a
 * continuation instead of sending it inside the job.
 */
#include "server/api/api_context.hpp"

#include <memory>

#include "server/common/api_error.hpp"

namespace velmora::server {

HttpResponse JsonResponse(const nlohmann::json& body) {
    return HttpResponse{200, body.dump()};
}

HttpResponse ErrorResponse(int status, const std::string& code, const std::string& message) {
    return HttpResponse{status, ErrorBody(code, message)};
}

void AnswerFromStorage(DbWorker& db, Respond respond, std::function<std::string(Storage&)> work) {
    // Shared because both callbacks below need the one responder: the continuation on success or
    // ApiError, the other on failure.
    auto shared = std::make_shared<Respond>(std::move(respond));
    db.Submit(
        [shared, work = std::move(work)](Storage& storage) -> DbWorker::Continuation {
            HttpResponse response;
            try {
                response = HttpResponse{200, work(storage)};
            } catch (const ApiError& error) {
                // Other exceptions are not caught here; they leave the job and end in the 500
                // below.
                response = ErrorResponse(error.Status(), error.Code(), error.what());
            }
            return [shared, response = std::move(response)]() mutable {
                (*shared)(std::move(response));
            };
        },
        [shared] { (*shared)(ErrorResponse(500, "internal", "The server failed.")); });
}

}  // namespace velmora::server
