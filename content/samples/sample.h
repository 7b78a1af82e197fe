// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory sample: de-interleaved float channels (channel_buffers.h layout) with channel
// count, rate, length, bit depth, path and loop. Filled by its creator (a reader, a state load or
// setter calls) before it is handed on; shared by counted references. The count is atomic, so
// any thread, the audio thread included, takes and drops a reference without waiting.
#pragma once

#include "content/samples/reference.h"
#include "content/samples/sample_loop.h"
#include "framework/core/locks.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

class CSampleStore;
class IDataStream;

// The content identifier of every sample that does not come from a content pack.
inline constexpr int32_t kDefaultExpId = 127834;

class ISample : public CReference {
public:
    using PathDigest = std::array<uint8_t, 16>;

    explicit ISample(CSampleStore* store);
    ~ISample() override;

    // Any thread; never waits.
    void addRef() override;
    // Any thread; never waits, but the last release frees the sample, so the audio thread hands
    // its references back instead. Returns 1 when this call deleted the sample, else 0.
    int32_t release() override;

    virtual void setChannels(int32_t value) { channels = value; }
    virtual int32_t getChannels() const { return channels; }
    virtual void setSampleRate(float value) { sampleRate = value; }
    virtual float getSampleRate() const { return sampleRate; }
    virtual void setFrameCount(int32_t value) { frameCount = value; }
    virtual int32_t getFrameCount() const { return frameCount; }
    // Fills the sample from a byte stream; false when the data cannot be read.
    virtual bool readFromStream(IDataStream* stream) = 0;
    // The sample takes ownership of the array and its buffers (freed with freeChannelData).
    virtual void setData(float** value) { data = value; }
    virtual float** getData() const { return data; }
    virtual void setBits(int8_t value) { bits = value; }
    virtual int32_t getBits() const { return bits; }
    // Replaces the path and recomputes its digest.
    virtual void setPath(const std::string& value);
    virtual const std::string& getPath() const { return path; }
    virtual void setLoop(const SampleLoop& value) { loop = value; }
    virtual SampleLoop getLoop() const { return loop; }
    // Why the last read from a stream failed (a reader may also leave a note on a read that
    // succeeded); null before any.
    const char* getErrorText() const { return errorText; }

    const PathDigest& getPathDigest() const { return pathDigest; }
    int32_t getExpId() const { return expId; }
    void setExpId(int32_t value) { expId = value; }
    CSampleStore* getStore() const { return store; }
    int32_t getUseCount() const;

protected:
    // Frees the channel data held now (each distinct buffer once) and forgets it.
    void freeData();

    // The sample's own lock; the reference count does not use it.
    LockHandle lock = nullptr;
    CSampleStore* store = nullptr;
    int32_t channels = 0;
    float sampleRate = 0.0f;
    int32_t frameCount = 0;
    int8_t bits = 0;
    std::string path;
    float** data = nullptr;
    SampleLoop loop;
    PathDigest pathDigest{};
    int32_t expId = kDefaultExpId;
    const char* errorText = nullptr;
    std::atomic<int32_t> useCount{1};
};
