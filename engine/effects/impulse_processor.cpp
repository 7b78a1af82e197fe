// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/effects/impulse_processor.h"

#include "engine/effects/fx_equalizer_band.h"
#include "platform/ipp/ipp_vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kUnity = 1e-5f;
// A value this close to its target counts as settled. The test is made once per block, so a glide
// that crosses the tolerance inside a block still runs to that block's end.
constexpr float kGlideTolerance = 1e-4f;
// The share of the remaining distance covered in each frame. At 0.005 about 37% of the distance is
// left after 200 frames; at the slow 0.001 that takes about 1000 frames.
constexpr float kGainGlide = 0.005f;
constexpr float kSlowGlide = 0.001f;
constexpr float kPreDelayTolerance = 0.01f;
// Added in the recursions so that their values do not decay into subnormal floats, which many
// processors handle slowly. It is far too small to alter a value of audible size.
constexpr float kDenormal = 1e-19f;
constexpr double kBoostDenormal = 1e-23;
constexpr float kMidFrequency = 500.0f;
constexpr float kHighFrequency = 10000.0f;
constexpr float kMidWidth = 0.5f;
constexpr float kHighWidth = 0.6f;
// Below this a boost changes no frame by more than a few parts in ten million.
constexpr float kFlatBoostDb = 1e-5f;

// The gain stages of input, impulse and output: unity copies, a moving gain glides per frame.
void gainStage(float& g, float t, const float* x, float* y, int32_t n) {
    // Both the present gain and its target must be at unity. With only one of them there, the
    // glide or the plain multiplication still has to run.
    if (std::fabs(g - 1.0f) <= kUnity && std::fabs(t - 1.0f) <= kUnity) {
        if (x != y) {
            ipp::copy(x, y, n);
        }
        return;
    }
    if (std::fabs(t - g) > kGlideTolerance) {
        for (int32_t i = 0; i < n; ++i) {
            // The caller's gain moves along, so the next block resumes where this one ends. From 1
            // towards 0 the first frames get 0.995 and then 0.990025.
            g += (t - g) * kGainGlide;
            y[i] = x[i] * g;
        }
        return;
    }
    // The settled gain is the one the glide reached, not the target, so no step is heard where the
    // glide ends.
    ipp::mulConst(x, g, y, n);
}

} // namespace

CImpulseProcessor::CImpulseProcessor() {
    // In the body: the tail reads the threaded flag, which is declared after the convolvers.
    for (int32_t i = 0; i < kNumStages; ++i) {
        stages[i] = makeStage(i);
    }
    Core::createCriticalSection(&lock);
    for (CRbjBiquad* filter : {&midFilter, &highFilter}) {
        filter->setSampleRate(static_cast<int32_t>(sampleRate));
    }
    // Both bands start at 0 dB, which is flat. boosts() later changes only their type and gain, so
    // frequency and width stay as they are set here.
    midFilter.design(CRbjBiquad::kPeaking, kMidFrequency, eqQToBandwidth(kMidWidth), 0.0f, 1);
    highFilter.design(CRbjBiquad::kPeaking, kHighFrequency, eqQToBandwidth(kHighWidth), 0.0f, 1);
}

CImpulseProcessor::~CImpulseProcessor() {
    freeImpulse();
    // The convolvers go before the lock is deleted; left to the member destructors, they would
    // outlive it.
    for (auto& stage : stages) {
        stage.reset();
    }
    Core::deleteCriticalSection(&lock);
}

std::unique_ptr<CPartitionedConvolver> CImpulseProcessor::makeStage(int32_t stage) const {
    // Only the tail's products are long enough to be worth a worker thread.
    const bool onWorker = stage == kNumStages - 1 && threaded;
    return std::make_unique<CPartitionedConvolver>(kStages[stage].fftSize, onWorker);
}

void CImpulseProcessor::setThreaded(bool on) {
    // The flag is kept for the convolvers makeStage() builds later, while the tail already
    // installed is switched under the lock so that process() cannot be running it. A block that
    // arrives meanwhile comes out silent.
    threaded = on;
    Core::CScopedLock hold(&lock);
    stages[kNumStages - 1]->setThreaded(on);
}

// Takes no lock: it keeps the value as given for getParameterValue() and sets the target that the
// audio stages glide to or pick up per block. The pitch and the envelope values are different:
// they shape the impulse itself, so they are heard only after renderImpulse() has run again.
void CImpulseProcessor::setParameter(int32_t index, float value) {
    if (index < 0 || index >= kNumParameters) {
        return;
    }
    parameterValues[index].store(value, std::memory_order_relaxed);
    switch (index) {
    case kInputGain:
        inputGainTarget = value;
        break;
    case kOutputGain:
        outputGainTarget = value;
        break;
    case kDryWet:
        mixTarget = value;
        break;
    case kPreDelay:
        preDelayTime = value;
        break;
    case kStereoWidth:
        widthTarget = value;
        break;
    case kImpulsePitch:
        pitch = value;
        break;
    case kLowPass:
        // Squaring gives finer control at the low end, and the result serves directly as the
        // coefficient of a one-pole filter in filters(): 0.5 becomes 0.25, while 0 and 1 stay as
        // they are.
        lowPassTarget = value * value;
        break;
    case kHighPass:
        highPassTarget = value * value;
        break;
    case kEnvStartLevel:
        envelope.startLevel = value;
        break;
    case kEnvAttackTime:
        envelope.attackTime = value;
        break;
    case kEnvAttackCurve:
        envelope.attackCurve = value;
        break;
    case kEnvAttackLevel:
        envelope.attackLevel = value;
        break;
    case kEnvReleaseTime:
        envelope.releaseTime = value;
        break;
    case kEnvReleaseCurve:
        envelope.releaseCurve = value;
        break;
    case kEnvReleaseLevel:
        envelope.releaseLevel = value;
        break;
    case kImpulseGain:
        impulseGainTarget = value;
        break;
    case kMonoLevel:
        monoTarget = value;
        break;
    case kMidBoost:
        midBoost = value;
        // A boost above 0 dB is a peak around the mid frequency; 0 dB or a cut uses a low shelf.
        // boosts() applies the change of type on the audio side.
        midFilterType = value > 0.0f ? CRbjBiquad::kPeaking : CRbjBiquad::kLowShelf;
        break;
    case kHighBoost:
        highBoost = value;
        break;
    default:
        break;
    }
}

float CImpulseProcessor::getParameterValue(int32_t index) const {
    return index >= 0 && index < kNumParameters ? parameterValues[index].load(std::memory_order_relaxed) : 0.0f;
}

void CImpulseProcessor::setBlockSize(int32_t frames) {
    Core::CScopedLock hold(&lock);
    // The size stays zero unless all three allocations succeed, and process() answers a zero size
    // with silence instead of using missing buffers.
    bufferFrames = 0;
    const bool ok = inputBuffer.allocate(frames, 2) && preDelayBuffer.allocate(frames, 2) &&
                    wetBuffer.allocate(frames, 2);
    bufferFrames = ok ? frames : 0;
}

void CImpulseProcessor::resetState() {
    // Every glide jumps to its target, so the next block starts at the set values and does not
    // fade in from old ones.
    inputGain = inputGainTarget;
    outputGain = outputGainTarget;
    mix = mixTarget;
    width = widthTarget;
    mono = monoTarget;
    lowPass = lowPassTarget;
    highPass = highPassTarget;
    impulseGain = impulseGainTarget;
    // The delay is cut to whole frames, as preDelay() does for its target: 50 ms at 44.1 kHz gives
    // 2205 frames.
    preDelaySamples = std::fabs(static_cast<float>(static_cast<int32_t>(preDelayTime * sampleRate * 0.001f)));
    lowState[0] = lowState[1] = highState[0] = highState[1] = 0.0f;
}

void CImpulseProcessor::clearBuffers() {
    // Only a request: process() does the clearing under its lock, so the caller never touches
    // buffers in use. If that block returns early, the request stays pending.
    clearRequested.store(true);
}

void CImpulseProcessor::clearNow() {
    // The flag is lowered before the work, so a request made during the clearing brings another
    // one and is not lost. The one-pole states and the glides are not touched here; resetState()
    // sets those.
    clearRequested.store(false);
    inputBuffer.clear();
    preDelayBuffer.clear();
    wetBuffer.clear();
    delayLine.clear();
    midFilter.reset();
    highFilter.reset();
    for (auto& stage : stages) {
        stage->clear();
    }
}

int32_t CImpulseProcessor::getPreDelayFrames() const {
    return std::abs(static_cast<int32_t>(preDelayTime * sampleRate * 0.001f));
}

int32_t CImpulseProcessor::getStagePartitionCount(int32_t stage) const {
    return stage >= 0 && stage < kNumStages ? stages[stage]->partitionCount() : 0;
}

const float* const* CImpulseProcessor::getImpulse(int32_t* length) const {
    if (length != nullptr) {
        *length = impulseLength;
    }
    // This is the impulse as it was loaded, before pitch and envelope. The processor owns the
    // arrays, and the pointers end with the next replaceImpulse() or freeImpulse().
    return impulse;
}

void CImpulseProcessor::process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n) {
    if (error.load(std::memory_order_relaxed) || bufferFrames <= 0) {
        ipp::zero(outLeft, n);
        ipp::zero(outRight, n);
        return;
    }
    // The lock is tried, not waited for, so the audio thread is never held up by an allocation or
    // a swap; the price is a silent block.
    if (!Core::tryEnterCriticalSection(&lock)) {
        // An impulse is being swapped in on the interface thread.
        ipp::zero(outLeft, n);
        ipp::zero(outRight, n);
        return;
    }
    if (clearRequested.load()) {
        clearNow();
    }
    // Each block, so convolvers swapped in by an impulse change take it up too.
    const bool offlineNow = offline.load(std::memory_order_relaxed);
    for (auto& stage : stages) {
        stage->setOfflineRendering(offlineNow);
    }
    // Without an impulse in the first stage the input goes straight to the output, with no gain,
    // delay or filter applied.
    if (stages[0]->partitionCount() == 0) {
        ipp::move(inLeft, outLeft, n);
        ipp::move(inRight, outRight, n);
    } else {
        for (int32_t done = 0; done < n;) {
            // The work buffers hold bufferFrames frames, so a longer block is cut up: 1000 frames
            // with buffers of 512 run as 512 and 488.
            const int32_t count = std::min(bufferFrames, n - done);
            chain(inLeft + done, inRight + done, outLeft + done, outRight + done, count);
            done += count;
        }
    }
    Core::leaveCriticalSection(&lock);
}

void CImpulseProcessor::chain(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int32_t n) {
    const float inputTarget = inputGainTarget;
    // The left channel glides a copy and the right one the member, so both ramp from the same gain
    // and the member advances once per block. The impulse and output gains below do the same. The
    // target is read once for the same reason.
    float g = inputGain;
    gainStage(g, inputTarget, inLeft, inputBuffer.channel(0), n);
    gainStage(inputGain, inputTarget, inRight, inputBuffer.channel(1), n);
    preDelay(n);
    float* wet[2] = {wetBuffer.channel(0), wetBuffer.channel(1)};
    // The first stage overwrites the wet buffers and the later ones add to them, so it has to run
    // first.
    stages[0]->process(preDelayBuffer.channel(0), preDelayBuffer.channel(1), wet[0], wet[1], n, true);
    for (int32_t i = 1; i < kNumStages; ++i) {
        // A stage is inactive when the shaped impulse ends before the stage's first frame.
        if (!stageActive[i]) {
            continue;
        }
        stages[i]->processAdding(preDelayBuffer.channel(0), preDelayBuffer.channel(1), wet[0], wet[1], n);
    }
    filters(n);
    const float impulseTarget = impulseGainTarget;
    g = impulseGain;
    gainStage(g, impulseTarget, wet[0], wet[0], n);
    gainStage(impulseGain, impulseTarget, wet[1], wet[1], n);
    boosts(n);
    widthAndMono(n);
    // The dry part comes from inputBuffer, thus after the input gain but before the pre-delay. No
    // earlier step may write to that buffer.
    dryWet(n);
    const float outputTarget = outputGainTarget;
    g = outputGain;
    // The caller's output is first written here, when both input channels have long been read, so
    // a block can be processed in place.
    gainStage(g, outputTarget, wet[0], outLeft, n);
    gainStage(outputGain, outputTarget, wet[1], outRight, n);
}

void CImpulseProcessor::preDelay(int32_t n) {
    const float target = std::fabs(static_cast<float>(static_cast<int32_t>(preDelayTime * sampleRate * 0.001f)));
    const float* in[2] = {inputBuffer.channel(0), inputBuffer.channel(1)};
    float* out[2] = {preDelayBuffer.channel(0), preDelayBuffer.channel(1)};
    if (std::fabs(preDelaySamples - target) > kPreDelayTolerance) {
        for (int32_t i = 0; i < n; ++i) {
            // The delay is fractional while it glides and is passed on frame by frame. From 0
            // towards 2205 frames the first step is about 2.2 frames.
            const float next = preDelaySamples + (kDenormal + (target - preDelaySamples) * kSlowGlide);
            if (next == preDelaySamples) {
                // A step too small for the float to take: the glide holds here (a long delay stops
                // short of its target by up to a few tenths of a frame), so the rest of the block
                // runs at the one delay.
                delayLine.process(in[0] + i, in[1] + i, out[0] + i, out[1] + i, next, next, n - i);
                return;
            }
            preDelaySamples = next;
            delayLine.process(in[0] + i, in[1] + i, out[0] + i, out[1] + i, preDelaySamples, preDelaySamples, 1);
        }
        return;
    }
    // Once within the tolerance the whole-frame target is used, and the whole block goes through
    // in one call.
    delayLine.process(in[0], in[1], out[0], out[1], target, target, n);
}

void CImpulseProcessor::filters(int32_t n) {
    const float aTarget = lowPassTarget;
    const float bTarget = highPassTarget;
    const bool moving =
        std::fabs(lowPass - aTarget) > kGlideTolerance || std::fabs(highPass - bTarget) > kGlideTolerance;
    // Both channels glide alike from the same place, so one glide serves both, and their two
    // recursions run side by side.
    float a = moving ? lowPass : aTarget;
    float b = moving ? highPass : bTarget;
    float* left = wetBuffer.channel(0);
    float* right = wetBuffer.channel(1);
    float l1 = lowState[0], l2 = highState[0];
    float r1 = lowState[1], r2 = highState[1];
    const auto step = [&](int32_t i) {
        // Two one-pole low-passes in series: the first follows the input at rate a, the second
        // follows the first at rate b, and their difference is the output. With a = 1 and b = 0
        // the first equals the input and the second stands still, so from cleared states the
        // signal passes unchanged apart from the tiny constant.
        l1 = l1 + kDenormal + (left[i] - l1) * a;
        r1 = r1 + kDenormal + (right[i] - r1) * a;
        l2 = l2 + kDenormal + (l1 - l2) * b;
        r2 = r2 + kDenormal + (r1 - r2) * b;
        left[i] = l1 - l2;
        right[i] = r1 - r2;
    };
    if (moving) {
        for (int32_t i = 0; i < n; ++i) {
            // The same glide as in gainStage(), written from the other side. The coefficients move
            // before the frame is filtered, so the first frame already uses a new value.
            a = a + kDenormal - (a - aTarget) * kGainGlide;
            b = b + kDenormal - (b - bTarget) * kGainGlide;
            step(i);
        }
        lowPass = a;
        highPass = b;
    } else {
        for (int32_t i = 0; i < n; ++i) {
            step(i);
        }
    }
    lowState[0] = l1;
    highState[0] = l2;
    lowState[1] = r1;
    highState[1] = r2;
}

void CImpulseProcessor::boosts(int32_t n) {
    // Type and gains are read once per block, so both channels run with the same design even if
    // setParameter() is called meanwhile.
    const int32_t type = midFilterType;
    if (midFilter.type() != type) {
        midFilter.setType(type);
    }
    const float mid = midBoost;
    const float high = highBoost;
    // A redesign at the gain it has gives the coefficients it has.
    if (midFilter.gain() != mid) {
        midFilter.setGain(mid);
    }
    if (highFilter.gain() != high) {
        highFilter.setGain(high);
    }
    // A band at 0 dB is flat (peaking and shelf alike): it passes its input and keeps its states
    // as running it would, so a boost that starts later starts from the same place. A gain read
    // back from a normalised parameter at its 0 dB default lands a few millionths of a dB off.
    const bool midFlat = std::fabs(mid) <= kFlatBoostDb;
    const bool highFlat = std::fabs(high) <= kFlatBoostDb;
    if (midFlat && highFlat) {
        for (int32_t c = 0; c < 2; ++c) {
            passFlatBands(c, wetBuffer.channel(c), n);
        }
        return;
    }
    for (int32_t c = 0; c < 2; ++c) {
        float* x = wetBuffer.channel(c);
        for (int32_t i = 0; i < n; ++i) {
            // The bands run in series, mid then high, and each one is passed or filtered on its
            // own. Only when both are flat does the faster path above take the whole block.
            const float y = midFlat ? midFilter.passSample(c, x[i], kBoostDenormal)
                                    : midFilter.filterSample(c, x[i], kBoostDenormal);
            x[i] =
                highFlat ? highFilter.passSample(c, y, kBoostDenormal) : highFilter.filterSample(c, y, kBoostDenormal);
        }
    }
}

void CImpulseProcessor::passFlatBands(int32_t c, float* x, int32_t n) {
    if (n <= 0) {
        return;
    }
    // As passSample through both bands frame by frame, but with nothing carried from one frame to
    // the next; the states then take the last two frames each band saw.
    const auto pass = [](float v) { return static_cast<float>(static_cast<double>(v) + kBoostDenormal); };
    // The input's last two frames are saved now because the loops below overwrite x in place, and
    // the mid band's states need them.
    const float last = x[n - 1];
    const float beforeLast = n >= 2 ? x[n - 2] : 0.0f;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128d guard = _mm_set1_pd(kBoostDenormal);
    const auto passTwo = [&](__m128 v) {
        // The guard is added in double precision and rounded back to float, once per band, just as
        // the scalar pass does. A register holds only two doubles, so the four floats go through
        // as a low and a high pair and are joined again.
        const __m128 once = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(v), guard));
        return _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(once), guard));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128 v = _mm_loadu_ps(x + i);
        _mm_storeu_ps(x + i, _mm_movelh_ps(passTwo(v), passTwo(_mm_movehl_ps(v, v))));
    }
#endif
    // Takes the last one to three frames, or the whole block where SSE2 is absent, with the same
    // arithmetic.
    for (; i < n; ++i) {
        x[i] = pass(pass(x[i]));
    }
    CRbjBiquad::ChannelState& m = midFilter.state(c);
    CRbjBiquad::ChannelState& h = highFilter.state(c);
    if (n >= 2) {
        // The order is the last two inputs followed by the last two outputs, newest first. What
        // the mid band put out is what the high band took in, and x now holds the high band's
        // output.
        m = {last, beforeLast, pass(last), pass(beforeLast)};
        h = {pass(last), pass(beforeLast), x[n - 1], x[n - 2]};
    } else {
        // With a single frame the former newest values move to second place. The braces are
        // evaluated before the assignment, so m.x1 and m.y1 are still the old ones.
        m = {last, m.x1, pass(last), m.y1};
        h = {pass(last), h.x1, x[0], h.y1};
    }
}

void CImpulseProcessor::widthAndMono(int32_t n) {
    const float wTarget = widthTarget;
    const float mTarget = monoTarget;
    const bool moving = std::fabs(width - wTarget) > kGlideTolerance || std::fabs(mono - mTarget) > kGlideTolerance;
    // When settled, the targets themselves are used, so a width and a mono level set to exactly 1
    // meet the unity test below.
    float w = moving ? width : wTarget;
    float m = moving ? mono : mTarget;
    float* left = wetBuffer.channel(0);
    float* right = wetBuffer.channel(1);
    if (!moving) {
        // Settled at unity both ways, the formula gives every frame back as it was.
        if (w == 1.0f && m == 1.0f) {
            return;
        }
        for (int32_t i = 0; i < n; ++i) {
            // The average is the part common to both channels and the rest is the side. Width
            // scales the side and mono level scales the average: left 1, right 0 at width 2 and
            // mono level 1 gives 1.5 and -0.5, while width 0 leaves the same signal on both
            // channels.
            const float mid = (left[i] + right[i]) * 0.5f;
            left[i] = (left[i] - mid) * w + m * mid;
            right[i] = m * mid + (right[i] - mid) * w;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        w += kDenormal + (wTarget - w) * kSlowGlide;
        m += kDenormal + (mTarget - m) * kSlowGlide;
        const float mid = (left[i] + right[i]) * 0.5f;
        left[i] = (left[i] - mid) * w + m * mid;
        right[i] = m * mid + (right[i] - mid) * w;
    }
    width = w;
    mono = m;
}

void CImpulseProcessor::dryWet(int32_t n) {
    const float target = mixTarget;
    const bool moving = std::fabs(mix - target) > kGlideTolerance;
    const float p = moving ? mix : target;
    if (!moving) {
        // Each gain is full over half of the range: at 0.5 both are 1, at 0.25 the wet gain is 0.5
        // with the dry still at 1, and at 1 only the wet remains. The middle is therefore a sum of
        // both at full level, not a halved mix.
        const float wetGain = std::clamp(2.0f * p, 0.0f, 1.0f);
        const float dryGain = std::clamp(2.0f * (1.0f - p), 0.0f, 1.0f);
        for (int32_t c = 0; c < 2; ++c) {
            float* wet = wetBuffer.channel(c);
            const float* dry = inputBuffer.channel(c);
            int32_t i = 0;
#if defined(__SSE2__)
            // Two products and their sum, as one frame at a time (no fused multiply-add).
            const __m128 wg = _mm_set1_ps(wetGain);
            const __m128 dg = _mm_set1_ps(dryGain);
            for (; i + 4 <= n; i += 4) {
                _mm_storeu_ps(wet + i,
                              _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(wet + i), wg), _mm_mul_ps(_mm_loadu_ps(dry + i), dg)));
            }
#endif
            for (; i < n; ++i) {
                wet[i] = wet[i] * wetGain + dry[i] * dryGain;
            }
        }
        return;
    }
    for (int32_t c = 0; c < 2; ++c) {
        float* wet = wetBuffer.channel(c);
        const float* dry = inputBuffer.channel(c);
        // Each channel starts from the same position, so the two fade alike. The member is written
        // only after the second one, since writing it earlier would mix up the glide's start.
        float q = p;
        for (int32_t i = 0; i < n; ++i) {
            q += kDenormal + (target - q) * kGainGlide;
            const float wetGain = std::clamp(2.0f * q, 0.0f, 1.0f);
            const float dryGain = std::clamp(2.0f * (1.0f - q), 0.0f, 1.0f);
            wet[i] = wet[i] * wetGain + dry[i] * dryGain;
        }
        if (c == 1) {
            mix = q;
        }
    }
}

void CImpulseProcessor::renderImpulse() {
    // Cleared first, so that a render which succeeds ends the silence an earlier failure caused in
    // process().
    error = false;
    // The pitch arrives in octaves and is turned into a factor by two straight lines: 1 gives 2.0,
    // -1 gives 0.5 and 0 gives 1.0. Between these points it is not the exponential law: 0.5 gives
    // 1.5.
    envelope.pitchFactor = pitch > 0.0f ? 1.0f + pitch : 1.0f + 0.5f * pitch;
    const int32_t n = CImpulseRenderer::shapedLength(impulseLength, envelope.pitchFactor);
    // The new convolvers are made outside the lock and swapped in under it.
    std::unique_ptr<CPartitionedConvolver> fresh[kNumStages];
    bool freshActive[kNumStages] = {};
    for (int32_t i = 0; i < kNumStages; ++i) {
        fresh[i] = makeStage(i);
    }
    if (n > 0) {
        float* shaped[2] = {ipp::malloc32f(n), ipp::malloc32f(n)};
        if (shaped[0] == nullptr || shaped[1] == nullptr) {
            ipp::free(shaped[0]);
            ipp::free(shaped[1]);
            error = true;
            return;
        }
        CImpulseRenderer(impulse, impulseLength, envelope).render(shaped, n);
        bool ok = true;
        for (int32_t i = 0; i < kNumStages; ++i) {
            const int32_t first = kStages[i].firstFrame;
            // Each stage takes the impulse from its own first frame up to the next stage's, cut at
            // the impulse's end. If the starts were 0 and 256, an impulse of 300 frames would give
            // 256 frames to the first stage and 44 to the second.
            const int32_t end = i + 1 < kNumStages ? std::min(kStages[i + 1].firstFrame, n) : n;
            if (end <= first) {
                // The table has to be in rising order of first frames: nothing is left for the
                // later stages once one of them starts past the end.
                break;
            }
            const float* part[2] = {shaped[0] + first, shaped[1] + first};
            // The call stands before "&& ok" so that it is made for every remaining stage even
            // when an earlier one failed.
            ok = fresh[i]->setImpulse(end - first, part) && ok;
            freshActive[i] = true;
        }
        ipp::free(shaped[0]);
        ipp::free(shaped[1]);
        if (!ok) {
            // The installed impulse stays; the error shows once the editor refreshes.
            error = true;
            return;
        }
    }
    {
        Core::CScopedLock hold(&lock);
        for (int32_t i = 0; i < kNumStages; ++i) {
            // Convolvers and their active flags change together under the lock, so chain() never
            // sees a new stage with an old flag. After the loop, fresh holds the old ones.
            std::swap(stages[i], fresh[i]);
            stageActive[i] = freshActive[i];
        }
        // The bands still remember output of the old impulse, which must not ring on into the new
        // one.
        midFilter.reset();
        highFilter.reset();
    }
    // The old convolvers (and the tail's worker) go outside the lock.
}

void CImpulseProcessor::freeImpulse() {
    // The audio path works from the convolvers and does not read these arrays, so they are
    // released without the lock.
    ipp::free(impulse[0]);
    ipp::free(impulse[1]);
    impulse[0] = impulse[1] = nullptr;
    impulseLength = 0;
}

void CImpulseProcessor::replaceImpulse(float* left, float* right, int32_t frames) {
    // The processor takes over both arrays, which must come from the ipp allocator because they
    // are freed by ipp::free. They must not be the arrays already held, as those are gone after
    // this line.
    freeImpulse();
    impulse[0] = left;
    impulse[1] = right;
    impulseLength = frames;
    renderImpulse();
}

bool CImpulseProcessor::setImpulse(const float* const channels[2], int32_t frames) {
    if (frames < 0 || channels == nullptr) {
        return false;
    }
    // Two spare frames: the readers' rate conversion may write one frame past the length.
    float* copies[2] = {ipp::malloc32fZeroed(frames + 2), ipp::malloc32fZeroed(frames + 2)};
    if (copies[0] == nullptr || copies[1] == nullptr) {
        ipp::free(copies[0]);
        ipp::free(copies[1]);
        return false;
    }
    // Copying before the old impulse is freed lets a caller pass in what getImpulse() returned,
    // and a failed allocation above leaves the present impulse in place.
    ipp::copy(channels[0], copies[0], frames);
    ipp::copy(channels[1], copies[1], frames);
    replaceImpulse(copies[0], copies[1], frames);
    // True means that the copy was taken. A failure while rendering is reported through the error
    // flag instead.
    return true;
}
