// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The toolkit's colour: red, green, blue and alpha bytes (255 opaque), in the byte order the
// canvas packs colours in (red in the low byte). The ten standard colours live here too.

#include <cstdint>

namespace Tovik {

struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    // The colour as one word, red in the low byte, as the canvas takes it.
    constexpr std::uint32_t packed() const {
        return std::uint32_t(red) | (std::uint32_t(green) << 8) | (std::uint32_t(blue) << 16) |
               (std::uint32_t(alpha) << 24);
    }
    // The colour over black: opaque colours unchanged, others scaled by their alpha and made opaque.
    static void premultiplied(const CColor& color, CColor& out);
    // Copies the four channels of a colour into out.
    static CColor& assign(CColor& out, const CColor& color) { return out = color; }

    constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kColorTransparent{255, 255, 255, 0};
inline constexpr CColor kColorBlack{0, 0, 0, 255};
inline constexpr CColor kColorWhite{255, 255, 255, 255};
inline constexpr CColor kColorGrey{127, 127, 127, 255};
inline constexpr CColor kColorRed{255, 0, 0, 255};
inline constexpr CColor kColorGreen{0, 255, 0, 255};
inline constexpr CColor kColorBlue{0, 0, 255, 255};
inline constexpr CColor kColorYellow{255, 255, 0, 255};
inline constexpr CColor kColorMagenta{255, 0, 255, 255};
inline constexpr CColor kColorCyan{0, 255, 255, 255};

} // namespace Tovik
