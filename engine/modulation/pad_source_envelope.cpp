// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/modulation/pad_source_envelope.h"

// Reads an envelope's level, shifts and scales it, then shapes it by mode; without an envelope the
// level counts as 0.
CModSourceEnvelope::CModSourceEnvelope(const char* id, const char* name, bool selfAdvance)
    : name(name), id(id), selfAdvance(selfAdvance) {}

CModSourceEnvelope::~CModSourceEnvelope() {
    clearEnvelope();
}

void CModSourceEnvelope::setEnvelope(IEnvelope* newEnvelope, CReference* newOwner) {
    // The new owner is referenced before the old one is released, so setting the same owner again
    // can't drop its last reference.
    if (newOwner != nullptr)
        newOwner->addRef();
    CReference* oldOwner = owner;
    envelope = newEnvelope;
    owner = newOwner;
    if (oldOwner != nullptr)
        oldOwner->release();
}

// audio thread
float CModSourceEnvelope::advance(int numSamples) {
    if (selfAdvance && envelope != nullptr)
        envelope->advance(numSamples);
    float r = envelope != nullptr ? envelope->getLevel() : 0.0f;
    r = (r + offset) * scale;
    // Amount 1 inverts: 0.2 becomes 0.8.
    if (mode == kModeInvertBlend)
        r = r + (1.0f - 2.0f * r) * amount;
    else if (mode == kModeMultiply)
        r = r * amount;
    value = r;
    return r;
}

void CModSourceEnvelope::reset() {
    value = envelope != nullptr ? envelope->getStartLevel() : 0.0f;
}
