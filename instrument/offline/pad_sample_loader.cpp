// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/pad_sample_loader.h"

#include "content/store/sample_store.h"
#include "content/streams/file_data_stream.h"
#include "content/streams/memory_data_stream.h"
#include "framework/core/files.h"
#include "framework/core/strings.h"
#include "instrument/sampler/jtv_sampler.h"

#include <climits>

namespace {

// Hands the store's new sample to the pad, which takes its own reference; without one, the
// message carries the store's reason.
bool placeOnPad(CJTV_Sampler& instrument, int32_t pad, ISample* sample, const std::string& shownName,
                const std::string& failure, std::string& error, bool* outOfMemory) {
    // A sample without frames is refused like a missing one, before setSample is reached, so the
    // pad keeps the layer it had.
    if (sample == nullptr || sample->getFrameCount() <= 0) {
        // The store's reference has to be given back on refusal too, or the empty sample would
        // leak.
        if (sample != nullptr) {
            sample->release();
        }
        // An empty sample can arrive with no reason in failure; the store's general unreadable
        // text then stands in, so the message never ends at the colon.
        error = "the sample " + Core::quotedName(shownName) +
                " cannot be loaded: " + (failure.empty() ? std::string(CSampleStore::kErrorUnreadable) : failure);
        // Written only on this path: a success, a missing pad or a refused file leaves the
        // caller's value as it was.
        if (outOfMemory != nullptr) {
            *outOfMemory = failure == CSampleStore::kErrorNoMemory;
        }
        return false;
    }
    // getPad is not tested here; both callers run padExists first.
    instrument.getPad(pad)->setSample(IInstrumentPad::kLayerA, sample);
    sample->release();
    return true;
}

// Pads count from 0 in the code and from 1 in messages, so pad 0 is reported as "pad 1". The range
// is tested before getPad is asked.
bool padExists(CJTV_Sampler& instrument, int32_t pad, std::string& error) {
    if (pad < 0 || pad >= instrument.getPadCount() || instrument.getPad(pad) == nullptr) {
        error = "pad " + std::to_string(pad + 1) + " does not exist in this edition";
        return false;
    }
    return true;
}

} // namespace

bool loadPadSampleFile(CJTV_Sampler& instrument, int32_t pad, const std::string& path, std::string& error,
                       bool* outOfMemory) {
    if (!padExists(instrument, pad, error)) {
        return false;
    }
    // Paths into the content packs start with a marker; anything else must be a file here that
    // the store's file stream can read whole.
    if (path.rfind(kContentPackMarker, 0) != 0) {
        // A missing, irregular or oversized file is refused before the store is asked, with a
        // message that gives the real cause.
        const Core::FileCheck check = Core::checkRegularFile(path.c_str(), CFileDataStream::kMaxBytes);
        if (check.refusal != Core::FileRefusal::kNone) {
            error = Core::fileRefusalMessage(check, "the sample", path, CFileDataStream::kMaxBytes);
            return false;
        }
    }
    std::string failure;
    ISample* sample = instrument.getSampleStore()->loadSample(path, -1, -1, &failure);
    return placeOnPad(instrument, pad, sample, path, failure, error, outOfMemory);
}

bool loadPadSampleImage(CJTV_Sampler& instrument, int32_t pad, const std::string& name,
                        const std::vector<uint8_t>& image, std::string& error, bool* outOfMemory) {
    if (!padExists(instrument, pad, error)) {
        return false;
    }
    // The stream takes its length as int32_t, so a larger image could not be passed whole through
    // the cast below. Empty and oversized images share one message.
    if (image.empty() || image.size() > static_cast<size_t>(INT32_MAX)) {
        error = "the sample " + Core::quotedName(name) + " holds no sample data";
        return false;
    }
    CMemoryDataStream stream;
    stream.open(image.data(), static_cast<int32_t>(image.size()));
    std::string failure;
    ISample* sample = instrument.getSampleStore()->createSampleFromStream(name, &stream, -1, -1, &failure);
    return placeOnPad(instrument, pad, sample, name, failure, error, outOfMemory);
}
