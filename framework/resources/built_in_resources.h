// SPDX-License-Identifier: GPL-3.0-or-later
// The library's built-in resource pack: the bytes that the build packs from resources/ with the
// resource packer. Defined by the generated corvane_resources library, which the layers that
// open the pack link; the bytes live as long as the program.
#pragma once

#include <cstddef>
#include <cstdint>

const std::uint8_t* builtInResourcePack();
std::size_t builtInResourcePackSize();
