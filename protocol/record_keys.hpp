#pragma once

#include <string_view>
#include <type_traits>

#include "protocol/record_fields.hpp"

namespace velmora::networking {

// The wire key of one field of a record, taken from the record's field list, so that code
// that reads or writes a record by hand does not spell its keys a second time:
//   constexpr std::string_view kPawnIndex = KeyOf(&PawnMoveRequest::pawnIndex);
template <Record T, class Member>
constexpr std::string_view KeyOf(Member T::*member) {
    // Only the fields' addresses are compared, so the record is never constructed: clang 14
    // cannot construct libstdc++ 12's std::string in a constant expression.
    union Storage {
        constexpr Storage() {}
        constexpr ~Storage() {}
        T probe;
    } storage;
    std::string_view key;
    VisitFields(storage.probe, [&](std::string_view name, auto& field) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, Member>) {
            if (&field == &(storage.probe.*member)) key = name;
        }
    });
    return key;
}

// The same, as a constant: FieldKey<&PawnMoveRequest::pawnIndex>.
template <auto Member>
inline constexpr std::string_view FieldKey = KeyOf(Member);

}  // namespace velmora::networking
