// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/sample.h"

#include "content/samples/channel_buffers.h"
#include "content/samples/path_digest.h"

ISample::ISample(CSampleStore* owner) : store(owner) {
    Core::createCriticalSection(&lock);
}

ISample::~ISample() {
    Core::deleteCriticalSection(&lock);
}

void ISample::addRef() {
    useCount.fetch_add(1, std::memory_order_relaxed);
}

int32_t ISample::release() {
    // The count this decrement left decides: reading it again would let two threads that
    // release together both see 0. Acquire-release, so the deleting thread sees every other
    // owner's last use of the sample.
    if (useCount.fetch_sub(1, std::memory_order_acq_rel) > 1) {
        return 0;
    }
    delete this;
    return 1;
}

int32_t ISample::getUseCount() const {
    return useCount.load(std::memory_order_relaxed);
}

void ISample::setPath(const std::string& value) {
    path = value;
    pathDigest = computePathDigest(path);
}

void ISample::freeData() {
    freeChannelData(data);
    data = nullptr;
}
