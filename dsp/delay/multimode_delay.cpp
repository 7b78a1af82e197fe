// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/delay/multimode_delay.h"

#include "dsp/core/float_buffer.h"
#include "dsp/delay/delay_buffer.h"
#include "framework/nubra/audio_buses.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace DSP::DELAY {

namespace {

// Left and right lengths of the pattern mode: multiples of the base length, the right one
// optionally one millisecond longer.
struct RatioPattern {
    const char* name;
    int left;
    int right;
    bool plusOneMs;
};

// The row order is the pattern index that setRatioMode takes. With a base length of 1000 at 44100
// Hz the first row gives 1000 and 3000 samples, and the "2-2+1ms" row gives 2000 and 2044.
constexpr RatioPattern kPatterns[CMultimodeDelay::kPatternCount] = {
    {"1-3", 1, 3, false},    {"2-3", 2, 3, false},    {"2-5", 2, 5, false},    {"3-4", 3, 4, false},
    {"3-5", 3, 5, false},    {"3-6", 3, 6, false},    {"4-5", 4, 5, false},    {"7-8", 7, 8, false},
    {"2-2+1ms", 2, 2, true}, {"3-3+1ms", 3, 3, true}, {"4-4+1ms", 4, 4, true}, {"5-5+1ms", 5, 5, true},
};

// Taken from the table so the labels keep its order; a row added to kPatterns needs an entry here
// too, or its name is null.
constexpr const char* kPatternNames[CMultimodeDelay::kPatternCount] = {
    kPatterns[0].name, kPatterns[1].name, kPatterns[2].name, kPatterns[3].name, kPatterns[4].name,  kPatterns[5].name,
    kPatterns[6].name, kPatterns[7].name, kPatterns[8].name, kPatterns[9].name, kPatterns[10].name, kPatterns[11].name,
};

constexpr float kDefaultRate = 44100.0f;
constexpr float kDefaultDelayMs = 100.0f;
constexpr float kDefaultFeedback = 0.3f;
constexpr float kMaxCut = 22000.0f;
constexpr float kDefaultLowCut = 1.0f;
constexpr int kDefaultBlockSize = 512;
constexpr float kDefaultVibratoRate = 6.0f;
constexpr float kDefaultVibratoDepth = 50.0f;
constexpr float kDefaultResonanceQ = 0.2f;
// Slack on top of four longest lines. It must not drop below kPingPongGap, since mode 6 needs 4L +
// 10 floats.
constexpr int kMemoryMargin = 100;
// The right line of mode 6 starts this many floats after the left line's 2L.
constexpr int kPingPongGap = 10;
// Denormal guards after each feedback filter.
constexpr double kGuardClipped = 1e-23;
constexpr double kGuardUnclipped = 1e-24;
// Modes 0 to 5 clip the fed-back signal to this; modes 6 and 7 only bound it against run-away.
constexpr float kClip = 2.0f;
constexpr float kRunawayBound = 100.0f;
// Compared with the values written into the lines, not with the outputs.
constexpr float kSilence = 1e-10f;
// The high band's resonance is weighted more than the low band's.
constexpr float kHighResonanceWeight = 2.455f;

// Scales the resonance gain down toward both ends of the spectrum: full weight from 100 to 18000
// Hz, 0.5 at 55 Hz, about 0.01 at 22000 Hz. Below 10 Hz the result is negative, so a cut-off of 1
// Hz gives -0.1.
float resonanceWeight(float f) {
    const float w1 = f < 100.0f ? (f - 10.0f) / 90.0f : 1.0f;
    const float w2 = f > 18000.0f ? 1.0f - (f - 18000.0f) / 4051.0f : 1.0f;
    return w1 * w2;
}

} // namespace

// Starts in ping-pong mode with 100 ms at 44100 Hz, a length of 4410 samples. The body relies on
// the initialisers: the memory is sized from m_sampleRate, and ensureMemory tests m_memory and
// m_lock, so both must already be null.
CMultimodeDelay::CMultimodeDelay()
    : m_sampleRate(kDefaultRate), m_blockSize(kDefaultBlockSize), m_memory(nullptr),
      m_plainDelay(new CDelayBuffer(kPlainDelayLength)),
      m_length(std::max(1, static_cast<int>(kDefaultDelayMs * kDefaultRate * 0.001f))),
      m_doubleLength(0), m_bandFilter{new CFeedbackBandFilter(), new CFeedbackBandFilter()}, m_position1(0),
      m_position2(0), m_delayTime(kDefaultDelayMs), m_feedback(kDefaultFeedback),
      m_highCut(std::min(kMaxCut, kDefaultRate / 2.0f)), m_lowCut(std::min(kDefaultLowCut, kDefaultRate / 2.0f)),
      m_mode(kPingPong), m_patternLeft(0), m_patternRight(0), m_resonanceAmount(0.0f), m_resonanceQ(kDefaultResonanceQ),
      m_tailActive(1), m_tailLength(0), m_silenceCounter(0), m_scratch(new float[kDefaultBlockSize + 2]),
      m_lock(nullptr) {
    ensureMemory(4 * maxLineLength() + kMemoryMargin);
    restartPositions();
    for (auto* band : m_bandFilter)
        band->setRatios(kMaxCut / (band->sampleRate / 2.0f), kDefaultLowCut / (band->sampleRate / 2.0f));
    for (auto& v : m_vibrato) {
        v.setParameter(DSP::FX::CVibrato::kRate, kDefaultVibratoRate);
        v.setParameter(DSP::FX::CVibrato::kDepth, kDefaultVibratoDepth);
    }
    for (auto& r : m_reducer)
        r.reset();
    for (auto& f : m_resonance)
        f.setSampleRate(static_cast<std::int32_t>(m_sampleRate));
    designResonance();
}

// The float memory is reference counted, so only this object's reference is dropped. The lock
// belongs to the owner and is left alone.
CMultimodeDelay::~CMultimodeDelay() {
    if (m_memory != nullptr)
        m_memory->release();
    delete m_bandFilter[0];
    delete m_bandFilter[1];
    delete m_plainDelay;
    delete[] m_scratch;
}

const char* const* CMultimodeDelay::getRatioModeNames() {
    return kPatternNames;
}

int CMultimodeDelay::getMemorySize() const {
    return m_memory != nullptr ? m_memory->getSize() : 0;
}

// The upper limit for m_length at the current rate, also used to size the memory. It is at least 1
// because the lengths serve as divisors when positions are wrapped.
int CMultimodeDelay::maxLineLength() const {
    return std::max(1, static_cast<int>(kMaxDelayMs * m_sampleRate * 0.001f));
}

// Raises the marks that tell clear how far the lines may have written: the front mark covers both
// lines of mode 6 and the left pattern line, the middle mark covers the right pattern line. A
// length of 4410 marks 17650 floats. It has to run after each change of a length, or clear would
// leave old echoes behind.
void CMultimodeDelay::noteUsedMemory() {
    m_usedFront = std::max({m_usedFront, 4 * m_length + kPingPongGap, m_patternLeft});
    m_usedMiddle = std::max(m_usedMiddle, m_patternRight);
}

// Run after each change of m_length. The second position starts one length after the first, half a
// turn of the 2L ring. The samples already in the lines are kept.
void CMultimodeDelay::restartPositions() {
    noteUsedMemory();
    m_position1 = 0;
    m_position2 = m_length;
    m_doubleLength = 2 * m_length;
    updateTailLength();
}

void CMultimodeDelay::updateTailLength() {
    // The tail lasts until every sample of the ring the mode reads has been rewritten silent,
    // plus the longest vibrato swing on the way out.
    int ring = m_length;
    if (m_mode == kCrossOver || m_mode == kPingPong)
        ring = 2 * m_length;
    else if (m_mode == kPingPongLR)
        ring = 3 * m_length;
    else if (m_mode == kPattern)
        ring = std::max({m_length, m_patternLeft, m_patternRight});
    // Mode 6 counts 3L because its right side passes through the plain delay before the 2L line.
    // In ping-pong mode with 4410 samples at 44100 Hz the tail is 8820 + 2205 = 11025 samples.
    m_tailLength = ring + static_cast<int>(0.05f * m_sampleRate);
}

// Grows the memory but never shrinks it, and does not carry the old samples over.
void CMultimodeDelay::ensureMemory(int floats) {
    if (m_memory != nullptr && m_memory->getSize() >= floats)
        return;
    // The new buffer is made before the lock is taken, so the audio thread never waits on an
    // allocation; only the pointer swap happens under the owner's lock.
    auto* fresh = new DSP::MEMORY::CFloatBuffer(floats);
    // On a failed allocation the old buffer stays in use. If it is too small for the current
    // lengths, the size tests in processChunk give silence instead of running past its end.
    if (fresh->getData() == nullptr) {
        fresh->release();
        return;
    }
    if (m_lock != nullptr)
        Core::enterCriticalSection(m_lock);
    DSP::MEMORY::CFloatBuffer* old = m_memory;
    m_memory = fresh;
    if (m_lock != nullptr)
        Core::leaveCriticalSection(m_lock);
    if (old != nullptr)
        old->release();
}

// Filters 0 and 1 are the left and right peaks at the high cut, 2 and 3 those at the low cut. Run
// it after each change of a cut-off, the amount or the Q, since the gains and coefficients are
// worked out only here. An amount of 1 with a high cut of 10000 Hz gives a gain of 2.455.
void CMultimodeDelay::designResonance() {
    const float high = kHighResonanceWeight * m_resonanceAmount * resonanceWeight(m_highCut);
    const float low = m_resonanceAmount * resonanceWeight(m_lowCut);
    m_resonance[0].design(CRbjBiquad::kPeaking, m_highCut, m_resonanceQ, high, 0);
    m_resonance[1].design(CRbjBiquad::kPeaking, m_highCut, m_resonanceQ, high, 0);
    m_resonance[2].design(CRbjBiquad::kPeaking, m_lowCut, m_resonanceQ, low, 0);
    m_resonance[3].design(CRbjBiquad::kPeaking, m_lowCut, m_resonanceQ, low, 0);
}

void CMultimodeDelay::setSampleRate(float rate) {
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(rate > 0.0f))
        return;
    m_sampleRate = rate;
    // Comes after the new rate is stored, because maxLineLength reads it, and before the length is
    // raised, so that the lines have room. The length then follows from the stored time: 100 ms
    // becomes 4800 samples at 48000 Hz.
    ensureMemory(4 * maxLineLength() + kMemoryMargin);
    m_length = std::max(1, static_cast<int>(m_delayTime * rate * 0.001f));
    restartPositions();
    for (auto& v : m_vibrato)
        v.setSampleRate(rate);
    for (auto& r : m_reducer)
        r.setSampleRate(rate);
    for (auto& f : m_resonance)
        f.setSampleRate(static_cast<std::int32_t>(rate));
    for (auto* band : m_bandFilter)
        band->setSampleRate(rate);
}

// Sets the largest chunk that process hands to processChunk. The scratch must hold at least that
// many floats, because the mono sum fills one per frame.
void CMultimodeDelay::setBlockSize(int n) {
    m_blockSize = std::max(1, n);
    float* fresh = new float[m_blockSize + 2];
    std::swap(fresh, m_scratch);
    delete[] fresh;
}

// Zeroes only the floats the lines may have used since the last clear, which is far less than the
// whole memory when delays are short. Positions are kept, as any starting point in a silent ring
// sounds the same.
void CMultimodeDelay::clear() {
    if (m_memory != nullptr && m_memory->getData() != nullptr) {
        float* data = m_memory->getData();
        const int size = m_memory->getSize();
        std::fill(data, data + std::min(size, m_usedFront), 0.0f);
        // Must be the same split that the pattern mode uses for its right line.
        const int half = size / 2;
        std::fill(data + half, data + std::min(size, half + m_usedMiddle), 0.0f);
        // The marks start again from the current lengths, not from zero, because the next block
        // can write anywhere within them.
        m_usedFront = m_usedMiddle = 0;
        noteUsedMemory();
    }
    m_plainDelay->clear();
    for (auto& v : m_vibrato)
        v.reset();
    for (auto& f : m_resonance)
        f.reset();
    for (auto* band : m_bandFilter)
        band->clearStates();
    for (auto& r : m_reducer)
        r.reset();
}

// Negative and NaN times become 0, and 0 still gives a line of one sample. The pattern lengths do
// not follow this time; they come from setRatioMode.
void CMultimodeDelay::setDelayTime(float ms) {
    m_delayTime = ms >= 0.0f ? std::min(ms, kMaxDelayMs) : 0.0f;
    m_length = std::min(maxLineLength(), std::max(1, static_cast<int>(m_delayTime * m_sampleRate * 0.001f)));
    restartPositions();
}

// Stored without limits: the loop is held in bounds by the clamps in feedbackValue, and process
// treats NaN as 0.
void CMultimodeDelay::setFeedback(float feedback) {
    m_feedback = feedback;
}

void CMultimodeDelay::setHighCut(float hz) {
    const float h = std::min(hz, kMaxCut);
    // The peaking filters get a cut-off held to half the sample rate, while the band filters get h
    // as a fraction of half their own rate. At 44100 Hz, 22000 Hz becomes about 0.998.
    m_highCut = h > m_sampleRate / 2.0f ? m_sampleRate / 2.0f : h;
    for (auto* band : m_bandFilter)
        band->setRatios(h / (band->sampleRate / 2.0f), band->lowRatio);
    designResonance();
}

void CMultimodeDelay::setLowCut(float hz) {
    const float h = std::min(hz, kMaxCut);
    m_lowCut = h > m_sampleRate / 2.0f ? m_sampleRate / 2.0f : h;
    for (auto* band : m_bandFilter)
        band->setRatios(band->highRatio, h / (band->sampleRate / 2.0f));
    designResonance();
}

// Any value is accepted, and one that matches no mode renders silence. The samples and positions
// are kept, so processChunk wraps each position to the ring of the new mode before using it.
void CMultimodeDelay::setMode(std::int32_t mode) {
    m_mode = mode;
    updateTailLength();
    for (auto* band : m_bandFilter)
        band->clearStates();
    for (auto& r : m_reducer)
        r.reset();
}

void CMultimodeDelay::setVibratoRate(float hz) {
    for (auto& v : m_vibrato)
        v.setParameter(DSP::FX::CVibrato::kRate, hz);
}

void CMultimodeDelay::setVibratoDepth(float depth) {
    for (auto& v : m_vibrato)
        v.setParameter(DSP::FX::CVibrato::kDepth, depth);
}

void CMultimodeDelay::setResonance(float amount) {
    m_resonanceAmount = amount;
    designResonance();
}

void CMultimodeDelay::setResonanceQ(float q) {
    m_resonanceQ = q;
    designResonance();
}

// The sign picks what is reduced: 0.25 gives rate 0.75 at full depth, -0.25 gives full rate at
// depth 0.75, and 0 leaves both at 1.
void CMultimodeDelay::setRateReduction(float x) {
    for (auto& r : m_reducer) {
        if (x > 0.0f) {
            r.setRate(1.0f - x);
            r.setDepth(1.0f);
        } else {
            r.setRate(1.0f);
            r.setDepth(1.0f + x);
        }
    }
}

void CMultimodeDelay::setRatioMode(std::int32_t pattern, std::int32_t baseLength) {
    if (pattern < 0) {
        // Zero lengths switch the pattern mode off: processChunk then outputs silence.
        m_patternLeft = m_patternRight = 0;
        return;
    }
    const RatioPattern& p = kPatterns[std::min(pattern, kPatternCount - 1)];
    // Whole samples, 44 at 44100 Hz. The products below are formed in 64 bits, since a multiple of
    // a large base length can exceed 32 bits before it is cut to half the memory.
    const long long oneMs = static_cast<int>(m_sampleRate * 0.001f);
    const long long unit = std::max(1, baseLength);
    // Each pattern line owns one half of the memory.
    const long long half = std::max(1, getMemorySize() / 2);
    m_patternLeft = static_cast<int>(std::min(half, p.left * unit));
    m_patternRight = static_cast<int>(std::min(half, p.right * unit + (p.plusOneMs ? oneMs : 0)));
    noteUsedMemory();
    updateTailLength();
}

// Gives the tail its full length again, counted from now.
void CMultimodeDelay::resumeTail() {
    m_tailActive = 1;
    m_silenceCounter = 0;
}

// Advances the silence count without rendering, stopping at INT32_MAX so it cannot wrap to a
// negative value and revive the tail. With a tail of 11025 and blocks of 512, the flag drops at
// the 22nd block (11264).
void CMultimodeDelay::countSilentBlock(int count) {
    if (count > 0)
        m_silenceCounter = m_silenceCounter > INT32_MAX - count ? INT32_MAX : m_silenceCounter + count;
    m_tailActive = m_silenceCounter < m_tailLength ? 1 : 0;
}

// Collects the processors of one side. Without its own path the right side borrows the left side's
// filters and reducer but keeps state slot 1, so the two histories stay apart. Each side has its
// own vibrato in both cases.
CMultimodeDelay::Channel CMultimodeDelay::channel(int side, bool ownRightPath) {
    if (side == 0)
        return {&m_vibrato[0], &m_resonance[0], &m_resonance[2], m_bandFilter[0], 0, &m_reducer[0]};
    if (ownRightPath)
        return {&m_vibrato[1], &m_resonance[1], &m_resonance[3], m_bandFilter[1], 1, &m_reducer[1]};
    return {&m_vibrato[1], &m_resonance[0], &m_resonance[2], m_bandFilter[0], 1, &m_reducer[0]};
}

// Turns the sum of echo and input into the value stored in the line: high peak, low peak, optional
// clip, then the band filter. The state slot in c selects whose filter history is used, so call it
// once per side and frame.
float CMultimodeDelay::feedbackValue(Channel& c, float x, double guard, bool clip) {
    if (m_resonanceAmount == 0.0f) {
        // Both peaking filters are flat without resonance.
        x = c.high->passSample(c.state, x, guard);
        x = c.low->passSample(c.state, x, guard);
    } else {
        x = c.high->filterSample(c.state, x, guard);
        x = c.low->filterSample(c.state, x, guard);
    }
    if (clip)
        x = std::clamp(x, -kClip, kClip);
    x = c.band->process(c.state, x);
    // Tested after the band filter because std::clamp lets NaN through. By then all three filters
    // may hold it, so each state is reset.
    if (std::isnan(x)) {
        // A NaN (from the input or an overflow) would stay in the loop for good: restart the path.
        c.high->state(c.state) = {};
        c.low->state(c.state) = {};
        c.band->s1[c.state] = c.band->s2[c.state] = 0.0f;
        return 0.0f;
    }
    return clip ? x : std::clamp(x, -kRunawayBound, kRunawayBound);
}

// The per-frame count of modes 6 and 7. The reset comes after the increment, so a loud frame
// leaves the count at exactly 0.
void CMultimodeDelay::countSilence(float a, float b) {
    if (m_silenceCounter < INT32_MAX)
        ++m_silenceCounter;
    if (a > kSilence || a < -kSilence || b > kSilence || b < -kSilence)
        m_silenceCounter = 0;
}

// Runs one side through its ring. Each slot is read and then overwritten in the same frame, so the
// delay equals len, which must be at least 1. Returns whether a written value was above the
// silence threshold.
bool CMultimodeDelay::runChannel(Channel c, float* line, int len, int& position, const float* in, float* out, int count,
                                 float fb) {
    // The position may come from a longer ring of another mode or length, so it is wrapped first.
    int pos = position % len;
    bool loud = false;
    for (int i = 0; i < count; ++i) {
        const float b = line[pos];
        // The input is read before the output is written, so in-place buses work.
        const float u = in != nullptr ? in[i] : 0.0f;
        out[i] = c.vibrato->processSampleMono(b);
        const float x = feedbackValue(c, b * fb + u, kGuardClipped, true);
        line[pos] = x;
        // Changes the stored sample, not the output, so the reduction is applied again on each
        // trip round the loop. The loudness test uses the value from before it.
        c.reducer->processSampleMono(&line[pos]);
        loud = loud || x > kSilence || x < -kSilence;
        if (++pos >= len)
            pos = 0;
    }
    position = pos;
    return loud;
}

// Renders at most m_blockSize frames. Each mode lays its lines out in the one memory block and
// first tests that they fit; a silent return leaves positions and the silence count as they were.
void CMultimodeDelay::processChunk(float* line, int memorySize, const float* inL, const float* inR, float* outL,
                                   float* outR, int count, float fb) {
    const int L = m_length;
    auto silence = [&] {
        std::fill(outL, outL + count, 0.0f);
        std::fill(outR, outR + count, 0.0f);
    };
    // Modes 0 to 5 count silence per block: a loud written value restarts the count.
    auto countBlock = [&](bool loud) {
        m_silenceCounter = loud ? 0 : (m_silenceCounter > INT32_MAX - count ? INT32_MAX : m_silenceCounter + count);
    };
    // A missing side counts as 0, so a signal on one side alone comes out at half level.
    auto monoSum = [&] {
        for (int i = 0; i < count; ++i)
            m_scratch[i] = ((inL != nullptr ? inL[i] : 0.0f) + (inR != nullptr ? inR[i] : 0.0f)) / 2.0f;
        return m_scratch;
    };

    switch (m_mode) {
    case kMono:
    case kMonoLeft:
    case kMonoRight: {
        if (memorySize < L)
            return silence();
        const float* in = m_mode == kMono ? monoSum() : (m_mode == kMonoLeft ? inL : inR);
        const bool loud = runChannel(channel(0, true), line, L, m_position1, in, outL, count, fb);
        std::copy(outL, outL + count, outR);
        countBlock(loud);
        break;
    }
    case kStereo: {
        if (memorySize < 2 * L)
            return silence();
        // Must be copied before the left run moves m_position1 on, so that both lines stay in
        // step.
        m_position2 = m_position1;
        const bool loudL = runChannel(channel(0, true), line, L, m_position1, inL, outL, count, fb);
        const bool loudR = runChannel(channel(1, true), line + L, L, m_position2, inR, outR, count, fb);
        countBlock(loudL || loudR);
        break;
    }
    case kCrossOver:
    case kPingPong: {
        if (memorySize < 2 * L)
            return silence();
        // Left and right read one ring half a turn apart, so echoes alternate between the sides.
        m_position1 %= 2 * L;
        // With L = 4410, a sample the left side writes to slot 0 is read by the right side 4410
        // frames later and written back, then reaches the left side after another 4410. In
        // ping-pong mode the right side adds no input of its own, so its echoes all start on the
        // left.
        m_position2 = (m_position1 + L) % (2 * L);
        const bool cross = m_mode == kCrossOver;
        const float* left = cross ? inL : monoSum();
        const bool loudL = runChannel(channel(0, true), line, 2 * L, m_position1, left, outL, count, fb);
        const bool loudR =
            runChannel(channel(1, true), line, 2 * L, m_position2, cross ? inR : nullptr, outR, count, fb);
        countBlock(loudL || loudR);
        break;
    }
    case kPingPongLR: {
        if (memorySize < 4 * L + kPingPongGap)
            return silence();
        float* leftLine = line;
        // Both lines are 2L long and turn together, so one position serves both.
        float* rightLine = line + 2 * L + kPingPongGap;
        float* plain = m_plainDelay->data();
        const int plainSize = m_plainDelay->size();
        // The plain ring holds plainSize samples, so the longest delay it gives is plainSize.
        const int plainDelay = std::min(L, plainSize - 1) + 1;
        int plainPos = m_plainDelay->position();
        Channel left = channel(0, false), right = channel(1, false);
        int pos = m_position1 % (2 * L);
        for (int i = 0; i < count; ++i) {
            // Read before the new input is stored: at the longest delay this index equals
            // plainPos, the slot about to be overwritten.
            int read = plainPos - plainDelay;
            if (read < 0)
                read += plainSize;
            const float p = plain[read];
            const float ul = inL != nullptr ? inL[i] : 0.0f;
            plain[plainPos] = inR != nullptr ? inR[i] : 0.0f;
            if (++plainPos >= plainSize)
                plainPos = 0;

            const float vl = leftLine[pos], vr = rightLine[pos];
            outL[i] = left.vibrato->processSampleMono(vl);
            // The plain echo goes out without vibrato. It is heard after plainDelay frames, and
            // the left input after 2L.
            outR[i] = p + right.vibrato->processSampleMono(vr);
            const float xl = feedbackValue(left, vl * fb + ul, kGuardUnclipped, false);
            // The right input reaches its line only through the plain delay and scaled by the
            // feedback, so with feedback 0 the right side gives one echo and no repeats.
            const float xr = feedbackValue(right, (vr + p) * fb, kGuardUnclipped, false);
            leftLine[pos] = xl;
            rightLine[pos] = xr;
            countSilence(xl, xr);
            // One reducer handles both sides here, matching the shared paths chosen above.
            m_reducer[0].processSampleStereo(&leftLine[pos], &rightLine[pos]);
            if (++pos >= 2 * L)
                pos = 0;
        }
        m_position1 = m_position2 = pos;
        // The ring object does not advance by itself, so the position is handed back for the next
        // block.
        m_plainDelay->setPosition(plainPos);
        break;
    }
    case kPattern: {
        const int half = memorySize / 2;
        const int ll = m_patternLeft, rl = m_patternRight;
        // Silent until both pattern lengths exist and fit their halves of the memory.
        if (ll < 1 || rl < 1 || ll > half || half + rl > memorySize)
            return silence();
        float* leftLine = line;
        float* rightLine = line + half;
        Channel left = channel(0, false), right = channel(1, false);
        // The lines differ in length and wrap separately: lengths of 1000 and 3000 meet again
        // every 3000 frames.
        int p1 = m_position1 % ll, p2 = m_position2 % rl;
        for (int i = 0; i < count; ++i) {
            const float bl = leftLine[p1], br = rightLine[p2];
            const float ul = inL != nullptr ? inL[i] : 0.0f;
            const float ur = inR != nullptr ? inR[i] : 0.0f;
            outL[i] = left.vibrato->processSampleMono(bl);
            outR[i] = right.vibrato->processSampleMono(br);
            const float xl = feedbackValue(left, bl * fb + ul, kGuardUnclipped, false);
            const float xr = feedbackValue(right, br * fb + ur, kGuardUnclipped, false);
            leftLine[p1] = xl;
            rightLine[p2] = xr;
            countSilence(xl, xr);
            m_reducer[0].processSampleStereo(&leftLine[p1], &rightLine[p2]);
            if (++p1 >= ll)
                p1 = 0;
            if (++p2 >= rl)
                p2 = 0;
        }
        m_position1 = p1;
        m_position2 = p2;
        break;
    }
    default:
        // An unknown mode renders silence rather than leaving stale output behind.
        silence();
        break;
    }
}

// Splits the block into chunks that fit the scratch; positions and the silence count carry over
// from chunk to chunk. Missing inputs are read as silence, but a missing output or missing memory
// returns with the outputs untouched.
void CMultimodeDelay::process(const AudioStereoBus& input, const AudioStereoBus& output, int count) {
    DSP::MEMORY::CFloatBuffer* memory = m_memory;
    if (memory == nullptr || memory->getData() == nullptr || output.left == nullptr || output.right == nullptr)
        return;
    // Holds the buffer for the whole call, so a swap in ensureMemory cannot free it between
    // chunks.
    memory->addRef();
    // A NaN feedback would poison every line; it counts as no feedback.
    const float fb = std::isnan(m_feedback) ? 0.0f : m_feedback;
    for (int done = 0; done < count;) {
        const int n = std::min(count - done, m_blockSize);
        processChunk(memory->getData(), memory->getSize(), input.left != nullptr ? input.left + done : nullptr,
                     input.right != nullptr ? input.right + done : nullptr, output.left + done, output.right + done, n,
                     fb);
        done += n;
    }
    // Updated once after the last chunk, so a loud value late in the block keeps the tail alive.
    m_tailActive = m_silenceCounter < m_tailLength ? 1 : 0;
    memory->release();
}

} // namespace DSP::DELAY
