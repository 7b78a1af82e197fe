// SPDX-License-Identifier: GPL-3.0-or-later
// Uniformly partitioned overlap-add convolution of a stereo signal with a stereo impulse. The
// impulse is cut into partitions of P frames (FFT size 2P) whose spectra are made once; input
// blocks of P frames are transformed and kept in a ring, and each period's output is the inverse
// transform of the sum of block spectra times partition spectra. The direct variant has no
// latency: at a period start the older blocks' share of the period is made from the ring, and the
// current block meets the first partition in the time domain, call by call. The background
// variant is exactly 2P frames late and spreads a period's products over the next period's calls
// or hands them to a worker thread; offline it makes them at the period end instead, with the next
// period's in the same pass over the partitions. A period end that finds the worker still busy makes that
// period's result on the audio thread instead, so a late worker costs time but never changes the
// output; offline rendering makes every result there and so never depends on the worker at all.
// Silence costs little: a block of silent input is not transformed, its spectrum is passed by in
// every sum, and a sum with nothing but silence is not transformed back, so the output is exactly
// zero once the input has been silent for the impulse's length.
// The audio thread and the worker share the transform's plans but each transforms in a work
// buffer of its own. Owned by the impulse processor (its stages).
#pragma once

#include "dsp/convolution/circ_fft_buffer.h"
#include "dsp/convolution/worker_wake.h"
#include "framework/core/locks.h"
#include "framework/core/threads.h"
#include "framework/nubra/channel_buffer.h"
#include "platform/ipp/ipp_fft.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CPartitionedConvolver {
public:
    // Every output frame is scaled by this (the bit pattern 0x3D4C509B), so a full-scale impulse
    // does not overload the wet path; the partitions carry it.
    static const float kOutputGain;

    // fftSize a power of two, at least 4. The backend is FFTW unless a test asks for radix-2.
    CPartitionedConvolver(int32_t fftSize, bool threaded, ipp::FFTBackend backend = ipp::FFTBackend::fftw);
    ~CPartitionedConvolver();
    CPartitionedConvolver(const CPartitionedConvolver&) = delete;
    CPartitionedConvolver& operator=(const CPartitionedConvolver&) = delete;

    // Interface thread. Replaces the partitions with those of frames frames of the two
    // channels and restarts the history from silence; returns the ready flag (false when an
    // allocation failed, an empty impulse included).
    bool setImpulse(int32_t frames, const float* const channels[2]);
    // Interface thread: forgets the partitions; the convolver then passes its input through.
    void releaseImpulse();
    // Any thread, without waiting: the history, the overlap and every work buffer are silenced
    // before the next piece is processed (with a busy worker, as soon as it has finished; offline
    // the piece waits for it).
    void clear();
    // Interface thread, before processing starts.
    void setThreaded(bool on);
    // Any thread: while on (the host renders offline), a threaded convolver makes each period's
    // result at the period end on the calling thread, waiting first for a job the worker may still
    // be on, so the output is the same however fast the worker runs.
    void setOfflineRendering(bool on) { offline.store(on, std::memory_order_relaxed); }
    bool isOfflineRendering() const { return offline.load(std::memory_order_relaxed); }

    // audio thread: n frames of both channels. Without partitions the input is copied; while not
    // ready, or while an impulse change holds the convolver, the output is silence.
    void process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n, bool direct);
    // audio thread: the background variant's n frames added to out, the same bits as adding what
    // process gives, without a buffer between.
    void processAdding(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n);

    // Tests and benchmarks: blocks until the worker has finished the job handed to it.
    void waitForPendingWork();

    bool isReady() const { return ready; }
    bool isThreaded() const { return threaded; }
    int32_t partitionCount() const { return K; }
    int32_t latency(bool direct) const { return direct ? 0 : 2 * P; }

private:
    friend struct CPartitionedConvolverTestAccess;

    static std::uint32_t convolverWorker(void* argument);
    void startWorker();
    void runWorker();
    // The next period's result: the sum of the newest K block spectra times the partitions, the
    // deferred ones (the first `deferred`) before those in the history, transformed back into out.
    // The worker runs it in its own buffers; the audio thread in its own, with or without lock B,
    // as it only reads the history.
    void sumTail(int32_t deferred, Nubra::CNChannelBuffer& sum, Nubra::CNChannelBuffer& out, ipp::CFFTWorkBuffer& work,
                 const float** sources, const float** factors);
    // The factors of channel c's sum from partition firstPartition on, the block spectra newest
    // first (the first `deferred` from the deferred ring) and their partitions, into sources and
    // factors; silent blocks are left out. Returns how many pairs there are.
    int32_t gather(int32_t c, int32_t deferred, int32_t firstPartition, const float** sources,
                   const float** factors) const;
    // audio thread: bins [first, last) of channel c's sum of the history, newest first, times the
    // partitions from firstPartition on, into sum. Returns the count of blocks that sound.
    int32_t sumHistory(int32_t c, int32_t firstPartition, float* sum, int32_t first, int32_t last);
    // out := the inverse transform of sum, or silence without a sounding block in it.
    void transformBack(float* sum, float* out, int32_t sounding, ipp::CFFTWorkBuffer& work);
    // audio thread: the pairs of the next period's sum, from the history as it stands.
    void gatherPeriod();
    // audio thread: counts the silent frames that end each channel's input, n more of in.
    void noteSilence(const float* const in[2], int32_t n);
    // audio thread, at a period end: pushes the spectrum of channel c's block just ended into the
    // history, or silence.
    void pushBlock(int32_t c);
    // audio thread, holding lock B or without a worker: takes up the deferred blocks, takes the
    // worker's result when it is this period's or makes it, pushes the block just ended and, with
    // handToWorker, leaves the next job to the worker.
    void completePeriod(bool handToWorker);
    // audio thread, at a period end without the worker: this period's result from the history, and
    // beside it the next period's sum from the block just ended and the history, in one pass over
    // the partitions, so that every other period end reads them not at all.
    void sumThisAndNextPeriod();
    // audio thread, while the worker holds lock B: this period's result from what the audio
    // thread has, and the block just ended waits in the deferred ring.
    void makeUpLatePeriod();
    // audio thread: tries lock B; offline it waits for it instead.
    bool takeWorkerLock();
    void handOverDeferred();
    enum class Mode { direct, background, backgroundAdding };
    void run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n, Mode mode);
    void processPiece(const float* inL, const float* inR, float* outL, float* outR, int32_t n, Mode mode);
    // n frames of silence into both outputs, or added to them.
    static void silence(float* outL, float* outR, int32_t n, bool adding);
    void directPiece(const float* const in[2], float* const out[2], int32_t n);
    // The direct variant's share of the older blocks in the period starting now.
    void startDirectPeriod();
    void backgroundPiece(const float* const in[2], float* const out[2], int32_t n, bool adding);
    // audio thread: the next period's result (see makePeriodResult), and its output, the overlap
    // of the last result plus the first half of this one, into overlapBuffer.
    void endBackgroundPeriod();
    // audio thread: the overlap kept from the last result and the next period's result, made here
    // or taken from the worker.
    void makePeriodResult();
    void freePartitions();
    void freeBuffers();
    bool allocateBuffers();
    void zeroBuffers();
    int32_t spectrumSize() const { return 2 * P + 2; }
    int32_t binCount() const { return P + 1; }

    // Interface thread, under both locks: makes the transform and its work buffers when
    // there are none yet; false when they cannot be made.
    bool prepareTransform();

    int32_t P;
    ipp::FFTBackend backend;
    int32_t K = 0;
    // K x 2 CCS spectra of spectrumSize() floats, channel-major per partition, scaled by the
    // output gain over 2P (the inverse transform's gain).
    float** partitions = nullptr;
    // Per channel the K partition spectra in order (channel c from c K on): the second factors of
    // every sum. The first factors are gathered per sum, the audio thread's and the worker's apart.
    std::unique_ptr<const float*[]> partitionList;
    std::unique_ptr<const float*[]> audioSources;
    std::unique_ptr<const float*[]> workerSources;
    std::unique_ptr<const float*[]> audioFactors;
    std::unique_ptr<const float*[]> workerFactors;
    // The older first factors of the audio thread's paired sums.
    std::unique_ptr<const float*[]> audioOlder;
    // Background, unthreaded: per channel the pairs of this period's sum (channel c's from c K on)
    // and their count, gathered once at the period start, as the history stays as it is until its
    // end.
    std::unique_ptr<const float*[]> periodSources;
    std::unique_ptr<const float*[]> periodFactors;
    int32_t periodPairs[2] = {};
    // The direct variant's first partition in the time domain, reversed and scaled by the output
    // gain, tapCount frames of it.
    Nubra::CNChannelBuffer firstTaps;
    int32_t tapCount = 0;
    // Made by the first setImpulse, before the worker starts and before any partition exists.
    std::unique_ptr<ipp::CRealFFT> fft;
    // The audio thread's transforms run in audioWork (and so do setImpulse's, which hold the
    // audio thread out), the worker's in workerWork.
    std::unique_ptr<ipp::CFFTWorkBuffer> audioWork;
    std::unique_ptr<ipp::CFFTWorkBuffer> workerWork;
    int32_t fillPosition = 0;
    // Per channel, how many frames of input up to now have been zero, up to 3P: enough to know
    // whether the block just ended, or everything the current block's direct share reads, is silent.
    int32_t silentFrames[2] = {};
    // 3P frames per channel: the last block, the current one so far and P zeros, so the current
    // block and its zero padding are transformed as they lie, and the direct convolution of its
    // first frames reaches back into the last one.
    Nubra::CNChannelBuffer inputBuffer;
    // The period's output before the current block's direct share (background: from P on, the
    // next period's overlap).
    Nubra::CNChannelBuffer resultBuffer;
    Nubra::CNChannelBuffer inverseBuffer;
    Nubra::CNChannelBuffer spectrumBuffer;
    // Background, at a period end: the spectrum of the channel's block just ended, in the
    // history's next slot or else in spectrumBuffer, and whether it is silence.
    float* blockSpectrum[2] = {};
    bool spectrumSilent[2] = {};
    // Direct: the overlap of the last result. Background: the period's output, the last result's
    // second half plus this one's first half.
    Nubra::CNChannelBuffer overlapBuffer;
    // The audio thread's sums (direct, unthreaded and made-up periods) and the worker's.
    Nubra::CNChannelBuffer accumulator;
    Nubra::CNChannelBuffer workerSum;
    // Without the worker: the next period's sum, made with this one's, and per channel how many of
    // its blocks sound; it is the next period's while nextSumReady holds.
    Nubra::CNChannelBuffer nextSum;
    int32_t nextSounding[2] = {};
    bool nextSumReady = false;
    CCircFFTBuffer history[2];
    // The block spectra the audio thread could not hand over because the worker was busy, newest
    // first; deferredCount of them (at most K: older ones would leave the history at once).
    CCircFFTBuffer deferredSpectra[2];
    int32_t deferredCount = 0;
    // Background, unthreaded: bins of this period's sum made so far.
    int32_t productProgress = 0;
    // Background: this period's sum is made at its end (threaded, or offline), not over its calls.
    bool sumAtPeriodEnd = false;
    LockHandle lockA = nullptr;
    LockHandle lockB = nullptr;
    std::atomic<bool> workPending{false};
    // Under lock B: inverseBuffer holds the worker's result for the history as it stands.
    bool workerResultReady = false;
    std::atomic<bool> offline{false};
    std::atomic<bool> clearRequested{false};
    std::atomic<bool> quit{false};
    // Tests make the worker slow with it: it sleeps this long on every job, holding its lock.
    std::atomic<int32_t> testJobDelayMs{0};
    Core::ThreadHandle worker = nullptr;
    CWorkerWake wake;
    bool threaded;
    bool ready = true;
};
