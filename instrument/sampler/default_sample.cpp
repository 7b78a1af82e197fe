// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/sampler/default_sample.h"

#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "framework/resources/built_in_resources.h"
#include "framework/resources/resources.h"
#include "instrument/sampler/jtv_sampler.h"

// Reads the built-in WAV entry through a memory stream into a new sample and hands that sample's
// reference to the caller. Every path reaches the cleanup at the end, with result still null
// unless the read succeeded.
ISample* loadDefaultSample() {
    openResourceContainer(builtInResourcePack(), builtInResourcePackSize());
    int32_t size = 0;
    const void* entry = getResource(CJTV_Sampler::kDefaultSampleResource, &size);
    ISample* result = nullptr;
    if (entry != nullptr && size > 0) {
        CMemoryDataStream stream;
        stream.open(entry, size);
        auto* sample = new CWavSample(nullptr);
        if (sample->readFromStream(&stream)) {
            sample->setPath(CJTV_Sampler::kDefaultSampleName);
            sample->setExpId(static_cast<int32_t>(CJTV_Sampler::kNoPackExpansionId));
            result = sample;
        } else {
            // A failed read gives up the sample's reference here, as no caller will receive it.
            sample->release();
        }
    }
    freeResource(entry);
    closeResourceContainers();
    return result;
}
