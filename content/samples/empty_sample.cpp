// SPDX-License-Identifier: GPL-3.0-or-later
#include "content/samples/empty_sample.h"

CEmptySample g_emptySample;

CEmptySample::CEmptySample() : ISample(nullptr) {
    setChannels(0);
    setSampleRate(1.0f);
    setFrameCount(0);
    setBits(0);
    setPath("no sample");
    setData(m_channels);
    setExpId(kDefaultExpId);
}

int32_t CEmptySample::release() {
    // Down to 1 at most; a release racing another one must not take the count below.
    int32_t count = useCount.load(std::memory_order_relaxed);
    while (count > 1 && !useCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
    }
    return 0;
}

bool CEmptySample::readFromStream(IDataStream*) {
    return true;
}
