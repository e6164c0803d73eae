// The host's palettes, measured as eyes without one kind of cone see them: the player's and the
// computer's stones must stay apart from each other and from the board and its empty holes.
#include "platform/shown_colours.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/colours.h"
#include "platform/ega.h"

namespace kolumbra {
namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

// Colour vision without one kind of cone, at full severity, on linear RGB (Machado, Oliveira
// and Fernandes, 2009).
struct Vision {
    const char* name;
    Matrix simulation;
};
constexpr Vision visions[] = {
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

Vector times(const Matrix& matrix, const Vector& vector) {
    Vector result{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            result[row] += matrix[row][column] * vector[column];
        }
    }
    return result;
}

double linear(std::uint32_t channel) {
    const double encoded = channel / 255.0;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// CIELAB (D65) of an sRGB colour as the vision sees it.
Vector seenLab(std::uint32_t rgb, const Matrix& vision) {
    Vector seen =
        times(vision, {linear(rgb >> 16U & 0xFFU), linear(rgb >> 8U & 0xFFU), linear(rgb & 0xFFU)});
    for (double& channel : seen) {
        channel = std::clamp(channel, 0.0, 1.0);
    }
    constexpr Matrix toXyz{{{0.4124564, 0.3575761, 0.1804375},
                            {0.2126729, 0.7151522, 0.0721750},
                            {0.0193339, 0.1191920, 0.9503041}}};
    constexpr Vector white{0.95047, 1.0, 1.08883};
    const Vector xyz = times(toXyz, seen);
    const auto f = [](double t) {
        constexpr double delta = 6.0 / 29;
        return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29;
    };
    const double fx = f(xyz[0] / white[0]);
    const double fy = f(xyz[1] / white[1]);
    const double fz = f(xyz[2] / white[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIE76: the distance in CIELAB.
double deltaE(std::uint32_t a, std::uint32_t b, const Matrix& vision) {
    const Vector one = seenLab(a, vision);
    const Vector other = seenLab(b, vision);
    return std::hypot(one[0] - other[0], one[1] - other[1], one[2] - other[2]);
}

// How a palette shows an attribute of the game screen.
std::uint32_t shown(const HostPalette& palette, int attribute) {
    return palette.colours.rgb[Ega::defaultPalette[static_cast<std::size_t>(attribute)]];
}

struct Surround {
    const char* name;
    int attribute;
};
constexpr Surround surrounds[] = {
    {"the board", colour::blue},
    {"a hole's rim", colour::lightBlue},
    {"a hole's depth", colour::darkGrey},
    {"a hole's disc", colour::lightGrey},
};

TEST(HostPalette, EveryOtherPaletteKeepsTheStonesApartWithAnyKindOfConeMissing) {
    for (const HostPalette& palette : hostPalettes().subspan(1)) {
        const std::uint32_t player = shown(palette, colour::green);
        const std::uint32_t computer = shown(palette, colour::red);
        for (const Vision& vision : visions) {
            SCOPED_TRACE(std::string(palette.name) + " in " + vision.name);
            EXPECT_GE(deltaE(player, computer, vision.simulation), 40)
                << "the player's stone from the computer's";
            for (const Surround& surround : surrounds) {
                const std::uint32_t around = shown(palette, surround.attribute);
                EXPECT_GE(deltaE(player, around, vision.simulation), 25)
                    << "the player's stone from " << surround.name;
                EXPECT_GE(deltaE(computer, around, vision.simulation), 25)
                    << "the computer's stone from " << surround.name;
            }
        }
    }
}

// The measure itself: the EGA's green and red, which deuteranopia sees as two olives of one hue,
// come out as close as that; protanopia and tritanopia leave them further apart.
TEST(HostPalette, TheDefaultIsTheEgasOwnWhoseStonesDeuteranopiaBringsClose) {
    const HostPalette& ega = hostPalettes().front();
    EXPECT_EQ(ega.name, "ega");
    EXPECT_EQ(&ega.colours, &egaShownColours());
    EXPECT_EQ(shown(ega, colour::green), 0x00AA00U);
    EXPECT_EQ(shown(ega, colour::red), 0xAA0000U);
    const double expected[] = {49.4, 20.5, 118.2};
    for (std::size_t i = 0; i < std::size(visions); ++i) {
        EXPECT_NEAR(deltaE(0x00AA00, 0xAA0000, visions[i].simulation), expected[i], 0.1)
            << visions[i].name;
    }
    EXPECT_NEAR(deltaE(0x00AA00, 0xAA0000, Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}), 125.9, 0.1)
        << "with every cone";
}

TEST(HostPalette, IsFoundByItsNameOnly) {
    for (const HostPalette& palette : hostPalettes()) {
        EXPECT_EQ(hostPaletteNamed(palette.name), &palette);
        EXPECT_NE(hostPaletteNames().find(palette.name), std::string::npos);
    }
    EXPECT_EQ(hostPaletteNamed("EGA"), nullptr);
    EXPECT_EQ(hostPaletteNamed(""), nullptr);
    EXPECT_EQ(hostPaletteNames(), "ega or colour-blind");
}

}  // namespace
}  // namespace kolumbra
