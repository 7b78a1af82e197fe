// SPDX-License-Identifier: GPL-3.0-or-later
// The instance's way back to whatever hosts it: a format wrapper, an effect chain hosting a
// sibling effect, the container of a sibling library, the bank-preview renderer. Each overrides
// what it supports; the defaults answer as a host that supports nothing.
#pragma once

#include <cstdint>

namespace Nubra {

// Kinds of host interface, as getWrapperKind reports them.
enum WrapperKind : int32_t {
    kWrapperNone = 0,
    kWrapperVst2 = 1,
    kWrapperVst3 = 2,
    kWrapperRtas = 3,
    kWrapperAu = 4,
    kWrapperAax = 5,
    kWrapperNubra = 6,
};

inline constexpr float kDefaultHostTempo = 10.0f;

class NubraCallback {
public:
    virtual void reserved0() {}
    virtual void idle() {}
    virtual int32_t reserved2() { return 0; }
    virtual bool getHostVendorString(char* /*text*/) { return false; }
    virtual bool getHostProductString(char* /*text*/) { return false; }
    virtual int32_t getHostVendorVersion() { return -1; }
    virtual int32_t updateDisplay() { return 0; }
    virtual int32_t ioChanged() { return 0; }
    virtual int32_t setNumInputs(int32_t /*channels*/) { return 0; }
    virtual int32_t setNumOutputs(int32_t /*channels*/) { return 0; }
    virtual int32_t setLatency(int32_t /*samples*/) { return 0; }
    virtual int32_t beginEdit(int32_t /*hostIndex*/) { return 0; }
    virtual int32_t endEdit(int32_t /*hostIndex*/) { return 0; }
    virtual void performEdit(int32_t /*hostIndex*/, float /*normalized*/) {}
    virtual float getTempo() { return kDefaultHostTempo; }
    virtual int32_t getWrapperKind() { return kWrapperNone; }
    virtual void updateHost() {}

protected:
    // The wrapper owns its callback; an instance never deletes it.
    ~NubraCallback() = default;
};

} // namespace Nubra
