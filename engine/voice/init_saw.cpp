// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/init_saw.h"

#include "content/samples/wav_sample.h"
#include "content/streams/memory_data_stream.h"
#include "framework/resources/resources.h"

ISample* createInitSawSample(const void* resourceBytes, size_t size) {
    if (resourceBytes == nullptr || size == 0 || !openResourceContainer(resourceBytes, size))
        return nullptr;
    ISample* result = nullptr;
    int32_t resourceSize = 0;
    if (const void* wav = getResource(InitSaw::kResourceName, &resourceSize); wav != nullptr && resourceSize > 0) {
        auto* stream = new CMemoryDataStream();
        stream->open(wav, resourceSize);
        auto* sample = new CWavSample(nullptr);
        if (sample->readFromStream(stream)) {
            sample->setPath(InitSaw::kPath);
            sample->setExpId(kDefaultExpId);
            result = sample;
        } else {
            sample->release();
        }
        stream->release();
        freeResource(wav);
    }
    closeResourceContainers();
    return result;
}
