#pragma once

// Debian's emscripten comes with the C++ library of LLVM 13, which lacks a few things of C++20
// that the game uses. The browser build includes this header in every file to add them.

#include <algorithm>
#include <iterator>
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
