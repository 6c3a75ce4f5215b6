/*
 * Reads the scalar values at the leaves of a record, writes floats, and converts between JSON text
 * and trees. Each ReadValue assigns its output only after the value has passed the type and range
 * checks; otherwise ThrowMismatch follows the FieldPath links up to the record and reports where
 * the value sat. Those links point to path objects held by the calling reads, so the message is
 * built as text before the exception unwinds them.
 */
#include "protocol/record_json.hpp"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora::networking::record_detail {
namespace {

// Recurses to the parent first, so the parts come out from the outermost inwards; the top node
// holds the record's name and adds nothing.
void AppendPath(std::string& text, const FieldPath& path) {
    if (path.parent == nullptr) return;
    AppendPath(text, *path.parent);
    if (path.name.empty()) {
        text += '[';
        text += std::to_string(path.index);
        text += ']';
    } else {
        // A name directly under the record gets no dot: "players", then "[1]", then ".color" gives
        // players[1].color.
        if (path.parent->parent != nullptr) text += '.';
        text += path.name;
    }
}

std::string_view RecordNameOf(const FieldPath& path) {
    const FieldPath* top = &path;
    while (top->parent != nullptr) top = top->parent;
    return top->name;
}

// Only a number's value is shown; other values appear by type name, which keeps string contents
// out of the message.
std::string Describe(const nlohmann::json& value) {
    if (value.is_number()) return "number " + value.dump();
    return value.type_name();
}

// A JSON integer, or a float without fraction, that fits Int; anything else is refused.
template <class Int>
Int ReadInteger(const nlohmann::json& json, const FieldPath& path, std::string_view expected) {
    using Limits = std::numeric_limits<Int>;
    // Must be tested before is_number_integer, which is also true for unsigned values:
    // 18446744073709551615 read as int64 would turn into -1.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(Limits::max())) return static_cast<Int>(value);
    } else if (json.is_number_integer()) {
        const auto value = json.get<std::int64_t>();
        if (value >= Limits::min() && value <= Limits::max()) return static_cast<Int>(value);
    } else if (json.is_number_float()) {
        // The bounds -2^digits and 2^digits are exact doubles, and the range is checked
        // before converting, which would be undefined outside it.
        const double value = json.get<double>();
        const double bound = std::ldexp(1.0, Limits::digits);
        // For int the bound is 2147483648, so 2147483647.0 passes, while 2147483648.0 and 1.5 are
        // refused.
        if (std::trunc(value) == value && value >= -bound && value < bound) {
            return static_cast<Int>(value);
        }
    }
    ThrowMismatch(path, expected, json);
}

}  // namespace

// Never returns, which lets ReadInteger end on this call without a value. A wrong type at the top
// gives, for example, "RoomCodeRequest: expected object, got array".
void ThrowMismatch(const FieldPath& path, std::string_view expected, const nlohmann::json& value) {
    std::string text{RecordNameOf(path)};
    if (path.parent != nullptr) {
        text += " field \"";
        AppendPath(text, path);
        text += '"';
    }
    text += ": expected ";
    text += expected;
    text += ", got ";
    text += Describe(value);
    throw RecordFormatError(text);
}

void ReadValue(const nlohmann::json& json, std::int32_t& out, const FieldPath& path) {
    out = ReadInteger<std::int32_t>(json, path, "int");
}

void ReadValue(const nlohmann::json& json, std::int64_t& out, const FieldPath& path) {
    out = ReadInteger<std::int64_t>(json, path, "long");
}

void ReadValue(const nlohmann::json& json, float& out, const FieldPath& path) {
    if (json.is_number()) {
        const double value = json.get<double>();
        // Checked before narrowing: 1e39 fits a double but not a float, and is refused.
        if (std::abs(value) <= std::numeric_limits<float>::max()) {
            out = static_cast<float>(value);
            return;
        }
    }
    ThrowMismatch(path, "float", json);
}

void ReadValue(const nlohmann::json& json, double& out, const FieldPath& path) {
    if (!json.is_number()) ThrowMismatch(path, "number", json);
    out = json.get<double>();
}

void ReadValue(const nlohmann::json& json, bool& out, const FieldPath& path) {
    if (!json.is_boolean()) ThrowMismatch(path, "bool", json);
    out = json.get<bool>();
}

void ReadValue(const nlohmann::json& json, std::string& out, const FieldPath& path) {
    if (!json.is_string()) ThrowMismatch(path, "string", json);
    // The type check has to come first, since get_ref on another type throws the library's own
    // exception instead of RecordFormatError.
    out = json.get_ref<const std::string&>();
}

void WriteValue(nlohmann::ordered_json& out, float value) {
    // Through the float's shortest decimal text, so that 0.1f goes out as 0.1 rather than
    // as 0.10000000149011612, the exact value of the float.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    // Starts as the plain widening, which remains the result if the text cannot be read back.
    double widened = value;
    std::from_chars(text, written.ptr, widened);
    out = widened;
}

std::string Dump(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::json Parse(std::string_view text, std::string_view recordName) {
    // The parser's own messages name its internals; the byte is what a sender can use.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        throw RecordFormatError(std::string{recordName} + ": the body is not valid JSON (at byte " +
                                std::to_string(error.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        // Text such as 1e999 is valid by the grammar but overflows a double; the library reports
        // it with a type that the parse_error handler does not catch.
        throw RecordFormatError(std::string{recordName} +
                                ": the body is not valid JSON (a number beyond a double)");
    }
}

}  // namespace velmora::networking::record_detail
