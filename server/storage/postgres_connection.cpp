#include "server/storage/postgres_connection.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace velmora::server {
namespace {

// The text with [from, to) replaced by "***".
std::string Masked(const std::string& text, std::size_t from, std::size_t to) {
    std::string result = text.substr(0, from);
    result += "***";
    result += text.substr(to);
    return result;
}

std::string ErrorOf(pg_conn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
        message.pop_back();
    }
    return message;
}

// Throws when `result` is not a success; frees it then.
pg_result* Checked(pg_conn* conn, pg_result* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = "postgres: " + ErrorOf(conn);
    std::string sqlState = state ? state : "";
    PQclear(result);
    throw PostgresError(message, std::move(sqlState));
}

}  // namespace

PostgresRows::PostgresRows(pg_result* result) : result_(result), rows_(PQntuples(result)) {}

PostgresRows::~PostgresRows() {
    if (result_) PQclear(result_);
}

PostgresRows::PostgresRows(PostgresRows&& other) noexcept
    : result_(std::exchange(other.result_, nullptr)), rows_(other.rows_), row_(other.row_) {}

std::string PostgresRows::Text(int column) const {
    return std::string(PQgetvalue(result_, row_, column),
                       static_cast<std::size_t>(PQgetlength(result_, row_, column)));
}

std::int64_t PostgresRows::Int(int column) const {
    const char* text = PQgetvalue(result_, row_, column);
    const char* end = text + PQgetlength(result_, row_, column);
    std::int64_t value = 0;
    if (std::from_chars(text, end, value).ec != std::errc()) {
        throw std::runtime_error("postgres: column " + std::to_string(column) +
                                 " is not a 64-bit integer: " + std::string(text, end));
    }
    return value;
}

bool PostgresRows::Null(int column) const {
    return PQgetisnull(result_, row_, column) != 0;
}

int PostgresRows::Changed() const {
    const char* count = PQcmdTuples(result_);
    return count && *count ? std::atoi(count) : 0;
}

// URI form: postgresql://user:secret@host/db, and ?password=secret among its options;
// key-value form: password=secret or password='se cret'.
std::string MaskedConnectionString(std::string_view url) {
    std::string masked(url);
    if (const std::size_t scheme = masked.find("://"); scheme != std::string::npos) {
        const std::size_t start = scheme + 3;
        const std::size_t end = std::min(masked.find_first_of("/?", start), masked.size());
        const std::size_t at = masked.rfind('@', end);
        const std::size_t colon = masked.find(':', start);
        if (at != std::string::npos && at >= start && colon < at) {
            masked = Masked(masked, colon + 1, at);
        }
    }
    std::string lower = masked;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (std::size_t key = lower.find("password"); key != std::string::npos;
         key = lower.find("password", key + 1)) {
        std::size_t at = key + 8;
        while (at < masked.size() && masked[at] == ' ') ++at;
        if (at >= masked.size() || masked[at] != '=') continue;
        ++at;
        while (at < masked.size() && masked[at] == ' ') ++at;
        std::size_t end = at;
        if (end < masked.size() && masked[end] == '\'') {
            for (++end; end < masked.size() && masked[end] != '\''; ++end) {
                if (masked[end] == '\\') ++end;
            }
            end = std::min(end + 1, masked.size());
        } else {
            while (end < masked.size() && masked[end] != ' ' && masked[end] != '&') ++end;
        }
        masked = Masked(masked, at, end);
        lower = Masked(lower, at, end);
    }
    return masked;
}

PostgresConnection::PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = conn_ ? ErrorOf(conn_) : "out of memory";
        PQfinish(conn_);
        throw std::runtime_error("cannot connect to PostgreSQL at " + MaskedConnectionString(url) +
                                 ": " + message);
    }
    // Notices (a table that exists already) are not the server's log.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(conn_);
}

void PostgresConnection::Exec(const char* sql) {
    if (deferred_.empty()) return PQclear(Checked(conn_, PQexec(conn_, sql)));
    std::string all = std::exchange(deferred_, std::string());
    all += sql;
    PQclear(Checked(conn_, PQexec(conn_, all.c_str())));
}

void PostgresConnection::Defer(std::string_view sql) {
    deferred_ += sql;
    deferred_ += "; ";
}

void PostgresConnection::SendDeferred() {
    if (deferred_.empty()) return;
    const std::string all = std::exchange(deferred_, std::string());
    PQclear(Checked(conn_, PQexec(conn_, all.c_str())));
}

void PostgresConnection::ReconnectIfLost() {
    if (PQstatus(conn_) == CONNECTION_OK) return;
    PQreset(conn_);
    prepared_.clear();
    deferred_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) {
        throw std::runtime_error("postgres: connection lost: " + ErrorOf(conn_));
    }
}

PostgresRows PostgresConnection::Execute(const char* sql, const std::vector<std::string>& values) {
    SendDeferred();
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        std::string name("s");
        name += std::to_string(prepared_.size());
        std::string text(sql);
        for (std::size_t at = text.find('?'); at != std::string::npos; at = text.find('?', at)) {
            if (at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1]))) {
                text[at] = '$';
            }
            ++at;
        }
        PQclear(Checked(conn_, PQprepare(conn_, name.c_str(), text.c_str(), 0, nullptr)));
        found = prepared_.emplace(sql, std::move(name)).first;
    }
    std::vector<const char*> pointers;
    pointers.reserve(values.size());
    for (const std::string& value : values) pointers.push_back(value.c_str());
    return PostgresRows(Checked(
        conn_, PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(pointers.size()),
                              pointers.data(), nullptr, nullptr, 0)));
}

}  // namespace velmora::server
