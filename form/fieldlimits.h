#pragma once

// The lengths the parameter fields take, for texts that reach the engine
// without being typed into a field (a link, a command line): a text too long
// for its field is as malformed as a mistyped one, not cut to fit, which
// would make it another number.

#include "formlayout.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace form {

// The length of a UTF-8 text as a field counts it, in UTF-16 units (a
// character beyond the Basic Multilingual Plane takes two); bytes that are
// not UTF-8 count one each.
inline std::size_t fieldLength(std::string_view text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            ++units; // a character's first byte
        if ((byte & 0xF8) == 0xF0)
            ++units; // a four-byte character: a surrogate pair
    }
    return units;
}

// Whether each of the eight texts, in the order of kParameterFields, fits
// the length its field takes.
//
//   if (!form::fieldsFit(texts)) refuse();
inline bool fieldsFit(const std::array<std::string_view, std::size(kParameterFields)> &texts)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (const ControlSpec &control : kMainControls) {
            if (control.name == kParameterFields[i] && control.maxLength != kNoLengthLimit
                && fieldLength(texts[i]) > static_cast<std::size_t>(control.maxLength))
                return false;
        }
    }
    return true;
}

} // namespace form
