// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/convolution/partitioned_convolver.h"

#include "framework/nubra/flush_denormals_scope.h"
#include "platform/ipp/ipp_convolve.h"
#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <bit>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

const float CPartitionedConvolver::kOutputGain = std::bit_cast<float>(0x3D4C509Bu);

namespace {

// How many of the n frames of x end it as zeros of either sign; four at a time from the end.
int32_t trailingZeros(const float* x, int32_t n) {
    int32_t last = n;
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    for (; last >= 4; last -= 4) {
        // Not-equal holds for a NaN too, which is no silence.
        const int sounding = _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(x + last - 4), zero));
        if (sounding != 0) {
            const int highest = 31 - __builtin_clz(static_cast<unsigned>(sounding));
            return n - (last - 4 + highest + 1);
        }
    }
#endif
    while (last > 0 && x[last - 1] == 0.0f) {
        --last;
    }
    return n - last;
}

int orderOf(int32_t size) {
    int order = 0;
    while ((1 << order) < size && order < 30) {
        ++order;
    }
    return (1 << order) == size ? order : 0;
}

} // namespace

CPartitionedConvolver::CPartitionedConvolver(int32_t fftSize, bool threadedFlag, ipp::FFTBackend backend)
    : P(std::max(fftSize / 2, 2)), backend(backend), threaded(threadedFlag) {
    Core::createCriticalSection(&lockA);
    Core::createCriticalSection(&lockB);
}

bool CPartitionedConvolver::prepareTransform() {
    // Planned with the first impulse: a convolver that never gets one (as those an impulse change
    // replaces at once) plans nothing.
    if (fft == nullptr) {
        fft = std::make_unique<ipp::CRealFFT>(orderOf(2 * P), backend);
        audioWork = std::make_unique<ipp::CFFTWorkBuffer>(*fft);
        workerWork = std::make_unique<ipp::CFFTWorkBuffer>(*fft);
    }
    return fft->ok() && audioWork->ok() && workerWork->ok();
}

CPartitionedConvolver::~CPartitionedConvolver() {
    if (worker != nullptr) {
        // The worker leaves its loop at the next wake; killThread asks it to stop and joins it.
        quit.store(true);
        wake.post();
        killThread(worker);
        worker = nullptr;
    }
    freePartitions();
    freeBuffers();
    Core::deleteCriticalSection(&lockA);
    Core::deleteCriticalSection(&lockB);
}

void CPartitionedConvolver::freePartitions() {
    if (partitions != nullptr) {
        for (int32_t i = 0; i < 2 * K; ++i) {
            ipp::free(partitions[i]);
        }
        delete[] partitions;
        partitions = nullptr;
    }
    partitionList.reset();
    audioSources.reset();
    workerSources.reset();
    audioFactors.reset();
    workerFactors.reset();
    audioOlder.reset();
    periodSources.reset();
    periodFactors.reset();
    periodPairs[0] = periodPairs[1] = 0;
    firstTaps.release();
    tapCount = 0;
    K = 0;
}

void CPartitionedConvolver::freeBuffers() {
    for (Nubra::CNChannelBuffer* b : {&inputBuffer, &resultBuffer, &inverseBuffer, &spectrumBuffer, &overlapBuffer,
                                      &accumulator, &workerSum, &nextSum}) {
        b->release();
    }
    for (int32_t c = 0; c < 2; ++c) {
        history[c].release();
        deferredSpectra[c].release();
    }
    deferredCount = 0;
}

bool CPartitionedConvolver::allocateBuffers() {
    const int32_t size = spectrumSize();
    bool ok = inputBuffer.allocate(3 * static_cast<uint64_t>(P), 2);
    for (Nubra::CNChannelBuffer* b :
         {&resultBuffer, &inverseBuffer, &spectrumBuffer, &overlapBuffer, &accumulator, &workerSum, &nextSum}) {
        ok = b->allocate(size, 2) && ok;
    }
    nextSumReady = false;
    for (int32_t c = 0; c < 2; ++c) {
        // One slot more than the sums read: the next block's spectrum is made in it.
        ok = history[c].allocate(K + 1, size) && ok;
        ok = deferredSpectra[c].allocate(K, size) && ok;
        silentFrames[c] = 3 * P;
    }
    deferredCount = 0;
    return ok;
}

void CPartitionedConvolver::zeroBuffers() {
    for (Nubra::CNChannelBuffer* b : {&inputBuffer, &resultBuffer, &inverseBuffer, &spectrumBuffer, &overlapBuffer,
                                      &accumulator, &workerSum, &nextSum}) {
        b->clear();
    }
    for (int32_t c = 0; c < 2; ++c) {
        history[c].clear();
        deferredSpectra[c].clear();
        silentFrames[c] = 3 * P;
        // A silent history has nothing to sum.
        periodPairs[c] = 0;
    }
    deferredCount = 0;
    workerResultReady = false;
    nextSumReady = false;
}

bool CPartitionedConvolver::setImpulse(int32_t frames, const float* const channels[2]) {
    Core::CScopedLock holdA(&lockA);
    Core::CScopedLock holdB(&lockB);
    workPending.store(false);
    workerResultReady = false;
    clearRequested.store(false);
    freePartitions();
    freeBuffers();
    bool ok =
        prepareTransform() && frames >= 0 && channels != nullptr && channels[0] != nullptr && channels[1] != nullptr;
    const int32_t count = ok ? static_cast<int32_t>((static_cast<int64_t>(frames) + P - 1) / P) : 0;
    const int32_t size = spectrumSize();
    if (ok && count > 0) {
        partitions = new (std::nothrow) float*[static_cast<size_t>(2 * count)]();
        partitionList.reset(new (std::nothrow) const float*[static_cast<size_t>(2 * count)]());
        for (auto* list : {&audioSources, &workerSources, &audioFactors, &workerFactors, &audioOlder}) {
            list->reset(new (std::nothrow) const float*[static_cast<size_t>(count)]());
        }
        for (auto* list : {&periodSources, &periodFactors}) {
            list->reset(new (std::nothrow) const float*[static_cast<size_t>(2 * count)]());
        }
        ok = partitions != nullptr && partitionList != nullptr && audioSources != nullptr && workerSources != nullptr &&
             audioFactors != nullptr && workerFactors != nullptr && periodSources != nullptr && periodFactors != nullptr &&
             audioOlder != nullptr;
    }
    if (ok && count > 0) {
        K = count;
        const float scale = kOutputGain / static_cast<float>(2 * P);
        // A partition and its zero padding, as the transform reads them.
        float* padded = ipp::malloc32f(2 * P);
        ok = padded != nullptr;
        for (int32_t k = 0; k < K && ok; ++k) {
            const int32_t start = k * P;
            const int32_t n = std::min(P, frames - start);
            for (int32_t c = 0; c < 2 && ok; ++c) {
                // Zeroed past the partition's frames: the padding of the transform.
                float* spectrum = ipp::malloc32fZeroed(size);
                partitions[2 * k + c] = spectrum;
                partitionList[static_cast<size_t>(c * K + k)] = spectrum;
                if (spectrum == nullptr) {
                    ok = false;
                    break;
                }
                ipp::zero(padded, 2 * P);
                ipp::mulConst(channels[c] + start, scale, padded, n);
                fft->forwardCCS(padded, spectrum, *audioWork);
            }
        }
        ipp::free(padded);
        tapCount = std::min(P, frames);
        ok = ok && firstTaps.allocate(static_cast<uint64_t>(tapCount), 2);
        for (int32_t c = 0; c < 2 && ok; ++c) {
            float* taps = firstTaps.channel(c);
            for (int32_t m = 0; m < tapCount; ++m) {
                taps[tapCount - 1 - m] = channels[c][m] * kOutputGain;
            }
        }
    }
    // An empty impulse leaves no history slots, which counts as a failed allocation.
    ok = allocateBuffers() && ok && K > 0;
    if (!ok) {
        freeBuffers();
    }
    ready = ok;
    if (ready && threaded) {
        startWorker();
    }
    return ready;
}

void CPartitionedConvolver::releaseImpulse() {
    Core::CScopedLock holdA(&lockA);
    Core::CScopedLock holdB(&lockB);
    workPending.store(false);
    workerResultReady = false;
    freePartitions();
    freeBuffers();
    ready = true;
}

void CPartitionedConvolver::clear() {
    clearRequested.store(true);
}

void CPartitionedConvolver::setThreaded(bool on) {
    Core::CScopedLock holdA(&lockA);
    Core::CScopedLock holdB(&lockB);
    // A job handed over before the switch must not be run later against the other mode's state.
    workPending.store(false);
    workerResultReady = false;
    // Deferred blocks join the history now, so neither mode goes on without them.
    handOverDeferred();
    // The unthreaded mode sums the current period anew from its start.
    for (int32_t c = 0; c < 2 && accumulator.channel(c) != nullptr; ++c) {
        ipp::zero(accumulator.channel(c), spectrumSize());
    }
    productProgress = 0;
    threaded = on;
    // The rest of the period goes the new mode's way, with the pairs of the history as it stands.
    sumAtPeriodEnd = threaded || offline.load(std::memory_order_relaxed);
    gatherPeriod();
    if (threaded && K > 0) {
        startWorker();
    }
}

void CPartitionedConvolver::startWorker() {
    // Started here, on the interface thread, so the audio thread never creates a thread.
    if (worker == nullptr) {
        worker = Core::startThread(&CPartitionedConvolver::convolverWorker, this, THREAD_PRIORITY_BELOW_NORMAL);
    }
}

void CPartitionedConvolver::waitForPendingWork() {
    while (workPending.load() && worker != nullptr) {
        Core::sleep(1);
    }
}

void CPartitionedConvolver::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                    int32_t n, bool direct) {
    run(inLeft, inRight, outLeft, outRight, n, direct ? Mode::direct : Mode::background);
}

void CPartitionedConvolver::processAdding(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                          int32_t n) {
    run(inLeft, inRight, outLeft, outRight, n, Mode::backgroundAdding);
}

void CPartitionedConvolver::run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n,
                                Mode mode) {
    int32_t done = 0;
    while (done < n) {
        const int32_t piece = std::min(P, n - done);
        processPiece(inLeft + done, inRight + done, outLeft + done, outRight + done, piece, mode);
        done += piece;
    }
}

void CPartitionedConvolver::processPiece(const float* inL, const float* inR, float* outL, float* outR, int32_t n,
                                         Mode mode) {
    const bool adding = mode == Mode::backgroundAdding;
    // An impulse change on the interface thread holds lock A; this block then stays silent
    // rather than waiting for it.
    if (!Core::tryEnterCriticalSection(&lockA)) {
        silence(outL, outR, n, adding);
        return;
    }
    if (clearRequested.load() && takeWorkerLock()) {
        workPending.store(false);
        zeroBuffers();
        clearRequested.store(false);
        Core::leaveCriticalSection(&lockB);
    }
    // Until a requested clear could be done, the old history must not be heard.
    if (!ready || clearRequested.load()) {
        silence(outL, outR, n, adding);
    } else if (K == 0 && adding) {
        ipp::addInPlace(inL, outL, n);
        ipp::addInPlace(inR, outR, n);
    } else if (K == 0) {
        ipp::move(inL, outL, n);
        ipp::move(inR, outR, n);
    } else {
        int32_t offset = 0;
        while (offset < n) {
            // A variant never sees a piece that crosses a period boundary.
            const int32_t length = std::min(n - offset, P - fillPosition);
            const float* in[2] = {inL + offset, inR + offset};
            float* out[2] = {outL + offset, outR + offset};
            if (mode == Mode::direct) {
                directPiece(in, out, length);
            } else {
                backgroundPiece(in, out, length, adding);
            }
            offset += length;
        }
    }
    Core::leaveCriticalSection(&lockA);
}

int32_t CPartitionedConvolver::gather(int32_t c, int32_t deferred, int32_t firstPartition, const float** sources,
                                      const float** factors) const {
    // Partition k meets the block k - firstPartition periods old: the deferred ones first, then
    // the history's. A silent block adds nothing but zeros to any sum.
    int32_t count = 0;
    const float* const* parts = partitionList.get() + static_cast<size_t>(c) * static_cast<size_t>(K);
    const int32_t blocks = std::max(K - firstPartition, 0);
    const int32_t fromDeferred = std::min(deferred, blocks);
    deferredSpectra[c].forEachSounding(0, fromDeferred, [&](int32_t age, const float* spectrum) {
        sources[count] = spectrum;
        factors[count] = parts[firstPartition + age];
        ++count;
    });
    history[c].forEachSounding(0, blocks - fromDeferred, [&](int32_t at, const float* spectrum) {
        sources[count] = spectrum;
        factors[count] = parts[firstPartition + fromDeferred + at];
        ++count;
    });
    return count;
}

int32_t CPartitionedConvolver::sumHistory(int32_t c, int32_t firstPartition, float* sum, int32_t first, int32_t last) {
    const int32_t count = gather(c, 0, firstPartition, audioSources.get(), audioFactors.get());
    ipp::sumProductsCCS(audioSources.get(), audioFactors.get(), count, sum, first, last);
    return count;
}

void CPartitionedConvolver::gatherPeriod() {
    for (int32_t c = 0; c < 2; ++c) {
        periodPairs[c] = gather(c, 0, 0, periodSources.get() + c * K, periodFactors.get() + c * K);
    }
}

void CPartitionedConvolver::transformBack(float* sum, float* out, int32_t sounding, ipp::CFFTWorkBuffer& work) {
    if (sounding > 0) {
        fft->inverseCCS(sum, out, work);
    } else {
        ipp::zero(out, 2 * P);
    }
}

void CPartitionedConvolver::noteSilence(const float* const in[2], int32_t n) {
    for (int32_t c = 0; c < 2; ++c) {
        const int32_t zeros = trailingZeros(in[c], n);
        silentFrames[c] = zeros == n ? std::min(silentFrames[c] + n, 3 * P) : zeros;
    }
}

void CPartitionedConvolver::pushBlock(int32_t c) {
    if (silentFrames[c] >= P) {
        history[c].pushSilence();
    } else {
        fft->forwardCCS(inputBuffer.channel(c) + P, history[c].pushSlot(), *audioWork);
    }
}

void CPartitionedConvolver::startDirectPeriod() {
    // The blocks before the current one meet every partition but the first: for k >= 1 the block
    // k periods ago, whose spectrum is k - 1 pushes old.
    for (int32_t c = 0; c < 2 && K > 1; ++c) {
        float* sum = accumulator.channel(c);
        const int32_t sounding = sumHistory(c, 1, sum, 0, binCount());
        float* result = resultBuffer.channel(c);
        transformBack(sum, result, sounding, *audioWork);
        float* overlap = overlapBuffer.channel(c);
        ipp::addInPlace(overlap, result, P);
        ipp::copy(result + P, overlap, P);
    }
}

void CPartitionedConvolver::directPiece(const float* const in[2], float* const out[2], int32_t n) {
    const int32_t f = fillPosition;
    if (f == 0) {
        startDirectPeriod();
    }
    // Inputs may alias outputs: the input is taken in before anything is written.
    const float* current[2] = {};
    for (int32_t c = 0; c < 2; ++c) {
        float* block = inputBuffer.channel(c) + P;
        ipp::copy(in[c], block + f, n);
        current[c] = block + f;
    }
    for (int32_t c = 0; c < 2; ++c) {
        // Without older blocks (one partition) the result stays silent.
        ipp::copy(resultBuffer.channel(c) + f, out[c], n);
    }
    noteSilence(current, n);
    // The share of the current block reads the tapCount - 1 frames before it too.
    const int32_t reach = n + tapCount - 1;
    if (silentFrames[0] < reach || silentFrames[1] < reach) {
        const float* taps[2] = {firstTaps.channel(0), firstTaps.channel(1)};
        ipp::addConvolveDirectChannels(current, taps, tapCount, out, n, 2);
    }
    fillPosition = f + n;
    if (fillPosition < P) {
        return;
    }
    fillPosition = 0;
    for (int32_t c = 0; c < 2; ++c) {
        float* input = inputBuffer.channel(c);
        if (K > 1) {
            pushBlock(c);
        }
        // The block just ended is the one the next block's first frames reach back into.
        ipp::copy(input + P, input, P);
    }
}

void CPartitionedConvolver::silence(float* outL, float* outR, int32_t n, bool adding) {
    if (adding) {
        // Adding silence as well as writing it: a negative zero comes out positive either way.
        ipp::addConstInPlace(0.0f, outL, n);
        ipp::addConstInPlace(0.0f, outR, n);
    } else {
        ipp::zero(outL, n);
        ipp::zero(outR, n);
    }
}

void CPartitionedConvolver::backgroundPiece(const float* const in[2], float* const out[2], int32_t n, bool adding) {
    const int32_t f = fillPosition;
    if (f == 0) {
        // Decided for a whole period: offline, an unthreaded convolver too makes the period's sum
        // at its end, beside the next one's (see sumThisAndNextPeriod); both ways give the same bits.
        sumAtPeriodEnd = threaded || offline.load(std::memory_order_relaxed);
    }
    noteSilence(in, n);
    for (int32_t c = 0; c < 2; ++c) {
        ipp::copy(in[c], inputBuffer.channel(c) + P + f, n);
        if (adding) {
            ipp::addInPlace(overlapBuffer.channel(c) + f, out[c], n);
        } else {
            ipp::copy(overlapBuffer.channel(c) + f, out[c], n);
        }
    }
    fillPosition = f + n;
    if (!sumAtPeriodEnd) {
        // The period's sum is made evenly over its calls, bin range by bin range; the ranges start
        // at the steps that keep the sum equal to one made in one go.
        const int32_t bins = binCount();
        const int32_t share = static_cast<int32_t>(static_cast<int64_t>(fillPosition) * bins / P);
        const int32_t e = fillPosition >= P ? bins : share / ipp::kProductBinStep * ipp::kProductBinStep;
        if (e > productProgress) {
            for (int32_t c = 0; c < 2; ++c) {
                ipp::sumProductsCCS(periodSources.get() + c * K, periodFactors.get() + c * K, periodPairs[c],
                                    accumulator.channel(c), productProgress, e);
            }
            productProgress = e;
        }
    }
    if (fillPosition == P) {
        endBackgroundPeriod();
    }
}

void CPartitionedConvolver::endBackgroundPeriod() {
    makePeriodResult();
    // The next period's output is summed now, while both halves are fresh from making them: its
    // calls then read one array instead of two.
    for (int32_t c = 0; c < 2; ++c) {
        ipp::addInPlace(resultBuffer.channel(c), overlapBuffer.channel(c), P);
    }
}

void CPartitionedConvolver::makePeriodResult() {
    fillPosition = 0;
    productProgress = 0;
    for (int32_t c = 0; c < 2; ++c) {
        ipp::copy(resultBuffer.channel(c) + P, overlapBuffer.channel(c), P);
        if (!sumAtPeriodEnd) {
            // The sum made over the period is silence when every block in it was.
            transformBack(accumulator.channel(c), resultBuffer.channel(c), periodPairs[c], *audioWork);
            pushBlock(c);
        } else {
            spectrumSilent[c] = silentFrames[c] >= P;
            // Made where the history's next push puts it, unless deferred blocks go there first;
            // the sums read that slot's ring neighbours only, as the ring keeps one more.
            float* spectrum = deferredCount == 0 ? history[c].nextSlot() : nullptr;
            blockSpectrum[c] = spectrum != nullptr ? spectrum : spectrumBuffer.channel(c);
            if (spectrumSilent[c]) {
                ipp::zero(blockSpectrum[c], spectrumSize());
            } else {
                fft->forwardCCS(inputBuffer.channel(c) + P, blockSpectrum[c], *audioWork);
            }
        }
    }
    if (!sumAtPeriodEnd) {
        // The history moved on without the next period's sum.
        nextSumReady = false;
        gatherPeriod();
        return;
    }
    if (!threaded) {
        completePeriod(false);
        // The next period may spread its sum again.
        gatherPeriod();
        return;
    }
    if (worker == nullptr) {
        // No thread could be started: every result is made here, in order.
        completePeriod(false);
        return;
    }
    if (offline.load(std::memory_order_relaxed)) {
        // A bounce waits for a job still running and then makes the result itself, so it never
        // depends on the worker's speed.
        Core::CScopedLock holdB(&lockB);
        completePeriod(false);
        return;
    }
    if (!Core::tryEnterCriticalSection(&lockB)) {
        makeUpLatePeriod();
        return;
    }
    completePeriod(true);
    Core::leaveCriticalSection(&lockB);
    // Only once the lock is free, so the woken worker does not find it still taken.
    wake.post();
}

bool CPartitionedConvolver::takeWorkerLock() {
    if (offline.load(std::memory_order_relaxed)) {
        Core::enterCriticalSection(&lockB);
        return true;
    }
    return Core::tryEnterCriticalSection(&lockB);
}

void CPartitionedConvolver::completePeriod(bool handToWorker) {
    // The worker's result is this period's only when it ran on the history as it stands: after
    // a deferral the worker summed a history that was missing blocks. The same holds for the sum
    // made at the last period end beside that period's.
    const bool workerResult = handToWorker && workerResultReady && deferredCount == 0;
    const bool madeBefore = !handToWorker && nextSumReady && deferredCount == 0;
    handOverDeferred();
    for (int32_t c = 0; c < 2 && workerResult; ++c) {
        ipp::copy(inverseBuffer.channel(c), resultBuffer.channel(c), spectrumSize());
    }
    nextSumReady = false;
    if (madeBefore) {
        for (int32_t c = 0; c < 2; ++c) {
            transformBack(nextSum.channel(c), resultBuffer.channel(c), nextSounding[c], *audioWork);
        }
    } else if (!handToWorker) {
        sumThisAndNextPeriod();
    } else if (!workerResult) {
        sumTail(0, accumulator, resultBuffer, *audioWork, audioSources.get(), audioFactors.get());
    }
    for (int32_t c = 0; c < 2; ++c) {
        history[c].push(blockSpectrum[c], spectrumSilent[c]);
    }
    workerResultReady = false;
    workPending.store(handToWorker);
}

void CPartitionedConvolver::sumThisAndNextPeriod() {
    for (int32_t c = 0; c < 2; ++c) {
        // Newest first: the block just ended, then the history. This period's sum takes the
        // history, the next one's the block just ended and the history but its oldest entry.
        const auto blockAt = [&](int32_t age) -> const float* {
            return age == 0 ? blockSpectrum[c] : history[c].get(age - 1);
        };
        const auto silentAt = [&](int32_t age) { return age == 0 ? spectrumSilent[c] : history[c].isSilent(age - 1); };
        const float** newer = audioSources.get();
        const float** older = audioOlder.get();
        const float** factors = audioFactors.get();
        int32_t pairs = 0;
        int32_t soundingNow = 0;
        int32_t soundingNext = 0;
        for (int32_t k = 0; k < K; ++k) {
            const bool newerSilent = silentAt(k);
            const bool olderSilent = silentAt(k + 1);
            if (newerSilent && olderSilent) {
                continue;
            }
            newer[pairs] = blockAt(k);
            older[pairs] = blockAt(k + 1);
            factors[pairs] = partitionList[static_cast<size_t>(c * K + k)];
            ++pairs;
            soundingNext += newerSilent ? 0 : 1;
            soundingNow += olderSilent ? 0 : 1;
        }
        if (pairs > 0) {
            ipp::sumProductPairsCCS(newer, older, factors, pairs, nextSum.channel(c), accumulator.channel(c), 0,
                                    binCount());
        }
        transformBack(accumulator.channel(c), resultBuffer.channel(c), soundingNow, *audioWork);
        nextSounding[c] = soundingNext;
    }
    nextSumReady = true;
}

void CPartitionedConvolver::makeUpLatePeriod() {
    nextSumReady = false;
    // The worker still reads the history, so it stays as it is: the deferred blocks stand in for
    // its newest entries.
    sumTail(deferredCount, accumulator, resultBuffer, *audioWork, audioSources.get(), audioFactors.get());
    // The block waits, after any deferred before it, to be handed over with the next one.
    for (int32_t c = 0; c < 2; ++c) {
        deferredSpectra[c].push(blockSpectrum[c], spectrumSilent[c]);
    }
    deferredCount = std::min(deferredCount + 1, K);
}

void CPartitionedConvolver::handOverDeferred() {
    // Oldest first, so that every block enters the history once and in its place.
    for (int32_t age = deferredCount - 1; age >= 0; --age) {
        for (int32_t c = 0; c < 2; ++c) {
            history[c].push(deferredSpectra[c].get(age), deferredSpectra[c].isSilent(age));
        }
    }
    deferredCount = 0;
}

std::uint32_t CPartitionedConvolver::convolverWorker(void* argument) {
    // The late partitions' tails are summed here, off the audio thread: flushed alike.
    CFlushDenormalsScope flush;
    static_cast<CPartitionedConvolver*>(argument)->runWorker();
    return 0;
}

void CPartitionedConvolver::runWorker() {
    while (!quit.load() && !Core::stopRequested()) {
        Core::sleep(0);
        wake.wait();
        if (quit.load() || Core::stopRequested()) {
            break;
        }
        if (workPending.load()) {
            Core::CScopedLock holdB(&lockB);
            if (workPending.load() && K > 0 && ready) {
                if (const int32_t delay = testJobDelayMs.load(std::memory_order_relaxed); delay > 0) {
                    Core::sleep(delay);
                }
                sumTail(0, workerSum, inverseBuffer, *workerWork, workerSources.get(), workerFactors.get());
                workerResultReady = true;
            }
            workPending.store(false);
        }
    }
}

void CPartitionedConvolver::sumTail(int32_t deferred, Nubra::CNChannelBuffer& sum, Nubra::CNChannelBuffer& out,
                                    ipp::CFFTWorkBuffer& work, const float** sources, const float** factors) {
    for (int32_t c = 0; c < 2; ++c) {
        const int32_t sounding = gather(c, deferred, 0, sources, factors);
        float* total = sum.channel(c);
        if (sounding > 0) {
            ipp::sumProductsCCS(sources, factors, sounding, total, 0, binCount());
        }
        transformBack(total, out.channel(c), sounding, work);
    }
}
