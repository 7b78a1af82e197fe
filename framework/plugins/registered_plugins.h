// SPDX-License-Identifier: GPL-3.0-or-later
// The installed libraries of the sibling products, found from the paths their installers
// register under "Software\DUNMARROW\RegisteredPlugins\": one value per product and format,
// named "<product> <format>" (with " x64" in 64-bit builds).
#pragma once

#include <cstdint>
#include <string>

// Product numbers.
inline constexpr std::int32_t kProductNone = 0;
inline constexpr std::int32_t kProductSiblingInstrument = 1;
inline constexpr std::int32_t kProductSiblingFilter = 4;
// Format numbers; 0 asks for any format, 1 to 5 in turn.
inline constexpr std::int32_t kFormatAny = 0;
inline constexpr std::int32_t kFormatVst = 1;
inline constexpr std::int32_t kFormatVst3 = 2;
inline constexpr std::int32_t kFormatRtas = 3;
inline constexpr std::int32_t kFormatAu = 4;
inline constexpr std::int32_t kFormatAax = 5;

// The registry value name of a product's library in a format; empty for an unknown pair.
std::string registeredPluginValueName(std::int32_t product, std::int32_t format);

// The registered path when it names an existing file; null otherwise. The text lies in one
// library-wide buffer that the next call overwrites: callers copy it at once.
const char* getRegisteredPluginPath(std::int32_t product, std::int32_t format);
