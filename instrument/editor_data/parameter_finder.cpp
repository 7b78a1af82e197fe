// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/editor_data/parameter_finder.h"

#include <cstdlib>
#include <cstring>

namespace {

// Tries the pad parameters first and then lets a marker inside the ID choose where to look next. A
// marker settles the matter: once it is found, a miss there returns null without trying the other
// kind.
constexpr const char* kSlotAmountMarker = "MMX_PAD";
constexpr const char* kEffectMarker = "#FX#";
constexpr const char* kEffectSlotPrefix = "FX";
// The slot number is looked for past the marker's own "FX".
constexpr std::size_t kEffectSlotSearchStart = 3;

} // namespace

Nubra::ParameterProperty* findParameterById(IParameterSources& sources, int32_t pad, const char* idText) {
    if (idText == nullptr)
        return nullptr;
    if (Nubra::ParameterProperty* property = sources.findPadParameter(idText))
        return property;
    if (std::strstr(idText, kSlotAmountMarker) != nullptr) {
        // The pad argument plays no part here; the ID text alone decides.
        for (int32_t p = 0; p < sources.getPadCount(); ++p) {
            for (int32_t slot = 0; slot < kModulationSlotCount; ++slot) {
                Nubra::ParameterProperty* amount = sources.getSlotAmountProperty(p, slot);
                if (amount != nullptr && std::strcmp(amount->getId(), idText) == 0)
                    return amount;
            }
        }
        return nullptr;
    }
    if (std::strstr(idText, kEffectMarker) != nullptr) {
        // The length test keeps the search start below within the string.
        if (pad < 0 || pad >= sources.getPadCount() || std::strlen(idText) < kEffectSlotSearchStart)
            return nullptr;
        // In "#FX#FX2" the search from index 3 finds "FX2" and reads slot 2; from the start it
        // would stop at the marker's "FX" and read 0.
        const char* prefix = std::strstr(idText + kEffectSlotSearchStart, kEffectSlotPrefix);
        if (prefix == nullptr)
            return nullptr;
        const long slot = std::strtol(prefix + std::strlen(kEffectSlotPrefix), nullptr, 10);
        // Also catches the extreme values strtol returns on overflow, before the narrowing cast.
        if (slot < 0 || slot > 1000)
            return nullptr;
        return sources.findEffectParameter(pad, static_cast<int32_t>(slot), idText);
    }
    return nullptr;
}
