// SPDX-License-Identifier: GPL-3.0-or-later
// A plain, slow reading of one slot of a layer, written from the cursor's rules without any of
// its shortcuts: every sinc weight from the trigonometric functions, every index folded by hand.
// The play cursor must agree with it frame by frame.
#pragma once

#include "tests/support/signal/test_signals.h"

#include <algorithm>
#include <cmath>

// Moves a fractional position p through a pair of sample arrays and writes one interpolated frame
// per step. The caller fills in the settings, calls restart, then calls render for successive
// blocks; position, direction and loop state carry over between them. In a loop, each frame first
// lets forwardStep or reverseStep correct p and perhaps the step, then reads at the corrected
// position, and only then advances p. The order matters, because gain and the choice of read
// depend on the corrected p.
struct ReferenceReader {
    // Settings.
    const float* left = nullptr;
    // Neither array is owned. Reads reach outside 0 to frames: a linear read takes the next sample
    // too, a sinc read takes halfWidth samples on both sides, and a looped position may go down to
    // -2. Both arrays need readable samples around them for that.
    const float* right = nullptr;
    int frames = 0;
    int regionEnd = 0;
    bool loop = false;
    int loopStart = 0, loopEnd = 0;
    // 0 loops forwards with the microfade, 2 runs back and forth, 3 loops forwards with a
    // crossfade, and other values loop backwards.
    int mode = 0;
    float xfadeFraction = 0.0f, xfadeCurve = 0.0f;
    int microfade = 0;
    bool reverse = false;
    // Decides what happens when p is well outside the loop: 0 leaves p in place and rescales the
    // step so that it travels back, while 1 jumps.
    int entryMode = 1;
    int halfWidth = 2;
    bool sinc = false;
    int startOffset = 0;

    // Slot state.
    double p = 0.0;
    float dir = 1.0f;
    bool inLoop = false;
    // Counts ordinary wraps for gain(), which fades in only after the first. Back-and-forth steps
    // don't count any.
    int loops = 0;
    bool finished = false;

    void restart() {
        p = startOffset;
        dir = 1.0f;
        inLoop = false;
        loops = 0;
        finished = false;
    }

    // The step's factor for a position d samples outside the loop, growing with distance: 0 gives
    // 1, 2205 gives 2 and 4410 gives 3.
    static double speed(double d) { return d / 44.1 / 50.0 + 1.0; }

    // One channel, taps given by a function of the tap index.
    template <class Tap> double sincRead(double x, double rate, Tap tap, int shift = 0) const {
        int i = static_cast<int>(x);
        float f = static_cast<float>(x - i);
        // The narrowing to float can round up to a whole: x = 4.99999999 gives i = 4 and f = 1,
        // which must become i = 5 and f = 0.
        if (f >= 1.0f) {
            ++i;
            f -= 1.0f;
        }
        // With f at exactly 0 the centre tap would divide 0 by 0. The tiny offset makes its weight
        // come out as the limit, 1 / rate.
        if (f == 0.0f)
            f = 1e-25f;
        i += shift;
        using test_signals::kPi;
        const double w = kPi / rate;
        double sum = 0.0;
        const int W = halfWidth;
        for (int k = 0; k <= 2 * W; ++k) {
            const double t = (k - W) - static_cast<double>(f);
            const double window = 0.5 * std::cos(kPi * t / W) + 0.5;
            sum += tap(i - W + k) * window * std::sin(w * t) / (kPi * t);
        }
        return sum;
    }

    // The cast truncates towards zero, so x = -0.5 gives i = 0 and f = -0.5, extending the line
    // from d[0] to d[1] backwards.
    static double linearRead(const float* d, double x) {
        const int i = static_cast<int>(x);
        const float f = static_cast<float>(x - i);
        return d[i] + (d[i + 1] - d[i]) * f;
    }

    double plain(const float* d, double x, double rate) const {
        // A step made negative by the loop rules also counts as at most 1 and is read linearly.
        if (!sinc || rate <= 1.0)
            return linearRead(d, x);
        return sincRead(x, rate, [d](int n) { return d[n]; });
    }

    double wrapped(const float* d, double x, double rate) const {
        const int S = loopStart, E = loopEnd, L = E - S;
        if (!sinc || rate <= 1.0) {
            // Between the last loop frame and loopEnd the right-hand neighbour is the loop's
            // start. With a loop of 100 to 200, x = 199.25 blends d[199] with d[100].
            if (x >= E - 1 && x <= E) {
                const int i = static_cast<int>(x);
                const float f = static_cast<float>(x - i);
                const int second = S + (i + 1 - S) % L;
                return d[i] + (d[second] - d[i]) * f;
            }
            return linearRead(d, x);
        }
        if (E > x + halfWidth && x - halfWidth > S && x <= E)
            return plain(d, x, rate);
        return sincRead(x, rate, [=](int n) {
            // The remainder keeps the sign of n - S, hence the two cases. In a loop of 100 to 200,
            // tap 203 folds to 103 and tap 97, with m = -3, to 197. The loop must not be empty, or
            // this divides by zero.
            int m = (n - S) % L;
            return d[m < 0 ? E + m : S + m];
        });
    }

    double faded(const float* d, double x, double rate, int j, float ga, float gb) const {
        // A negative j means no second read, either outside the crossfade or because one loop
        // earlier lies before the sample; the gains are then ignored.
        if (j < 0)
            return plain(d, x, rate);
        if (!sinc || rate <= 1.0) {
            const int i = static_cast<int>(x);
            const float f = static_cast<float>(x - i);
            return ga * (d[i] + (d[i + 1] - d[i]) * f) + gb * (d[j] + (d[j + 1] - d[j]) * f);
        }
        // The second read uses the same weights, centred one loop earlier.
        return ga * plain(d, x, rate) + gb * sincRead(
                                                 x, rate, [d](int n) { return d[n]; }, j - static_cast<int>(x));
    }

    // Bends a 0 to 1 ramp while keeping both ends. At x = 0.5, k = 1 gives 0.667, k = 0 gives 0.5
    // and k = -1 gives 0.333.
    static float phi(float x, float k) {
        if (k > 0)
            return x * (1 + k) / (1 + k * x);
        const float y = 1 - x;
        return 1 - y * (1 - k) / (1 - k * y);
    }

    void forwardStep(double& r) {
        const double S = loopStart, E = loopEnd, R = regionEnd;
        // Limits a jump's offset to one step either way, so p lands near the loop's start however
        // far off it was.
        auto cl = [&](double v) { return v <= -r ? -r : std::min(r, v); };
        if (inLoop) {
            if (p >= E) {
                const double u = p - E;
                // An overshoot smaller than a step is an ordinary wrap: in a loop of 100 to 200
                // with r = 1.5, p = 201 becomes 101. A larger one means p was already beyond the
                // loop; it then either travels back with a negative step or jumps, and no wrap is
                // counted.
                if (u < r) {
                    p = S + cl(u);
                    ++loops;
                } else if (entryMode == 0) {
                    r = -r * speed(u);
                } else {
                    p = S + cl(u);
                }
            }
        } else {
            bool enter = false;
            // A loop lying wholly before the start offset is entered only when the region has been
            // played to its end.
            if (E < startOffset) {
                enter = p >= R;
            } else if (p >= E) {
                enter = true;
            } else if (p > R && R <= S) {
                p = S;
            }
            if (enter) {
                p = S + cl(p - E);
                inLoop = true;
                dir = 1;
            }
        }
        if (S <= p && p <= E)
            inLoop = true;
        if (inLoop && p < S) {
            if (entryMode == 0)
                r *= speed(S - p);
            else
                p = S + cl(p - E);
        }
    }

    void reverseStep(double& r, bool pingPong) {
        const double S = loopStart, E = loopEnd, R = regionEnd;
        auto cl = [&](double v) { return v <= -r ? -r : std::min(r, v); };
        // The sum is made in single precision, so the landing point is rounded to the float grid,
        // which is 1/128 of a frame around 100000. Doing it in double would give slightly
        // different positions.
        auto clf = [&](double v) {
            const float rr = static_cast<float>(r), fv = static_cast<float>(v);
            return static_cast<double>(static_cast<float>(E) + (fv <= -rr ? -rr : std::min(rr, fv)));
        };
        if (!inLoop) {
            // Playback runs forwards up to this point, then lands at most one step past loopEnd
            // and turns round. With a loop of 100 to 200, a region end of 300 and r = 1, p = 200
            // becomes 201.
            const double entry = (E < R && S >= startOffset) ? E : R;
            if (p >= entry) {
                p = clf(p - S);
                inLoop = true;
                dir = -1;
            }
            return;
        }
        if (pingPong) {
            if (p <= S)
                dir = 1;
            if (p >= E)
                dir = -1;
            if (p < S) {
                if (entryMode == 0)
                    r *= speed(S - p);
                else
                    p = S + cl(p - E);
            }
            if (p > E) {
                if (entryMode == 0)
                    r *= speed(p - E);
                else
                    p = (E - r >= p - S) ? E - r : std::min(E + r, p - S);
            }
            return;
        }
        if (p <= S) {
            const double d = S - p;
            if (d < r || entryMode == 1) {
                p = clf(p - S);
                ++loops;
            } else {
                // dir is -1 here, so the negative step moves p forwards, back towards the loop.
                r = -r * speed(d);
            }
        }
        if (p > E) {
            if (entryMode == 0)
                r *= speed(p - E);
            else
                p = S + cl(p - E);
        }
    }

    float gain() const {
        const int F = microfade;
        if (F == 0)
            return 1.0f;
        const int L = loopEnd - loopStart;
        int Fe = F;
        // A loop shorter than two fades splits at its middle, but the division below is still by
        // F. With L = 100 and F = 64 the gain peaks at 50 / 64, about 0.78.
        if (L / 2.0 < F)
            Fe = static_cast<int>(L / 2.0);
        const float d = static_cast<float>(p - loopStart);
        int k;
        if (d < Fe) {
            // The first pass comes straight from the samples before the loop, so there is no seam
            // to fade in from.
            if (!(inLoop && loops >= 1))
                return 1.0f;
            k = static_cast<int>(d);
        } else {
            k = static_cast<int>(L - d);
        }
        if (k >= F)
            return 1.0f;
        // Past the loop's edge the distance is mirrored, so the gain rises again: 10 frames beyond
        // loopEnd gives k = 10.
        if (k < 0)
            k = std::min(F, -k);
        return static_cast<float>(k) / F;
    }

    void render(float* outL, float* outR, double rate, int count) {
        if (finished) {
            std::fill(outL, outL + count, 0.0f);
            std::fill(outR, outR + count, 0.0f);
            p = -1;
            return;
        }
        if (!loop) {
            for (int n = 0; n < count; ++n) {
                const double q = reverse ? frames - p : p;
                const bool in = q >= 0 && q <= regionEnd;
                outL[n] = in ? static_cast<float>(plain(left, q, rate)) : 0.0f;
                outR[n] = in ? static_cast<float>(plain(right, q, rate)) : 0.0f;
                p += rate;
            }
            // Checked once a block; until then the range test above silences the frames past the
            // end.
            if (p > regionEnd) {
                finished = true;
                p = -1;
            }
            return;
        }
        const int L = loopEnd - loopStart;
        const int X = static_cast<int>(static_cast<float>(L) * xfadeFraction);
        for (int n = 0; n < count; ++n) {
            // A fresh copy for each frame, so a rescaled or reversed step lasts for that frame
            // only.
            double r = rate;
            if (mode == 3) {
                forwardStep(r);
                double q = std::max(reverse ? frames - p : p, -2.0);
                int j = -1;
                float ga = 1, gb = 0;
                if (X > 0 && q >= loopEnd - X && q <= loopEnd) {
                    const float f = static_cast<float>((loopEnd - q) / X);
                    ga = phi(f, xfadeCurve);
                    gb = phi(1 - f, xfadeCurve);
                    // One loop earlier. At q = loopEnd this is loopStart and the second read has
                    // full gain, so the wrap that follows continues the same material.
                    j = std::max(-1, static_cast<int>(q - L));
                }
                outL[n] = static_cast<float>(faded(left, q, r, j, ga, gb));
                outR[n] = static_cast<float>(faded(right, q, r, j, ga, gb));
            } else {
                if (mode == 0)
                    forwardStep(r);
                else
                    reverseStep(r, mode == 2);
                const float g = gain();
                double q = std::max(reverse ? frames - p : p, -2.0);
                const bool wrap = !(p < loopEnd - halfWidth);
                outL[n] = static_cast<float>(wrap ? wrapped(left, q, r) : plain(left, q, r)) * g;
                outR[n] = static_cast<float>(wrap ? wrapped(right, q, r) : plain(right, q, r)) * g;
            }
            // Keeps p within two steps of the region's end.
            p = std::min(regionEnd + 2 * r, p + dir * r);
        }
    }
};
