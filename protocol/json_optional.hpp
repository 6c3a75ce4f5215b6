#pragma once

#include <nlohmann/json.hpp>
#include <optional>

// nlohmann-json 3.11 has no std::optional support: an empty optional is JSON null, and null
// reads back as an empty optional.
namespace nlohmann {

template <class T>
struct adl_serializer<std::optional<T>> {
    template <class BasicJson>
    static void to_json(BasicJson& json, const std::optional<T>& value) {
        if (value) {
            json = *value;
        } else {
            json = nullptr;
        }
    }

    template <class BasicJson>
    static void from_json(const BasicJson& json, std::optional<T>& value) {
        if (json.is_null()) {
            value.reset();
        } else {
            value = json.template get<T>();
        }
    }
};

}  // namespace nlohmann
