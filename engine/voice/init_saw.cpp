// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/init_saw.h"

#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "framework/resources/resource_container.h"
#include "framework/resources/resource_pack.h"

#include <cstdint>

namespace {

ISample* readSaw(const void* wav, int32_t size) {
    if (wav == nullptr || size <= 0)
        return nullptr;
    auto* stream = new CMemoryDataStream();
    stream->open(wav, size);
    auto* sample = new CWavSample(nullptr);
    ISample* result = nullptr;
    if (sample->readFromStream(stream)) {
        sample->setPath(InitSaw::kPath);
        sample->setExpId(kDefaultExpId);
        result = sample;
    } else {
        sample->release();
    }
    stream->release();
    return result;
}

} // namespace

ISample* createInitSawSample(const void* resourceBytes, size_t size) {
    if (resourceBytes == nullptr || size == 0)
        return nullptr;
    // A pack or container of its own, not the library-wide one: a state loads on a host's thread
    // while the editor may be reading its pictures from the library-wide resources, and closing
    // those here would free the bytes under it.
    const auto* bytes = static_cast<const std::uint8_t*>(resourceBytes);
    int32_t wavSize = 0;
    if (CResourcePack::isPack(bytes, size)) {
        CResourcePack pack(bytes, size);
        const std::uint8_t* wav = pack.getResource(InitSaw::kResourceName, &wavSize);
        ISample* result = readSaw(wav, wavSize);
        pack.freeResource(wav);
        return result;
    }
    CResourceContainer container;
    if (!container.read(bytes, size))
        return nullptr;
    const std::uint8_t* wav = container.getResource(InitSaw::kResourceName, &wavSize);
    return readSaw(wav, wavSize);
}
