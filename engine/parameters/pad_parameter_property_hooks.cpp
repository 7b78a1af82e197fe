// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/parameters/pad_parameter_property_hooks.h"

#include "content/samples/sample.h"
#include "engine/parameters/pad_parameter_formatters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Writes the texts that need more than the value itself: a sample's length and rate, an LFO's sync
// switch, or the limits of the property. For sample positions, set() publishes the frame count and
// rate as one atomic word, and get() unpacks them inside the formatter, so a reader can't pair one
// sample's length with another's rate. The other two formatters read the properties passed to them
// at the time of the call.
void CSamplePositionScale::set(const ISample* sample) {
    Scale scale;
    if (sample != nullptr) {
        scale.frames = sample->getFrameCount();
        scale.rate = sample->getSampleRate();
    }
    uint32_t rateBits = 0;
    std::memcpy(&rateBits, &scale.rate, sizeof rateBits);
    // Frames take the low 32 bits, the rate's bit pattern the high 32. Going through uint32_t
    // first keeps a negative count from sign-extending into the rate's half. The release store
    // pairs with the acquire load in get().
    m_packed.store(uint64_t(uint32_t(scale.frames)) | uint64_t(rateBits) << 32, std::memory_order_release);
}

CSamplePositionScale::Scale CSamplePositionScale::get() const {
    const uint64_t packed = m_packed.load(std::memory_order_acquire);
    Scale scale;
    scale.frames = int32_t(uint32_t(packed));
    const auto rateBits = uint32_t(packed >> 32);
    std::memcpy(&scale.rate, &rateBits, sizeof rateBits);
    return scale;
}

// The user data must be a CSamplePositionScale or null, as the cast can't check it; null reads as
// a default Scale.
void formatSamplePosition(const Nubra::ParameterProperty*, float value, char* text, int32_t size, bool,
                          void* userData) {
    if (text == nullptr || size <= 0)
        return;
    const auto room = static_cast<std::size_t>(size);
    const auto* layer = static_cast<const CSamplePositionScale*>(userData);
    const CSamplePositionScale::Scale scale = layer != nullptr ? layer->get() : CSamplePositionScale::Scale{};
    // A layer holding a sample without frames (the empty stand-in) has nothing to point into.
    if (scale.frames < 1) {
        std::snprintf(text, room, "%s", "No Sample");
        return;
    }
    const double last = static_cast<double>(scale.frames) - 1.0;
    const double rate = scale.rate;
    // One frame, or no rate, leaves no positions to tell apart: they read 0.
    const double frame = last > 0.0 ? std::trunc(static_cast<double>(value) * last) : 0.0;
    const double ms = rate > 0.0 ? frame / (rate * 0.001) : 0.0;
    const double percent = last > 0.0 ? frame / last * 100.0 : 0.0;
    std::snprintf(text, room, "%.2fms / %.2f%%", ms, percent);
}

void formatLFORate(const Nubra::ParameterProperty*, float value, char* text, int32_t size, bool withUnit,
                   void* userData) {
    if (text == nullptr || size <= 0)
        return;
    const auto room = static_cast<std::size_t>(size);
    const auto* sync = static_cast<const Nubra::ParameterProperty*>(userData);
    if (sync == nullptr) {
        std::snprintf(text, room, "%s", "Error");
        return;
    }
    // The switch is read on each call, so the same value can change its text when sync is toggled.
    // Free rates below 1 get a third decimal: 0.5 reads "0.500Hz", 2.5 reads "2.50Hz".
    if (!sync->getValueBool()) {
        const char* unit = withUnit ? "Hz" : "";
        std::snprintf(text, room, value < 1.0f ? "%0.3f%s" : "%.2f%s", static_cast<double>(value), unit);
        return;
    }
    // A synced rate reads its own value as an index into the tempo-sync list.
    formatLFOSyncRate(value, text, size, withUnit);
}

void formatVelocityCurve(const Nubra::ParameterProperty* property, float value, char* text, int32_t size, bool, void*) {
    if (text == nullptr || size <= 0)
        return;
    double percent = 0.0;
    if (property != nullptr) {
        // Each side is scaled by its own limit, so uneven ranges still reach 100% at both ends.
        // The sign is flipped below: with limits -1 and 2, a value of -0.5 reads "+50.00%" and 1
        // reads "-50.00%".
        const double end = std::fabs(value > 0.0f ? property->getMax() : property->getMin());
        // An end at 0 would divide by zero; such a curve has nowhere to go and reads 0.
        if (end > 0.0)
            percent = -(value / end) * 100.0;
    }
    std::snprintf(text, static_cast<std::size_t>(size), percent > 0.0 ? "+%.2f%%" : "%.2f%%", percent);
}
