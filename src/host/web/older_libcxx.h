#pragma once

// Debian's emscripten comes with the C++ library of LLVM 13, which lacks a few things of C++20
// that the game uses. The browser build includes this header in every file to add them.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

template <typename To, typename From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

template <typename In, typename Out>
struct in_out_result {
    In in;
    Out out;
};

inline constexpr auto fill = [](auto&& range, const auto& value) {
    std::fill(std::begin(range), std::end(range), value);
    return std::end(range);
};

inline constexpr auto transform = [](auto&& range, auto out, auto operation) {
    return in_out_result<decltype(std::end(range)), decltype(out)>{
        std::end(range), std::transform(std::begin(range), std::end(range), out, operation)};
};

}  // namespace std::ranges
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
namespace std {

// Decimal numbers as the C++20 library reads them: no leading space or plus sign, no hex.
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const string text(first, last);
    const char* const start = text.c_str();
    const bool plain = !text.empty() && text[0] != ' ' && text[0] != '+' &&
                       text.find_first_of("xX") == string::npos &&
                       text.find_first_of(" \t\n\v\f\r") != 0;
    char* end = nullptr;
    errno = 0;
    const double read = plain ? strtod(start, &end) : 0;
    if (!plain || end == start) {
        return {first, errc::invalid_argument};
    }
    const char* const stop = first + (end - start);
    if (errno == ERANGE) {
        return {stop, errc::result_out_of_range};
    }
    value = read;
    return {stop, errc{}};
}

// The shortest fixed-point decimal that reads back as the same number.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format) {
    char digits[400];
    for (int decimals = 0; decimals <= 340; ++decimals) {
        snprintf(digits, sizeof digits, "%.*f", decimals, value);
        if (strtod(digits, nullptr) == value) {
            break;
        }
    }
    const string text(digits);
    if (static_cast<long>(text.size()) > last - first) {
        return {last, errc::value_too_large};
    }
    return {copy(text.begin(), text.end(), first), errc{}};
}

}  // namespace std
#endif
