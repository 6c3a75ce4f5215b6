/*
 * Answers the operators' requests: the path is checked first, then the method, and the metrics
 * text is produced only when both fit. A POST to another path is therefore a 404, not a 405.
 */
#include "server/app/admin_routes.hpp"

#include <string_view>

#include "server/common/metrics_text.hpp"

namespace velmora::server {

HttpResponse AnswerAdmin(const HttpRequest& request, const std::function<std::string()>& metrics) {
    const std::string_view target = request.Target;
    // Drops the query: "/metrics?x=1" matches. Without a question mark find gives npos and substr
    // keeps the whole target.
    if (target.substr(0, target.find('?')) != "/metrics") {
        return HttpResponse{404, "not found\n", "text/plain; charset=utf-8"};
    }
    if (request.Method != "GET" && request.Method != "HEAD") {
        return HttpResponse{
            405, "only GET\n", "text/plain; charset=utf-8", {{"Allow", "GET, HEAD"}}};
    }
    return HttpResponse{200, metrics(), std::string(MetricsText::kContentType)};
}

}  // namespace velmora::server
