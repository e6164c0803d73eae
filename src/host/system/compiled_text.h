#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kolumbra {

// A short text joined while compiling, as the command line's help is, so that it can be kept
// for tables of views: not every compiler the project builds with makes a std::string then.
class CompiledText {
  public:
    // Not explicit, so that texts join as strings do.
    constexpr CompiledText(std::string_view text) { *this += text; }
    constexpr CompiledText& operator+=(std::string_view more) {
        for (const char c : more) {
            chars_.at(size_++) = c;
        }
        return *this;
    }
    constexpr CompiledText& operator+=(const CompiledText& more) { return *this += more.view(); }
    friend constexpr CompiledText operator+(CompiledText text, const CompiledText& more) {
        return text += more;
    }
    friend constexpr CompiledText operator+(CompiledText text, std::string_view more) {
        return text += more;
    }
    constexpr std::string_view view() const { return {chars_.data(), size_}; }
    std::string string() const { return std::string(view()); }

  private:
    std::array<char, 160> chars_{};
    std::size_t size_ = 0;
};

constexpr CompiledText decimal(int value) {
    std::array<char, 12> digits{};
    std::size_t first = digits.size();
    do {
        digits.at(--first) = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    return CompiledText(std::string_view(digits.data() + first, digits.size() - first));
}

}  // namespace kolumbra
