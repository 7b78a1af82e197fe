// SPDX-License-Identifier: GPL-3.0-or-later
// A save and a load of an instance, each as one unit under the instance's state lock: a save hands
// its sink the chunk of one moment, and what the wrapper reads of its own beside it (the program,
// its bypass) in the sink belongs to the same moment; a load puts the wrapper's own part in under
// the same hold as the chunk. The instance implements IStateUnit; the wrappers reach it through
// NubraOS::saveState and NubraOS::loadState.
#pragma once

#include <cstdint>
#include <vector>

namespace Nubra {

class IStateSink {
public:
    // Called once per save, with the state lock held: the bytes are the instance's and valid only
    // for this call; size is 0 (and chunk may be null) when the instance has no state.
    virtual void takeState(const void* chunk, int32_t size) = 0;

protected:
    ~IStateSink() = default;
};

class IStateLoadPart {
public:
    // Called once per load whose chunk went in (or that carries none), with the state lock held,
    // after the chunk. A refused chunk leaves the part out too: a load changes all or nothing.
    virtual void applyWithLoad() = 0;

protected:
    ~IStateLoadPart() = default;
};

class IStateUnit {
public:
    virtual void saveState(IStateSink& sink) = 0;
    // part may be null. False when the chunk was refused: nothing changed, the part is not in.
    virtual bool loadState(const void* data, int32_t size, IStateLoadPart* part) = 0;

protected:
    ~IStateUnit() = default;
};

// A sink that keeps a copy of its own, for a format that hands the bytes to its host later.
class CStateCopy final : public IStateSink {
public:
    void takeState(const void* chunk, int32_t size) override {
        const auto* begin = static_cast<const uint8_t*>(chunk);
        if (begin != nullptr && size > 0)
            bytes.assign(begin, begin + size);
        else
            bytes.clear();
    }

    std::vector<uint8_t> bytes;
};

} // namespace Nubra
