// SPDX-License-Identifier: GPL-3.0-or-later
// The compile-time form of an effect's parameter table and its transport record. Each effect
// keeps its rows as constexpr data; makeParameterTable turns them once into the framework's
// table entries, numbering each row by its position.
#pragma once

#include "framework/nubra/audio_buses.h"
#include "framework/nubra/parameter_table_entry.h"

#include <cstdint>
#include <vector>

struct FXParameterRow {
    // printf format with the pad number (from 1) and the slot: "#FX#kPad%iFX%i" and the key.
    const char* idFormat;
    // printf format with the slot ("FX%i DelayFB"), or a plain name.
    const char* displayFormat;
    const char* shortName;
    float minimum;
    float maximum;
    float initial;
    float defaultValue;
    bool automatable;
    float skew;
    int32_t unitCode;
};

// One entry per row, index (four-character id field) = row number.
std::vector<ParameterTableEntry> makeParameterTable(const FXParameterRow* rows, int32_t count);

template <std::size_t N> std::vector<ParameterTableEntry> makeParameterTable(const FXParameterRow (&rows)[N]) {
    return makeParameterTable(rows, static_cast<int32_t>(N));
}

// The transport fields a chain copies for its effects, moved on after every sub-block.
struct FXTransport {
    double samplePosition = 0.0;
    double beatPosition = 0.0;
    float tempo = 120.0f;
    // The host renders offline: an effect does in time for the block what it leaves to a worker
    // thread in real time.
    bool offline = false;

    static FXTransport fromProcessData(const ProcessData& data) {
        return {data.samplePosition, data.quarterNotePosition, data.tempo};
    }
};
