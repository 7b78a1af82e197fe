// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/voice/play_cursor.h"

#include "dsp/core/float4.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Loop entry at raised speed: one more unit of rate per 50 ms of distance, counted at a fixed
// 44.1 frames per millisecond.
constexpr double kEntryFramesPerMs = 44.1;
constexpr double kEntrySpeedMs = 50.0;
// Reads never reach further than this beyond either end of the data (widest kernel, its padding
// taps and 1 frame),
// so every tap stays within the guard frames.
constexpr int kReadMargin = CPlayCursor::kGuardFrames - kMaxHalfWidth - kSincReadPastLastTap - 2;
// Reverse readings of a loop never reach below this position.
constexpr double kLowestLoopRead = -2.0;
// Beyond any musical use; keeps positions finite whatever rate a caller computes.
constexpr double kMaxRate = 1024.0;

// The linear kernel at fraction 0, four frames at a time: d[n] + (d[n + 1] - d[n]) * 0.
void readWholeFrames(const float* d, float* out, int count) {
    // Reads d[count] as well, one frame past the last one written, so the caller must make sure
    // that frame exists. The product with 0 is kept so that special values come out as in the
    // interpolating loop: an infinite neighbour gives NaN in both.
    int n = 0;
    const DSP::Float4 zero = DSP::splat4(0.0f);
    for (; n + 4 <= count; n += 4) {
        const DSP::Float4 a = DSP::load4(d + n);
        DSP::store4(out + n, a + (DSP::load4(d + n + 1) - a) * zero);
    }
    for (; n < count; ++n)
        out[n] = d[n] + (d[n + 1] - d[n]) * 0.0f;
}

// Factor for the rate of a slot that lies d frames outside the loop: 1 at the edge, 2 at 2205
// frames (50 ms), 3 at 4410.
double speed(double d) {
    return d / kEntryFramesPerMs / kEntrySpeedMs + 1.0;
}

// Truncation towards zero that saturates instead of overflowing.
int truncSat(double v) {
    // Written as a negated comparison so that NaN lands here too and becomes 0. Casting a double
    // outside the range of int is undefined, hence the limits on both sides.
    if (!(v > -2147483000.0))
        return v != v ? 0 : -2147483000;
    if (v > 2147483000.0)
        return 2147483000;
    return static_cast<int>(v);
}

// Maps 0 to 0 and 1 to 1; the curve bends what lies between. At x = 0.5, curve 1 gives 0.667,
// curve 0 gives 0.5 and curve -1 gives 0.333. For x in 0..1 neither divisor falls below 1.
float crossfadeShape(float x, float curve) {
    if (curve > 0.0f)
        return x * (1.0f + curve) / (1.0f + curve * x);
    const float y = 1.0f - x;
    return 1.0f - y * (1.0f - curve) / (1.0f - curve * y);
}

} // namespace

// The loop bounds clamped to the sample, worked out once per block. The members they come from may
// lie outside it.
struct CPlayCursor::Loop {
    int start, end, length;
};

// The slots begin as finished and the kernels as silent, so render gives zeros until restart is
// called.
CPlayCursor::CPlayCursor() : m_kernels(silentKernels()) {
    for (int s = 0; s < kSlots; ++s) {
        m_position[s] = 0.0;
        m_startOffset[s] = 0;
        m_direction[s] = 1.0f;
        m_inLoop[s] = false;
        m_loopCount[s] = 0;
        m_finished[s] = true;
        m_delayRemaining[s] = 0;
    }
}

// Half width and kernel set belong together and depend on both mode and data, so this must run
// after a change of either. The half width also decides where renderLoopOn starts to use the
// wrapping kernel.
void CPlayCursor::installKernels() {
    m_halfWidth = m_antiAliasMode == 1 ? 12 : m_antiAliasMode == 2 ? 16 : m_antiAliasMode == 3 ? 32 : 2;
    const bool sinc = m_antiAliasMode >= 1 && m_antiAliasMode <= 3;
    // Without data the kernels must not read, whatever the mode.
    m_kernels = !hasData() ? silentKernels() : sinc ? sincKernels() : linearKernels();
}

// The pointers are kept, not copied, so the data must outlive its use here and have kGuardFrames
// readable frames at either end. Slot positions, region end and loop points stay as they were.
void CPlayCursor::setSampleData(const float* left, const float* right, int32_t frameCount) {
    // With a lock, a renderer holding the same one cannot see the new pointers beside the old
    // frame count or kernels.
    if (m_lock)
        Core::enterCriticalSection(m_lock);
    m_left = left;
    m_right = right;
    m_frameCount = frameCount;
    installKernels();
    if (m_lock)
        Core::leaveCriticalSection(m_lock);
}

void CPlayCursor::setAntiAliasMode(int32_t mode) {
    m_antiAliasMode = mode;
    installKernels();
}

void CPlayCursor::clear() {
    for (int s = 0; s < kSlots; ++s) {
        m_startOffset[s] = 0;
        m_finished[s] = true;
        m_direction[s] = 1.0f;
    }
    m_regionEnd = 0;
}

// Makes every slot playable again from its start offset and reloads the start delay. The region
// end and the loop settings are not touched.
void CPlayCursor::restart() {
    for (int s = 0; s < kSlots; ++s) {
        m_position[s] = m_startOffset[s];
        m_direction[s] = 1.0f;
        m_loopCount[s] = 0;
        m_inLoop[s] = false;
        m_finished[s] = false;
        m_delayRemaining[s] = m_startDelay;
    }
}

// Does not move a playing slot, whose position follows at the next restart. The loop entry tests
// in stepForward and stepReverse use the new offset at once.
void CPlayCursor::setStartOffset(int slot, int32_t frame) {
    if (slot >= 0 && slot < kSlots)
        m_startOffset[slot] = frame;
}

void CPlayCursor::setLoopEnabled(bool on) {
    m_loopEnabled = on;
    // Each slot has to enter the loop anew through the step functions, which set its direction and
    // mark again.
    for (bool& in : m_inLoop)
        in = false;
}

// Has to follow a change of loop start or end. The cross-fade is cut to whole frames: a loop of
// 1000 frames at fraction 0.25 fades over 250.
void CPlayCursor::updateLoopLength() {
    m_loopLength = m_loopEnd - m_loopStart;
    m_crossfadeLength = static_cast<int32_t>(static_cast<float>(m_loopLength) * m_crossfadeFraction);
}

void CPlayCursor::setCrossfadeFraction(float fraction) {
    m_crossfadeFraction = fraction;
    m_crossfadeLength = static_cast<int32_t>(static_cast<float>(m_loopLength) * m_crossfadeFraction);
}

void CPlayCursor::setLoopMode(int32_t mode) {
    if (m_lock)
        Core::enterCriticalSection(m_lock);
    m_loopMode = mode;
    // Playing slots get a direction that suits the new mode, as the step functions set one only on
    // entering or turning.
    for (int s = 0; s < kSlots; ++s) {
        const double p = m_position[s];
        switch (mode) {
        case kForward:
        case kXFade:
            m_direction[s] = 1.0f;
            break;
        case kReverse:
            // A slot still before the loop keeps going forward, or it would never reach it.
            m_direction[s] = p > m_loopStart ? -1.0f : 1.0f;
            break;
        case kPingPong:
            // Between the loop points neither case applies and the slot keeps its direction; the
            // next turn sets it.
            if (p < m_loopStart)
                m_direction[s] = 1.0f;
            else if (p > m_loopEnd)
                m_direction[s] = -1.0f;
            break;
        default:
            break;
        }
    }
    if (m_lock)
        Core::leaveCriticalSection(m_lock);
}

bool CPlayCursor::loopActive() const {
    // A loop that does not lie forward within the sample cannot be walked: it plays as loop off.
    const int start = std::clamp(m_loopStart, 0, std::max(0, m_frameCount));
    // In a sample of 1000 frames a loop from 1200 to 1500 clamps to 1000..1000, which is empty and
    // so inactive. renderLoopOn clamps the same way and relies on this test for a length above 0.
    const int end = std::clamp(m_loopEnd, 0, std::max(0, m_frameCount));
    return m_loopEnabled && end > start;
}

bool CPlayCursor::isFinished(int slot) const {
    return slot >= 0 && slot < kSlots && m_finished[slot] && !loopActive();
}

// The result points into the caller's storage, which must live as long as the table is used. Null
// means the kernels get no table, as at rates up to 1 or without data.
const SincTable* CPlayCursor::prepareTable(SincTable& storage, double rate) const {
    // Once per block: the sinc kernels then only add the fraction's part per frame.
    if (!hasData() || m_antiAliasMode < 1 || m_antiAliasMode > 3 || rate <= 1.0)
        return nullptr;
    prepareSincTable(storage, rate, m_halfWidth);
    return &storage;
}

double CPlayCursor::safeReadPosition(double q) const {
    // Positions may run past the data, for instance when the region end lies beyond the last
    // frame; the kernel then reads guard frames instead of foreign memory.
    return std::clamp(q, static_cast<double>(-kReadMargin), static_cast<double>(m_frameCount - 1 + kReadMargin));
}

void CPlayCursor::render(int slot, float* outLeft, float* outRight, double rate, int count) {
    if (slot < 0 || slot >= kSlots || count <= 0)
        return;
    // std::clamp would let NaN through, so NaN is caught first and holds the position still.
    rate = rate == rate ? std::clamp(rate, -kMaxRate, kMaxRate) : 0.0;
    if (m_finished[slot]) {
        std::memset(outLeft, 0, sizeof(float) * count);
        std::memset(outRight, 0, sizeof(float) * count);
        m_position[slot] = -1.0;
        return;
    }
    int32_t& delay = m_delayRemaining[slot];
    // The delay counts output frames, whatever the rate. With 100 left and blocks of 64, the first
    // block is silent and leaves 36; the second has 36 silent frames and 28 played ones.
    if (delay >= count) {
        delay -= count;
        std::memset(outLeft, 0, sizeof(float) * count);
        std::memset(outRight, 0, sizeof(float) * count);
        return;
    }
    if (delay > 0) {
        std::memset(outLeft, 0, sizeof(float) * delay);
        std::memset(outRight, 0, sizeof(float) * delay);
        outLeft += delay;
        outRight += delay;
        count -= delay;
        delay = 0;
    }
    // Decided once per block, so a loop switched on or off in between takes effect with the next
    // block.
    if (loopActive())
        renderLoopOn(slot, outLeft, outRight, rate, count);
    else
        renderLoopOff(slot, outLeft, outRight, rate, count);
}

bool CPlayCursor::readsLinear(double rate) const {
    // The sinc kernels read as the linear ones up to rate 1.
    return hasData() && (m_antiAliasMode < 1 || m_antiAliasMode > 3 || rate <= 1.0);
}

bool CPlayCursor::wholeFramesFit(double p, double rate, int count) const {
    // One frame is held back at the end because each read also takes its right neighbour. With
    // 1000 frames and count 64, p may be 935 at most: frames 935 to 998 are played and 999 is the
    // last neighbour.
    return rate == 1.0 && !m_reverse && p == std::floor(p) && p >= 0.0 && p + count <= m_regionEnd &&
           p + count <= m_frameCount - 1.0;
}

// Only hints to the cache: no state changes, and a wrong guess costs time but never the sound.
// Loop wraps and reversed reading are not followed.
void CPlayCursor::prefetchNext(int slot, double rate, int count) const {
    if (!hasData() || slot < 0 || slot >= kSlots || count <= 0 || m_finished[slot] || !(rate == rate))
        return;
    // 16 floats are 64 bytes, the usual cache line, so each line is asked for once per channel.
    constexpr int kLineFrames = 16;
    // A slice at a high rate reads far more than the caches want asked for ahead.
    constexpr double kMostFrames = 1024.0;
    // At rate 1 and count 64 this asks for 66 frames. The cap also takes care of an infinite rate.
    const double span = std::min(std::fabs(rate) * count, kMostFrames) + 2.0;
    const double p = m_position[slot];
    // The sign of the rate and the slot's direction multiply, so two negatives move forward.
    const bool backwards = (rate < 0.0) != (m_direction[slot] < 0.0f);
    // Every hinted frame is one of the sample's.
    const double lowest = 0.0;
    const double highest = static_cast<double>(m_frameCount);
    const double from = std::clamp(backwards ? p - span : p, lowest, highest);
    const double to = std::clamp(backwards ? p : p + span, lowest, highest);
    for (int f = static_cast<int>(from); f < static_cast<int>(to); f += kLineFrames) {
        __builtin_prefetch(m_left + f);
        __builtin_prefetch(m_right + f);
    }
}

// Hands out pointers straight into the sample so that the caller can skip a copy, and moves the
// slot as render would. On null nothing has moved, *right is unset and the caller has to call
// render.
const float* CPlayCursor::takeWholeFrames(int slot, double rate, int count, const float** right) {
    // The path render takes to renderLinearLoopOff's whole frames, and nothing else.
    if (slot < 0 || slot >= kSlots || count <= 0 || m_finished[slot] || m_delayRemaining[slot] > 0 || loopActive())
        return nullptr;
    rate = rate == rate ? std::clamp(rate, -kMaxRate, kMaxRate) : 0.0;
    const double p = m_position[slot];
    if (!readsLinear(rate) || !wholeFramesFit(p, rate, count))
        return nullptr;
    // wholeFramesFit keeps p + count at or below the region end, so the slot cannot finish here
    // and needs no end test.
    m_position[slot] = p + count;
    const int first = static_cast<int>(p);
    *right = m_right + first;
    return m_left + first;
}

// Three ways to the same output, fastest first: whole frames, a run whose bounds are tested once,
// and a loop that tests every frame. A faster way is taken only when its condition covers all the
// remaining frames.
void CPlayCursor::renderLinearLoopOff(int slot, float* outLeft, float* outRight, double rate, int count) {
    double p = m_position[slot];
    const double regionEnd = m_regionEnd;
    const double frames = m_frameCount;
    const float* left = m_left;
    const float* right = m_right;
    int n = 0;
    if (wholeFramesFit(p, rate, count)) {
        // Whole frames at rate 1, all inside the region: every read lands on a frame, so the
        // interpolation weight is 0 and the loop runs without a position per frame.
        const int first = static_cast<int>(p);
        readWholeFrames(left + first, outLeft, count);
        readWholeFrames(right + first, outRight, count);
        n = count;
        p += count;
    }
    // The read limits of safeReadPosition, held in registers for the loop.
    const bool reverse = m_reverse;
    const double lowest = static_cast<double>(-kReadMargin);
    const double highest = static_cast<double>(m_frameCount - 1 + kReadMargin);
    // For p = 10, rate 0.5 and 64 frames the bound is 10 + 32 + 1 = 43. With p at least 0 the cast
    // to int rounds down, so the fraction stays in 0..1.
    if (!reverse && rate > 0.0 && p >= 0.0 && p + rate * (count - n) + 1.0 <= std::min(regionEnd, highest)) {
        // Forward, and every read of the run inside the region and the guard frames (the
        // positions only grow, and the serial sums stay far within the one frame of margin):
        // the same reads without the tests per frame.
        for (; n < count; ++n) {
            const int i = static_cast<int>(p);
            const float f = static_cast<float>(p - i);
            outLeft[n] = left[i] + (left[i + 1] - left[i]) * f;
            outRight[n] = right[i] + (right[i + 1] - right[i]) * f;
            p += rate;
        }
    }
    for (; n < count; ++n) {
        // Reverse mirrors only the reading: p still grows from the start, and p = 0 reads at the
        // frame count, one past the last frame.
        const double q = reverse ? frames - p : p;
        if (q >= 0.0 && q <= regionEnd) {
            const double x = std::clamp(q, lowest, highest);
            const int i = static_cast<int>(x);
            const float f = static_cast<float>(x - i);
            outLeft[n] = left[i] + (left[i + 1] - left[i]) * f;
            outRight[n] = right[i] + (right[i + 1] - right[i]) * f;
        } else {
            // A position outside the region is silent but goes on moving. With a negative rate it
            // falls below 0 without finishing the slot, since only passing the region end does
            // that.
            outLeft[n] = 0.0f;
            outRight[n] = 0.0f;
        }
        p += rate;
    }
    // Judged on p and not on the mirrored q, once after the block; frames past the end were
    // already written as zeros.
    if (p > regionEnd) {
        m_finished[slot] = true;
        p = -1.0;
    }
    m_position[slot] = p;
}

void CPlayCursor::renderLoopOff(int slot, float* outLeft, float* outRight, double rate, int count) {
    // False without data, so the loop below then runs with the silent kernels; the position still
    // advances and the slot reaches its end as usual.
    if (readsLinear(rate)) {
        renderLinearLoopOff(slot, outLeft, outRight, rate, count);
        return;
    }
    double p = m_position[slot];
    const double regionEnd = m_regionEnd;
    const double frames = m_frameCount;
    SincTable storage;
    const SincTable* table = prepareTable(storage, rate);
    for (int n = 0; n < count; ++n) {
        const double q = m_reverse ? frames - p : p;
        if (q >= 0.0 && q <= regionEnd) {
            m_kernels.plain(safeReadPosition(q), m_left, m_right, outLeft + n, outRight + n, rate, m_halfWidth, table);
        } else {
            outLeft[n] = 0.0f;
            outRight[n] = 0.0f;
        }
        p += rate;
    }
    if (p > regionEnd) {
        m_finished[slot] = true;
        p = -1.0;
    }
    m_position[slot] = p;
}

// Returns the position to read for this frame. It may also change r, which the caller uses for the
// kernel and for the move to the next frame.
double CPlayCursor::stepForward(int slot, double p, double& r, const Loop& loop) {
    // Limits an overshoot to one step either way, so a slot coming from far off lands next to the
    // loop point.
    auto clampToRate = [&r](double v) { return v <= -r ? -r : std::min(r, v); };
    const double s = loop.start, e = loop.end, regionEnd = m_regionEnd;
    if (m_inLoop[slot]) {
        if (p >= e) {
            const double u = p - e;
            // An ordinary wrap overshoots by less than one step. With a loop from 200 to 1000 and
            // r = 1.5, p = 1000.5 becomes 200.5, which keeps the fraction and so the pitch.
            if (u < r) {
                p = s + clampToRate(u);
                ++m_loopCount[slot];
            } else if (m_loopEntryMode == 0) {
                // Farther out, as after the loop end was moved, the slot runs back instead of
                // jumping: 2205 frames past the end at r = 1 gives r = -2. No pass is counted.
                r = -r * speed(u);
            } else {
                p = s + clampToRate(u);
            }
        }
    } else {
        bool enter;
        // A loop that ends before the start offset cannot be met on the way, so the slot first
        // plays to the region end and enters from there.
        if (e < m_startOffset[slot]) {
            enter = p >= regionEnd;
        } else {
            enter = p >= e;
            if (!enter && p > regionEnd && regionEnd <= s)
                p = s; // the region ends before the loop
        }
        if (enter) {
            p = s + clampToRate(p - e);
            m_inLoop[slot] = true;
            m_direction[slot] = 1.0f;
        }
    }
    // Lying between the loop points is enough to count as inside, so a slot that plays into the
    // loop needs no jump.
    if (p >= s && p <= e)
        m_inLoop[slot] = true;
    if (!m_inLoop[slot])
        return p;
    if (p < s) {
        // r keeps its sign, so a forward slot hurries on towards the loop start.
        if (m_loopEntryMode == 0)
            r = r * speed(s - p);
        else
            p = s + clampToRate(p - e);
    }
    return p;
}

// The slot plays forward up to its entry point, jumps to the loop end and only then runs
// backwards. Until that entry p is returned unchanged.
double CPlayCursor::stepReverse(int slot, double p, double& r, const Loop& loop, bool pingPong) {
    auto clampToRate = [&r](double v) { return v <= -r ? -r : std::min(r, v); };
    // The turn at the loop end is taken in single precision.
    auto turn = [&r](double e, double v) {
        const float rr = static_cast<float>(r), fv = static_cast<float>(v);
        return static_cast<double>(static_cast<float>(e) + (fv <= -rr ? -rr : std::min(rr, fv)));
    };
    const double s = loop.start, e = loop.end, regionEnd = m_regionEnd;
    if (!m_inLoop[slot]) {
        // The loop end serves as entry only if it lies before the region end and the loop does not
        // start before the start offset; otherwise the slot plays the whole region first.
        const double entry = (e < regionEnd && s >= m_startOffset[slot]) ? e : regionEnd;
        if (p >= entry) {
            p = turn(e, p - s);
            m_inLoop[slot] = true;
            m_direction[slot] = -1.0f;
        }
        return p;
    }
    if (!pingPong) {
        if (p <= s) {
            const double d = s - p;
            // The wrap of a backwards loop. With a loop from 200 to 1000 and r = 1.5, p = 199.5
            // becomes 999.5, and the pass is counted.
            if (d < r || m_loopEntryMode == 1) {
                p = turn(e, p - s);
                ++m_loopCount[slot];
            } else {
                // The direction is already -1, so a negative r moves the slot forward, back up to
                // the loop.
                r = -r * speed(d);
            }
        }
        if (p > e) {
            const double u = p - e;
            if (m_loopEntryMode == 0)
                r = r * speed(u);
            else
                p = s + clampToRate(u);
        }
        return p;
    }
    // A turn changes only the direction; a small overshoot stays in p and the next move leads back
    // inside. Turns do not raise m_loopCount, which microfadeGain reads.
    if (p <= s)
        m_direction[slot] = 1.0f;
    if (p >= e)
        m_direction[slot] = -1.0f;
    if (p < s) {
        if (m_loopEntryMode == 0)
            r = r * speed(s - p);
        else
            p = s + clampToRate(p - e);
    }
    if (p > e) {
        if (m_loopEntryMode == 0)
            r = r * speed(p - e);
        else
            p = (e - r >= p - s) ? e - r : std::min(e + r, p - s);
    }
    return p;
}

// Gain from the distance to the nearer loop edge, in whole frames: 0 at the edge, 1 from
// m_microfadeLength frames on. With fade 64 and length 1000, 32 frames before the end gives 0.5.
float CPlayCursor::microfadeGain(int slot, double p, const Loop& loop) {
    const int fade = m_microfadeLength;
    if (fade <= 0)
        return 1.0f;
    const double length = loop.length;
    int zone = fade;
    // In a short loop the start zone is cut to half the length so that it does not cover the end:
    // length 100 and fade 80 give 50.
    if (length / 2.0 < fade)
        zone = truncSat(length / 2.0);
    const float d = static_cast<float>(p - loop.start);
    int k;
    if (d < zone) {
        // The first way into the loop continues from what was played before it, so the start is
        // faded only after a counted wrap.
        if (!(m_inLoop[slot] && m_loopCount[slot] >= 1))
            return 1.0f;
        k = truncSat(d);
    } else {
        k = truncSat(length - d);
    }
    if (k >= fade)
        return 1.0f;
    // Past an edge the distance is negative; its size counts, so the gain rises again outside the
    // loop.
    if (k < 0)
        k = std::min(fade, -k);
    return static_cast<float>(k) / static_cast<float>(fade);
}

void CPlayCursor::renderLoopOn(int slot, float* outLeft, float* outRight, double rate, int count) {
    const int frames = std::max(0, m_frameCount);
    Loop loop;
    // Local copies, so later changes to the members do not reach the frames of this block.
    loop.start = std::clamp(m_loopStart, 0, frames);
    loop.end = std::clamp(m_loopEnd, 0, frames);
    loop.length = loop.end - loop.start;
    const double e = loop.end, length = loop.length;
    const double regionEnd = m_regionEnd;
    // An unknown mode plays as a forward loop.
    const int mode = (m_loopMode >= kForward && m_loopMode <= kXFade) ? m_loopMode : kForward;
    const int crossfade = m_crossfadeLength;
    double p = m_position[slot];
    SincTable storage;
    const SincTable* table = prepareTable(storage, rate);
    // A forward loop read linearly without fades: between its wraps a frame only reads and
    // moves on, so those frames run in a tight loop; every other frame takes the full step.
    const bool steadyForward = mode == kForward && readsLinear(rate) && !m_reverse && m_microfadeLength <= 0;
    const double s = loop.start;
    // From here the kernel's taps may reach beyond the loop end, so the wrapping kernel has to
    // take over. With end 1000 and half width 2, plain reads stop before 998.
    const double wrapAt = e - m_halfWidth;
    // The same cap the full step puts on the next position; staying below it means the cap would
    // have changed nothing in the tight loop.
    const double farthest = regionEnd + 2.0 * rate;
    const double lowest = static_cast<double>(-kReadMargin);
    const double highest = static_cast<double>(m_frameCount - 1 + kReadMargin);
    for (int n = 0; n < count; ++n) {
        if (steadyForward && m_inLoop[slot] && m_direction[slot] == 1.0f) {
            // Inside these bounds stepForward would return p and the rate unchanged, so skipping
            // it gives the same frames. Entries, wraps and catching up still go through it.
            while (n < count && p >= s && p < wrapAt && p + rate <= farthest) {
                const double x = std::clamp(p, lowest, highest);
                const int i = static_cast<int>(x);
                const float f = static_cast<float>(x - i);
                outLeft[n] = m_left[i] + (m_left[i + 1] - m_left[i]) * f;
                outRight[n] = m_right[i] + (m_right[i + 1] - m_right[i]) * f;
                p += rate;
                ++n;
            }
            // The tight loop may have filled the block; going on would write past the output.
            if (n >= count)
                break;
        }
        // Taken afresh for each frame, so a raised or reversed rate from the step functions lasts
        // one frame and does not build up.
        double r = rate;
        float* l = outLeft + n;
        float* rt = outRight + n;
        if (mode == kXFade) {
            p = stepForward(slot, p, r, loop);
            double q = m_reverse ? frames - p : p;
            q = std::max(q, kLowestLoopRead);
            int j = -1;
            float gainA = 1.0f, gainB = 0.0f;
            // A zero-length cross-fade means none (no division by zero).
            if (crossfade > 0 && q >= e - crossfade && q <= e) {
                // Runs from 1 where the fade begins to 0 at the loop end. With end 1000,
                // cross-fade 100 and q = 975 it is 0.25, so at curve 0 the gains are 0.25 and
                // 0.75.
                const float f = static_cast<float>((e - q) / crossfade);
                gainA = crossfadeShape(f, m_crossfadeCurve);
                gainB = crossfadeShape(1.0f - f, m_crossfadeCurve);
                // The second reading lies one loop length earlier, in the frames before the loop
                // start. It arrives at the start just as q arrives at the end, so the wrap goes on
                // with what is already heard.
                j = truncSat(q - length);
                // Frames before the sample cannot be faded in; -1 stands for no second reading.
                if (j < 0)
                    j = -1;
            }
            m_kernels.crossfade(safeReadPosition(q), m_left, m_right, l, rt, r, j, gainA, gainB, m_halfWidth, table);
        } else {
            if (mode == kForward)
                p = stepForward(slot, p, r, loop);
            else
                p = stepReverse(slot, p, r, loop, mode == kPingPong);
            const float g = microfadeGain(slot, p, loop);
            double q = m_reverse ? frames - p : p;
            q = std::max(q, kLowestLoopRead);
            if (p < e - m_halfWidth)
                m_kernels.plain(safeReadPosition(q), m_left, m_right, l, rt, r, m_halfWidth, table);
            else
                m_kernels.loopWrap(safeReadPosition(q), m_left, m_right, l, rt, r, loop.start, loop.end, loop.length,
                                   m_halfWidth, table);
            *l *= g;
            *rt *= g;
        }
        // Direction and r multiply, so -1 with a negative r moves forward. The cap keeps a slot
        // from running far beyond the region end.
        p = std::min(regionEnd + 2.0 * r, p + m_direction[slot] * r);
    }
    m_position[slot] = p;
}
