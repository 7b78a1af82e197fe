// SPDX-License-Identifier: GPL-3.0-or-later
// What the swept effects (flanger, phaser) share around their LFOs: a free or tempo-synced
// rate, the sync switch that shows one speed control or the other, the tempo that follows the
// transport, and the phase and spread state the effects turn into LFO phase offsets.
#pragma once

#include "engine/effects/fx_tempo_sync.h"
#include "engine/effects/table_insert_fx.h"

#include <atomic>

class CFXSyncedLfoEffect : public CTableInsertFX {
public:
    // Where the shared controls sit in the effect's parameter table.
    struct SyncControls {
        int32_t speed;
        int32_t spread;
        int32_t sync;
        int32_t phase;
        int32_t speedSynced;
    };

    CFXSyncedLfoEffect(const std::vector<ParameterTableEntry>& table, SyncControls controls);

    // A synced rate follows the new tempo.
    void setTempo(float bpm) final;

    // Value-to-text hook of the synced speed: the division's name.
    static void formatSyncDivision(float value, char* text, int32_t size, bool appendUnit);

protected:
    // Gives the synced speed its division names and the reading the effect plays it by.
    void attachSyncDivisionText();
    // The free rate, or the synced division's rate at the current tempo.
    double currentRate() const;
    // Hands the rate to the effect's LFOs.
    virtual void setLfoRates(double hz) = 0;
    void updateLfoRates() { setLfoRates(currentRate()); }
    // Sync turned off: the LFOs start again from phase 0.
    virtual void restartFreeLfos() = 0;

    // audio thread: before anything else in a block.
    void followTempo(const FXTransport& transport) {
        if (transport.tempo != tempo) {
            setTempo(transport.tempo);
        }
    }
    // Applies the speed, sync and synced-speed controls; false for any other index.
    bool applyRateParameter(int32_t index, float v);
    // A state load starts from free running at phase 0, whatever the chunk holds.
    void resetSyncAndPhase();

    std::atomic<float> phase{0.0f};
    std::atomic<float> spreadAngle{0.0f};

private:
    SyncControls controls;
    std::atomic<bool> sync{false};
    std::atomic<int32_t> division{0};
    std::atomic<float> freeRate{0.0f};
};
