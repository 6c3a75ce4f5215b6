#pragma once

#include <concepts>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>

namespace velmora::networking {

struct RecordInfo {
    std::string_view name;
    std::size_t fieldCount = 0;
};

// A wire record: a struct whose fields were declared once with VELMORA_RECORD.
template <class T>
concept Record = requires(const T* record) {
    { DescribeRecord(record) } -> std::same_as<RecordInfo>;
};

}  // namespace velmora::networking

// Records give every member a default initialiser ({} at least): designated initialisers
// may then leave fields out without tripping -Wmissing-field-initializers.
//
// Field-list macros, used in namespace velmora::networking right after the struct. They
// declare, for argument-dependent lookup, DescribeRecord (the record's name and field count)
// and VisitFields, which calls visit(name, field) for each field in the order given: the
// wire order. The names are the struct's member names, so wire keys and members cannot
// drift apart. NLOHMANN_JSON_PASTE applies a macro to each argument (up to 63).
#define VELMORA_RECORD_VISIT_FIELD(field) visit(std::string_view{#field}, record.field);
#define VELMORA_RECORD_COUNT_FIELD(field) +1

#define VELMORA_RECORD(Type, ...)                                                          \
    constexpr ::velmora::networking::RecordInfo DescribeRecord(const Type*) {              \
        return {#Type, 0 NLOHMANN_JSON_EXPAND(                                             \
                           NLOHMANN_JSON_PASTE(VELMORA_RECORD_COUNT_FIELD, __VA_ARGS__))}; \
    }                                                                                      \
    template <class R, class Visitor>                                                      \
    requires std::same_as<std::remove_const_t<R>, Type>                                    \
    constexpr void VisitFields(R& record, Visitor&& visit) {                               \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(VELMORA_RECORD_VISIT_FIELD, __VA_ARGS__)) \
    }

// A record with no fields: written as {}, and any answer is accepted for it.
#define VELMORA_EMPTY_RECORD(Type)                                            \
    constexpr ::velmora::networking::RecordInfo DescribeRecord(const Type*) { \
        return {#Type, 0};                                                    \
    }                                                                         \
    template <class R, class Visitor>                                         \
    requires std::same_as<std::remove_const_t<R>, Type>                       \
    constexpr void VisitFields(R&, Visitor&&) {}
