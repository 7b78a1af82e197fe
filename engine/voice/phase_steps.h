// SPDX-License-Identifier: GPL-3.0-or-later
// The envelopes' phase accumulator, many samples at once and bit for bit what the serial sum
// "phase += increment" gives. Inside one binade of the phase every such sum rounds to the phase
// plus the increment rounded to that binade's grid, so a run of steps there is one exact product
// with no chain of additions; the steps that cross into the next binade, and increments halfway
// between two grid points, are taken one at a time.
#pragma once

// audio thread. Takes up to limit steps while phase < 1: each writes the phase before its
// addition to phases[step] (as a float, when phases is given) and adds increment. Returns the
// steps taken; phase is left where the serial loop would leave it.
int stepPhase(double& phase, double increment, int limit, float* phases = nullptr);
