// SPDX-License-Identifier: GPL-3.0-or-later
// The drum kit as a host pays for it: the built VST2 library loaded with dlopen as a host loads
// it, fed a minute of hits, and the thread CPU time spent inside effProcessEvents and
// processReplacing measured per second of audio. Side by side, when installed, a peer drum
// instrument (drumkv1, through lilv) plays the same kit on notes 36..51, its time inside run()
// measured the same way. The two are run in turn, several rounds, and the medians and their ratio
// reported ("corvane_cpu_share", "peer_cpu_share": the share of one core; "ratio"). Pin the run
// (taskset -c N) so both play on the same core; CORVANE_BENCH_ROUNDS sets the rounds (6: each
// player goes first, second and third twice) and CORVANE_BENCH_VST2 another library to load in
// place of the built one. The same kit and notes
// also play through the built VST3 bundle, as a VST3 host loads and feeds it, timed inside
// process ("corvane_vst3_cpu_share", "vst3_ratio" against the peer); CORVANE_BENCH_VST3 names
// another module to load.
//
// The kit: 16 pads, each a 1 s stereo 48 kHz pink-noise sample; a hit every 25 ms on pad i % 16
// (MIDI channel i % 16, note 60), velocity 20 + (37 i mod 108), released 5.2 ms later; the
// amplitude envelope one-shot with a 330 ms sustain and 75 ms release (0.49 s of sound); the
// 12 dB low-pass at 70 % with +30 % of its envelope; matrix row 1 the pad's LFO 1 on the cut-off
// at 0.25. Blocks of 256 frames at 48 kHz.
#include "bench/private_home.h"
#include "bench/vst3_bench_host.h"
#include "engine/modulation/mod_handler.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"
#include "platform/vst2/aeffect.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef CORVANE_BENCH_HAVE_LILV
#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>
#endif

namespace {

// Plays one drum pattern through plug-ins loaded as a host would load them and reports the
// processing CPU time per second of audio. The kit's samples are written to disk first, then
// makeCorvaneKit turns them into a state chunk that both the VST2 and the VST3 player receive,
// while the peer gets the same samples through restoreKit. play() drives any player that offers
// block() and energy(): it checks each pad alone, then times the whole pattern. BM_HostDrumKit
// rotates the players over several rounds and reduces their shares to medians. g_timeInfo is
// shared between the VST2 player, which advances it, and hostCallback, which hands it out.
constexpr float kRate = 48000.0f;
constexpr int32_t kBlock = 256;
constexpr int32_t kPads = 16;
constexpr int64_t kSeconds = 60;
// 2,880,000 frames, which is exactly 11,250 blocks of 256.
constexpr int64_t kFrames = kSeconds * 48000;
// A pad comes round again after 16 * 1200 = 19,200 frames, or 0.4 s, which is shorter than its
// 0.49 s of sound, so successive hits of one pad overlap.
constexpr int64_t kHitFrames = 1200;    // 25 ms
constexpr int64_t kReleaseFrames = 250; // 5.2 ms
constexpr uint8_t kCorvaneNote = 60;
[[maybe_unused]] constexpr uint8_t kPeerFirstNote = 36; // the peers' kit, where one is built

// One hit of the pattern: when, which pad, how hard.
struct Hit {
    int64_t frame;
    int32_t pad;
    uint8_t velocity;
};

// Gives 2400 hits. Hit i must sit at frame i * kHitFrames, because eventsOfBlock finds its
// starting index by division. The velocity stays within 20 to 127, since the remainder is at most
// 107; hit 3, for example, gets 20 + 111 % 108 = 23.
std::vector<Hit> makeHits() {
    std::vector<Hit> hits;
    for (int64_t i = 0; i * kHitFrames < kFrames; ++i) {
        hits.push_back({i * kHitFrames, static_cast<int32_t>(i % kPads), static_cast<uint8_t>(20 + (37 * i) % 108)});
    }
    return hits;
}

// A MIDI event of the pattern inside one block.
struct BlockEvent {
    // Frames from the start of the block, 0 to kBlock - 1.
    int32_t delta;
    uint8_t status;
    uint8_t note;
    // Zero for a note-off.
    uint8_t velocity;
};

// The note-ons and note-offs falling in [start, start + kBlock), in frame order; note numbers
// are the pad's note on the instrument (firstNote + pad, or the fixed note when perPadNote is off).
void eventsOfBlock(const std::vector<Hit>& hits, int64_t start, bool perPadNote, uint8_t firstNote,
                   std::vector<BlockEvent>& out) {
    out.clear();
    const int64_t end = start + kBlock;
    // Steps back by the release time so that a hit from an earlier block whose note-off falls in
    // this one is still visited. For start = 1280 this gives index 0: hit 0 yields nothing, its
    // release at 250 being past, and hit 1 at frame 1200 yields a note-off at 1450, delta 170. A
    // one-hit list at frame 0 fits the same rule.
    const int64_t first = std::max<int64_t>(0, (start - kReleaseFrames) / kHitFrames);
    for (auto i = static_cast<size_t>(first); i < hits.size() && hits[i].frame < end; ++i) {
        const Hit& hit = hits[i];
        // The pad chooses the MIDI channel; with one fixed note for the whole kit, the channel is
        // what tells the pads apart.
        const auto channel = static_cast<uint8_t>(hit.pad & 0x0F);
        const auto note = static_cast<uint8_t>(perPadNote ? firstNote + hit.pad : firstNote);
        if (hit.frame >= start) {
            out.push_back({static_cast<int32_t>(hit.frame - start), static_cast<uint8_t>(0x90 | channel), note,
                           hit.velocity});
        }
        // Tested apart from the note-on, because a hit in the first six frames of a block has its
        // release in the same block, while later ones release in the next.
        const int64_t off = hit.frame + kReleaseFrames;
        if (off >= start && off < end) {
            out.push_back({static_cast<int32_t>(off - start), static_cast<uint8_t>(0x80 | channel), note, 0});
        }
    }
    // With the present spacing a block holds at most two events, already in order. The sort keeps
    // the order right if the constants change, and being stable it leaves events of equal delta as
    // they were added.
    std::stable_sort(out.begin(), out.end(), [](const BlockEvent& a, const BlockEvent& b) { return a.delta < b.delta; });
}

using bench_support::blockEnergy;
using bench_support::threadSeconds;

// Takes its own copy to sort, so the caller's list keeps its order. With six values it returns the
// mean of the third and fourth; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// 1 s of stereo pink noise (a sum of octave-spaced held random values), different on every pad.
std::string writePinkNoise(const std::string& folder, int32_t pad) {
    const auto frames = static_cast<int64_t>(kRate);
    std::vector<float> channels[2];
    // A fixed seed per pad makes the noise the same on every run, and pad + 1 keeps pad 0 from
    // starting at zero.
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(pad + 1);
    // A linear congruential generator that relies on unsigned wrap-around. The top 24 bits,
    // divided by 2^23 and shifted down by 1, give a value from -1 up to just below 1.
    auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    };
    for (auto& channel : channels) {
        // The rows start afresh for each channel but the seed runs on, so left and right carry
        // different noise.
        float rows[12] = {};
        channel.resize(static_cast<size_t>(frames));
        for (int64_t n = 0; n < frames; ++n) {
            float sum = 0.0f;
            for (int row = 0; row < 12; ++row) {
                // Row r draws a new value when the low r bits of n are zero, that is every 2^r
                // frames: row 0 on each frame, row 11 every 2048. At n = 4 rows 0, 1 and 2 change.
                // At n = 0 all twelve draw, so no row begins silent.
                if ((n & ((int64_t{1} << row) - 1)) == 0) {
                    rows[row] = random();
                }
                sum += rows[row];
            }
            // Twelve rows of magnitude up to 1 sum to at most 12, so the scale keeps the peak
            // within 0.72.
            channel[static_cast<size_t>(n)] = 0.06f * sum;
        }
    }
    const float* pointers[2] = {channels[0].data(), channels[1].data()};
    const std::vector<uint8_t> image = CWavFileWriter::encode(pointers, 2, frames, 48000);
    const std::string path = folder + "/pad" + std::to_string(pad + 1) + ".wav";
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // An empty string reports a failed stream, and BM_HostDrumKit stops the benchmark on it.
    return file ? path : std::string();
}

// The kit's chunk, built through the instrument library as the editor would build it.
std::vector<uint8_t> makeCorvaneKit(const std::vector<std::string>& samples, std::string& error) {
    struct Setting {
        int32_t row;
        float value;
    };
    // Stage times in the envelope's order, since setting one stage's time moves the later ones.
    constexpr Setting kSettings[] = {
        {PadParam::kAmpEnvEnabled, 1.0f},     {PadParam::kVCOUseHold, 2.0f},
        {PadParam::kVCOSustainTime, 330.0f},  {PadParam::kVCOReleaseTime, 75.0f},
        {PadParam::kFilterType, 1.0f},        {PadParam::kFilterFreq, 0.7f},
        {PadParam::kFilterEnv, 30.0f},        {PadParam::kFilterEnvEnabled, 1.0f},
    };
    Nubra::setEdition(Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(kRate);
    instrument->setBlockSize(kBlock);
    for (int32_t pad = 0; pad < kPads; ++pad) {
        // On failure the loader's error text goes back to the caller, and an empty chunk marks the
        // kit as not made.
        if (!loadPadSampleFile(*instrument, pad, samples[static_cast<size_t>(pad)], error)) {
            return {};
        }
        for (const Setting& s : kSettings) {
            // A row without a property is passed over without an error.
            if (Nubra::ParameterProperty* property = instrument->getParameters().getPadParameter(pad, s.row)) {
                property->setValue(s.value);
            }
        }
        CModHandler* matrix = instrument->getModHandler(pad);
        if (matrix == nullptr) {
            error = "pad " + std::to_string(pad + 1) + " has no matrix";
            return {};
        }
        // Source and target are looked up by their text ids, so the kit does not depend on their
        // positions in the matrix lists.
        matrix->setSlotSource(0, matrix->getSourceIndexById("kLFO1"));
        matrix->setSlotTarget(0, matrix->getTargetIndexById("Filter Cutoff"));
        matrix->setSlotStrength(0, 0.25f);
        matrix->setSlotEnabled(0, true, nullptr);
        // Runs after the slot's source, target, strength and enable flag are all in place, so that
        // it works on the finished row.
        matrix->recompile();
    }
    const void* data = nullptr;
    const int32_t size = instrument->getState(&data);
    if (size <= 0 || data == nullptr) {
        error = "the instrument gave no state";
        return {};
    }
    // The bytes are copied into the result before the instrument is destroyed at the end of the
    // function.
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// A host of the VST2 library: the callback answers what a plain host answers.
VstTimeInfo g_timeInfo{};

// A plain function, since the VST2 entry point takes a bare function pointer. The effect may call
// it while it is still being created, when no player has its pointer yet, so the effect argument
// is ignored and all state comes from g_timeInfo.
intptr_t hostCallback(AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return kVstVersion;
    case audioMasterGetTime:
        // Hands out the address of the one shared struct, which block() moves on after each block,
        // so the effect sees the position of the block it is processing.
        return reinterpret_cast<intptr_t>(&g_timeInfo);
    case audioMasterGetProductString:
        // The name is shorter than the limit, so strncpy fills the rest with zeros and the text is
        // terminated.
        std::strncpy(static_cast<char*>(ptr), "Bench Host", kVstMaxProductStrLen - 1);
        return 1;
    case audioMasterGetCurrentProcessLevel:
        // Tells the effect that it runs in a real-time thread rather than in an offline render.
        return kVstProcessLevelRealtime;
    default:
        // Zero is the VST2 answer for a request that the host does not handle.
        return 0;
    }
}

// Owns one loaded library and the effect made from it. A constructor that fails leaves m_effect
// null and fills error; ready() must be checked before block(), which uses the effect without a
// test.
class CVst2Player {
public:
    using EntryPoint = AEffect* (*)(audioMasterCallback);

    CVst2Player(const char* path, const std::vector<uint8_t>& chunk, std::string& error) {
        // RTLD_NOW binds the library's functions here, so no lazy lookup falls inside a timed
        // block. RTLD_LOCAL keeps its symbols from being used by libraries loaded later.
        m_library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (m_library == nullptr) {
            error = dlerror();
            return;
        }
        auto entry = reinterpret_cast<EntryPoint>(dlsym(m_library, "VSTPluginMain"));
        m_effect = entry != nullptr ? entry(&hostCallback) : nullptr;
        if (m_effect == nullptr) {
            error = "the library made no effect";
            return;
        }
        dispatch(effOpen);
        // Rate, block size and chunk are all sent while the effect is still switched off;
        // effMainsChanged with 1 then starts it with the kit in place.
        dispatch(effSetSampleRate, 0, 0, nullptr, kRate);
        dispatch(effSetBlockSize, 0, kBlock);
        // effSetChunk takes a writable pointer, so the effect is given a private copy and the kit
        // shared by the rounds stays as it was. Index 0 marks the chunk as a whole bank.
        std::vector<uint8_t> copy = chunk;
        dispatch(effSetChunk, 0, static_cast<intptr_t>(copy.size()), copy.data());
        dispatch(effMainsChanged, 0, 1);
        m_outputs.assign(static_cast<size_t>(m_effect->numOutputs), std::vector<float>(kBlock));
        // At least one input buffer is made, so the pointer array is not empty for an effect
        // without inputs.
        m_inputs.assign(static_cast<size_t>(std::max(m_effect->numInputs, 1)), std::vector<float>(kBlock));
        for (auto& c : m_outputs) {
            // The pointers are taken once the outer vector has its final size; the buffers must
            // not be resized after this.
            m_outputPointers.push_back(c.data());
        }
        for (auto& c : m_inputs) {
            m_inputPointers.push_back(c.data());
        }
        // Sets the limit of 64 events per block. block() stores addresses of these elements in the
        // event list, so the vector keeps this size.
        m_midi.resize(64);
        // VstEvents ends in an array of pointers that is meant to run past its declared length, so
        // the storage is the header up to that array plus room for 64 pointers.
        m_list.resize(offsetof(VstEvents, events) + sizeof(VstEvent*) * m_midi.size());
    }
    // The effect is switched off and closed before the library is unloaded, because its code lives
    // there. effClose makes a VST2 effect free itself, so nothing is deleted here. A partly built
    // player skips the steps it never reached.
    ~CVst2Player() {
        if (m_effect != nullptr) {
            dispatch(effMainsChanged, 0, 0);
            dispatch(effClose);
        }
        if (m_library != nullptr) {
            dlclose(m_library);
        }
    }
    // A copy would close the same effect and library twice.
    CVst2Player(const CVst2Player&) = delete;
    CVst2Player& operator=(const CVst2Player&) = delete;

    bool ready() const { return m_effect != nullptr; }

    // One block; returns the thread CPU seconds spent inside the effect.
    double block(const std::vector<BlockEvent>& events) {
        auto* list = reinterpret_cast<VstEvents*>(m_list.data());
        // Events beyond the prepared 64 would be dropped; the pattern needs two at most.
        list->numEvents = static_cast<int32_t>(std::min(events.size(), m_midi.size()));
        list->reserved = 0;
        for (size_t i = 0; i < static_cast<size_t>(list->numEvents); ++i) {
            VstMidiEvent& e = m_midi[i];
            e = VstMidiEvent{};
            e.type = kVstMidiType;
            e.byteSize = sizeof(VstMidiEvent);
            e.deltaFrames = events[i].delta;
            e.midiData[0] = static_cast<char>(events[i].status);
            e.midiData[1] = static_cast<char>(events[i].note);
            e.midiData[2] = static_cast<char>(events[i].velocity);
            // A VstMidiEvent begins with the same fields as VstEvent, and the type field tells the
            // effect which one it is.
            list->events[i] = reinterpret_cast<VstEvent*>(&e);
        }
        // The clock starts after the event list is built, so the host's own preparation is not
        // charged to the effect.
        const double begin = threadSeconds();
        if (list->numEvents > 0) {
            m_effect->dispatcher(m_effect, effProcessEvents, 0, 0, list, 0.0f);
        }
        // Runs after effProcessEvents, as the events belong to the block about to be rendered.
        m_effect->processReplacing(m_effect, m_inputPointers.data(), m_outputPointers.data(), kBlock);
        const double took = threadSeconds() - begin;
        // Moves on once the block is done. The position runs on from one VST2 player to the next,
        // since the reset is made at the start of the benchmark and not per round.
        g_timeInfo.samplePos += kBlock;
        // At 120 beats per minute a block adds 256 / 48000 * 2, about 0.0107 quarter notes.
        g_timeInfo.ppqPos += kBlock / kRate * g_timeInfo.tempo / 60.0;
        return took;
    }
    // The sum of squares over every output of the last block.
    double energy() const { return blockEnergy(m_outputs); }

private:
    // Fills in the arguments an opcode does not use. It needs a non-null m_effect, which its
    // callers have checked.
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
    }

    void* m_library = nullptr;
    AEffect* m_effect = nullptr;
    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
    std::vector<VstMidiEvent> m_midi;
    std::vector<uint8_t> m_list;
};

#ifdef CORVANE_BENCH_HAVE_LILV
// The peer as an LV2 host runs it: URID map, a worker run between blocks, its kit restored from a
// state it reads, control ports holding the same values as its elements.
class CPeerPlayer {
public:
    static constexpr const char* kUri = "http://drumkv1.sourceforge.net/lv2";

    // Builds the peer step by step. Any failure returns early with m_ready still false, and the
    // destructor releases what had been made by then.
    CPeerPlayer(const std::vector<std::string>& samples, std::string& error) {
        // Lets Qt start without a display; the final 0 leaves a value already set in the
        // environment alone.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_world = lilv_world_new();
        lilv_world_load_all(m_world);
        LilvNode* uri = lilv_new_uri(m_world, kUri);
        // The plugin description belongs to the world, so the world must outlive the instance; the
        // URI node is needed for the lookup alone.
        m_plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_world), uri);
        lilv_node_free(uri);
        if (m_plugin == nullptr) {
            error = "drumkv1-lv2 is not installed";
            return;
        }
        // The three callbacks get this object's address as their handle, so it has to stay where
        // it is while the instance lives.
        m_map = {this, &CPeerPlayer::map};
        m_unmap = {this, &CPeerPlayer::unmap};
        m_schedule = {this, &CPeerPlayer::schedule};
        m_mapFeature = {LV2_URID__map, &m_map};
        m_unmapFeature = {LV2_URID__unmap, &m_unmap};
        m_scheduleFeature = {LV2_WORKER__schedule, &m_schedule};
        m_features[0] = &m_mapFeature;
        m_features[1] = &m_unmapFeature;
        m_features[2] = &m_scheduleFeature;
        // LV2 feature lists end with a null pointer.
        m_features[3] = nullptr;
        m_instance = lilv_plugin_instantiate(m_plugin, kRate, m_features);
        if (m_instance == nullptr) {
            error = "drumkv1 did not instantiate";
            return;
        }
        const uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
        // Sized once, before the ports are connected to its elements; growing it later would leave
        // the peer reading freed memory.
        m_controls.assign(ports, 0.0f);
        std::vector<float> minimum(ports), maximum(ports), defaults(ports);
        lilv_plugin_get_port_ranges_float(m_plugin, minimum.data(), maximum.data(), defaults.data());
        m_audio.assign(4, std::vector<float>(kBlock, 0.0f));
        m_atomIn.assign(16384, 0);
        m_atomOut.assign(16384, 0);
        int audio = 0;
        for (uint32_t port = 0; port < ports; ++port) {
            const LilvPort* p = lilv_plugin_get_port_by_index(m_plugin, port);
            const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(m_plugin, p));
            if (symbol == "in") {
                lilv_instance_connect_port(m_instance, port, m_atomIn.data());
            } else if (symbol == "notify") {
                lilv_instance_connect_port(m_instance, port, m_atomOut.data());
                m_notify = port;
            } else if (audio < 4 && (symbol.rfind("in_", 0) == 0 || symbol.rfind("Out_", 0) == 0)) {
                lilv_instance_connect_port(m_instance, port, m_audio[static_cast<size_t>(audio++)].data());
            } else {
                // lilv reports NaN for a port that has no default, and such a port starts at 0
                // instead.
                m_controls[port] = std::isnan(defaults[port]) ? 0.0f : defaults[port];
                // Remembers the name of each port that got a control value, for setting the kit
                // here and for writing it out in restoreKit.
                m_symbols.emplace_back(symbol, port);
                lilv_instance_connect_port(m_instance, port, &m_controls[port]);
            }
        }
        // Matches the kit's values to ports by symbol. A symbol that the peer does not have is
        // ignored.
        for (const auto& [symbol, value] : kitValues()) {
            for (const auto& [name, port] : m_symbols) {
                if (name == symbol) {
                    m_controls[port] = value;
                }
            }
        }
        // Comes after the port loop, because an LV2 plugin must have its ports connected before it
        // runs.
        lilv_instance_activate(m_instance);
        m_worker = static_cast<const LV2_Worker_Interface*>(
            lilv_instance_get_extension_data(m_instance, LV2_WORKER__interface));
        lv2_atom_forge_init(&m_forge, &m_map);
        // Stays after activation, the worker lookup and the forge set-up, since restoreKit runs
        // blocks and these use all three.
        if (!restoreKit(samples, error)) {
            return;
        }
        m_ready = true;
    }
    // The instance is deactivated and freed before the world that holds its plugin description.
    ~CPeerPlayer() {
        if (m_instance != nullptr) {
            lilv_instance_deactivate(m_instance);
            lilv_instance_free(m_instance);
        }
        if (m_world != nullptr) {
            lilv_world_free(m_world);
        }
    }
    CPeerPlayer(const CPeerPlayer&) = delete;
    CPeerPlayer& operator=(const CPeerPlayer&) = delete;

    bool ready() const { return m_ready; }

    double block(const std::vector<BlockEvent>& events) {
        // Starts writing at the front of m_atomIn again, so each block replaces the events of the
        // one before.
        lv2_atom_forge_set_buffer(&m_forge, m_atomIn.data(), m_atomIn.size());
        LV2_Atom_Forge_Frame frame;
        // Unit 0 means that the time stamps of the sequence are audio frames, which is what delta
        // holds.
        lv2_atom_forge_sequence_head(&m_forge, &frame, 0);
        const LV2_URID midiEvent = map(this, LV2_MIDI__MidiEvent);
        for (const BlockEvent& e : events) {
            const uint8_t bytes[3] = {e.status, e.note, e.velocity};
            lv2_atom_forge_frame_time(&m_forge, e.delta);
            lv2_atom_forge_atom(&m_forge, 3, midiEvent);
            lv2_atom_forge_write(&m_forge, bytes, 3);
        }
        lv2_atom_forge_pop(&m_forge, &frame);
        auto* notify = reinterpret_cast<LV2_Atom*>(m_atomOut.data());
        // Before each run the output buffer states its own capacity, 16384 - 8 = 16,376 bytes
        // after the header. The plug-in may overwrite that header, so it is set again for every
        // block.
        notify->size = static_cast<uint32_t>(m_atomOut.size() - sizeof(LV2_Atom));
        notify->type = 0;
        const double begin = threadSeconds();
        lilv_instance_run(m_instance, kBlock);
        const double took = threadSeconds() - begin;
        // Work the peer scheduled during the run is done after the clock has stopped; a real host
        // would do it on another thread.
        runWorker();
        return took;
    }
    double energy() const {
        double sum = 0.0;
        // Reads the third and fourth audio buffers, which are the outputs when the input ports
        // come first in port order.
        for (size_t c = 2; c < 4; ++c) {
            for (float v : m_audio[c]) {
                sum += static_cast<double>(v) * v;
            }
        }
        return sum;
    }

private:
    // The peer's element and port values for the kit: a 12 dB low-pass at 70 % with +30 % of its
    // envelope, LFO 1 on the cut-off at 0.25, one-shot (note-offs ignored) envelopes.
    static std::vector<std::pair<std::string, float>> kitValues() {
        // These go to the control ports. restoreKit also copies those with an element prefix into
        // every pad, whereas DEF1_NOTEOFF has none of its prefixes and is set on the port alone.
        return {
            {"DCF1_ENABLED", 1.0f}, {"DCF1_CUTOFF", 0.7f}, {"DCF1_RESO", 0.0f},    {"DCF1_TYPE", 0.0f},
            {"DCF1_SLOPE", 0.0f},   {"DCF1_ENVELOPE", 0.3f}, {"LFO1_ENABLED", 1.0f}, {"LFO1_CUTOFF", 0.25f},
            {"DCA1_ENABLED", 1.0f}, {"DEF1_NOTEOFF", 0.0f}, {"GEN1_ENVTIME", 0.12f},
        };
    }

    // The state the peer reads: its elements, each a sample and its parameters, as XML in a
    // base64 chunk.
    bool restoreKit(const std::vector<std::string>& samples, std::string& error) {
        std::string xml = "<!DOCTYPE drumkv1>\n<state>\n <elements>\n";
        for (int32_t pad = 0; pad < kPads; ++pad) {
            // Pads 0 to 15 become elements 36 to 51, the same notes that eventsOfBlock sends when
            // each pad has its own.
            const int note = kPeerFirstNote + pad;
            xml += "  <element index=\"" + std::to_string(note) + "\">\n";
            xml += "   <sample name=\"GEN1_SAMPLE\" index=\"0\" offset-end=\"48000\" offset-start=\"0\">" +
                   samples[static_cast<size_t>(pad)] + "</sample>\n   <params>\n";
            int index = 0;
            for (const auto& [symbol, port] : m_symbols) {
                // Keeps the parameters that belong to one element; the remaining control ports
                // stay global.
                if (symbol.rfind("GEN1_", 0) != 0 && symbol.rfind("DCF1_", 0) != 0 && symbol.rfind("LFO1_", 0) != 0 &&
                    symbol.rfind("DCA1_", 0) != 0 && symbol.rfind("OUT1_", 0) != 0) {
                    continue;
                }
                // The sample parameter carries the element's note number, so it differs from pad
                // to pad while the rest are the shared port values.
                const float value = symbol == "GEN1_SAMPLE" ? static_cast<float>(note) : m_controls[port];
                char text[32];
                std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
                // The index counts the parameters written, so skipped symbols leave no holes.
                xml += "    <param name=\"" + symbol + "\" index=\"" + std::to_string(index++) + "\">" + text +
                       "</param>\n";
            }
            xml += "   </params>\n  </element>\n";
        }
        xml += " </elements>\n</state>\n";
        // Wraps the XML as a typed base64 literal in a small preset, so its quotes and line breaks
        // need no escaping in Turtle.
        const std::string turtle = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                   "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                   "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                   "@prefix xsd: <http://www.w3.org/2001/XMLSchema#> .\n"
                                   "<urn:corvane:bench:kit> a pset:Preset ;\n"
                                   " lv2:appliesTo <" +
                                   std::string(kUri) + "> ;\n state:state [ <" + kUri + "#state> \"\"\"" +
                                   base64(xml) + "\"\"\"^^xsd:base64Binary ] .\n";
        LilvState* state = lilv_state_new_from_string(m_world, &m_map, turtle.c_str());
        if (state == nullptr) {
            error = "the peer's kit state did not parse";
            return false;
        }
        // No set-value callback is passed, so port values in a state would not be applied; the
        // ports already hold the kit from the constructor.
        lilv_state_restore(state, m_instance, nullptr, nullptr, 0, m_features);
        lilv_state_free(state);
        // Eight empty blocks, 2048 frames, give the peer runs in which to schedule work, and
        // block() carries that work out before anything is measured.
        for (int settle = 0; settle < 8; ++settle) {
            block({});
        }
        return true;
    }

    // Turns each three bytes into four digits and pads the rest with '=': "Man" gives "TWFu", "Ma"
    // gives "TWE=" and "M" gives "TQ==".
    static std::string base64(const std::string& in) {
        static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        // Written as i + 2 < size because size - 2 would wrap round for an input shorter than two
        // bytes.
        for (; i + 2 < in.size(); i += 3) {
            // The cast to uint8_t comes first, as a negative char would otherwise spread its sign
            // over the higher bits.
            const uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8) | uint8_t(in[i + 2]);
            out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], kDigits[v & 63]};
        }
        if (i + 1 == in.size()) {
            const uint32_t v = uint32_t(uint8_t(in[i])) << 16;
            out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], '=', '='};
        } else if (i + 2 == in.size()) {
            const uint32_t v = (uint32_t(uint8_t(in[i])) << 16) | (uint32_t(uint8_t(in[i + 1])) << 8);
            out += {kDigits[v >> 18], kDigits[(v >> 12) & 63], kDigits[(v >> 6) & 63], '='};
        }
        return out;
    }

    void runWorker() {
        // Loops until no job is left, because handling one may schedule another. Without a worker
        // interface the jobs stay queued.
        while (!m_jobs.empty() && m_worker != nullptr) {
            std::vector<std::vector<uint8_t>> jobs;
            // Takes the queue away before working through it, so a job scheduled meanwhile goes
            // into the empty m_jobs and does not disturb the loop.
            jobs.swap(m_jobs);
            for (const auto& job : jobs) {
                m_worker->work(lilv_instance_get_handle(m_instance), &CPeerPlayer::respond, this,
                               static_cast<uint32_t>(job.size()), job.data());
            }
        }
    }

    // Gives a URI its position in m_uris plus one, since 0 is not a valid URID: the first URI gets
    // 1. A known URI gets the same number again, so entries are never removed or reordered.
    static LV2_URID map(LV2_URID_Map_Handle handle, const char* uri) {
        auto* self = static_cast<CPeerPlayer*>(handle);
        for (size_t i = 0; i < self->m_uris.size(); ++i) {
            if (self->m_uris[i] == uri) {
                return static_cast<LV2_URID>(i + 1);
            }
        }
        self->m_uris.emplace_back(uri);
        return static_cast<LV2_URID>(self->m_uris.size());
    }
    static const char* unmap(LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        auto* self = static_cast<CPeerPlayer*>(handle);
        // Null for 0 and for numbers not handed out.
        return urid > 0 && urid <= self->m_uris.size() ? self->m_uris[urid - 1].c_str() : nullptr;
    }
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, uint32_t size, const void* data) {
        auto* self = static_cast<CPeerPlayer*>(handle);
        const auto* bytes = static_cast<const uint8_t*>(data);
        // The data is valid only during the call, so it is copied and kept until runWorker.
        self->m_jobs.emplace_back(bytes, bytes + size);
        return LV2_WORKER_SUCCESS;
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, uint32_t size, const void* data) {
        auto* self = static_cast<CPeerPlayer*>(handle);
        if (self->m_worker != nullptr && self->m_worker->work_response != nullptr) {
            // Passes the answer straight back to the plug-in on the same thread, between two runs.
            self->m_worker->work_response(lilv_instance_get_handle(self->m_instance), size, data);
        }
        return LV2_WORKER_SUCCESS;
    }

    LilvWorld* m_world = nullptr;
    const LilvPlugin* m_plugin = nullptr;
    LilvInstance* m_instance = nullptr;
    const LV2_Worker_Interface* m_worker = nullptr;
    std::vector<std::string> m_uris;
    LV2_URID_Map m_map{};
    LV2_URID_Unmap m_unmap{};
    LV2_Worker_Schedule m_schedule{};
    LV2_Feature m_mapFeature{};
    LV2_Feature m_unmapFeature{};
    LV2_Feature m_scheduleFeature{};
    const LV2_Feature* m_features[4] = {};
    LV2_Atom_Forge m_forge{};
    // The peer reads these floats directly through its connected ports.
    std::vector<float> m_controls;
    std::vector<std::pair<std::string, uint32_t>> m_symbols;
    std::vector<std::vector<float>> m_audio;
    std::vector<uint8_t> m_atomIn;
    std::vector<uint8_t> m_atomOut;
    std::vector<std::vector<uint8_t>> m_jobs;
    uint32_t m_notify = 0;
    bool m_ready = false;
};
#endif

// A minute of the pattern through one player: CPU seconds per second of audio, and whether
// every pad was heard (a lone hit of each pad, before the minute, must not be silent).
struct Played {
    double share = 0.0;
    bool everyPadSounds = true;
    // Sum of squares over the timed pattern, without the lone hits.
    double energy = 0.0;
    double hitSeconds = 0.0; // how long pad 1's lone hit sounds above -100 dB
};

// Runs the silent-pad check first, which also warms the player up, then the pattern. Times
// returned by block() count in the second part alone.
template <class Player> Played play(Player& player, const std::vector<Hit>& hits, bool perPadNote, uint8_t firstNote) {
    Played result;
    std::vector<BlockEvent> events;
    events.reserve(64);
    // Each pad alone first: a hit and 2 s of its sound.
    for (int32_t pad = 0; pad < kPads; ++pad) {
        // One hit at frame 0 with velocity 100. The 375 blocks that follow also let its tail die
        // away before the next pad is tried.
        const std::vector<Hit> lone = {{0, pad, 100}};
        double heard = 0.0;
        for (int64_t start = 0; start < 2 * static_cast<int64_t>(kRate); start += kBlock) {
            eventsOfBlock(lone, start, perPadNote, firstNote, events);
            player.block(events);
            const double energy = player.energy();
            heard += energy;
            // -100 dB in power is 1e-10 per frame, or 2.56e-8 for a block. The end of the last
            // block above it is kept, so the duration is good to one block, about 5.3 ms.
            if (pad == 0 && energy > 1e-10 * kBlock) {
                result.hitSeconds = static_cast<double>(start + kBlock) / kRate;
            }
        }
        result.everyPadSounds = result.everyPadSounds && heard > 1e-3;
    }
    double seconds = 0.0;
    for (int64_t start = 0; start < kFrames; start += kBlock) {
        eventsOfBlock(hits, start, perPadNote, firstNote, events);
        seconds += player.block(events);
        result.energy += player.energy();
    }
    // For example, 1.2 CPU seconds over the 60 s pattern is a share of 0.02, or 2 % of a core.
    result.share = seconds / static_cast<double>(kSeconds);
    return result;
}

// A round through the VST3 bundle: what it played, or false with error when the bundle could not
// be played.
bool playVst3(const std::vector<uint8_t>& chunk, const std::vector<Hit>& hits, Played& played, std::string& error) {
    const char* other = std::getenv("CORVANE_BENCH_VST3");
    // A new player for each round, closed again on return, so no round inherits voices from an
    // earlier one.
    bench_support::CVst3Player corvane(other != nullptr ? other : CORVANE_VST3_LIBRARY, chunk, kRate, kBlock, error);
    if (!corvane.ready()) {
        return false;
    }
    played = play(corvane, hits, false, kCorvaneNote);
    return true;
}

int rounds() {
    const char* text = std::getenv("CORVANE_BENCH_ROUNDS");
    const int value = text != nullptr ? std::atoi(text) : 6;
    // atoi gives 0 for text that is no number, so such a value, like a negative one, means one
    // round.
    return std::max(1, value);
}

void BM_HostDrumKit(benchmark::State& state) {
    // Declared before everything that uses the sample files in its folder, so it is destroyed
    // after them.
    bench_support::PrivateHome home;
    g_timeInfo = VstTimeInfo{};
    g_timeInfo.sampleRate = kRate;
    g_timeInfo.tempo = 120.0;
    // The flags tell the effect which fields it may read: the transport is playing, and tempo and
    // musical position are valid.
    g_timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    std::vector<std::string> samples;
    for (int32_t pad = 0; pad < kPads; ++pad) {
        samples.push_back(writePinkNoise(home.folder, pad));
        if (samples.back().empty()) {
            state.SkipWithError("could not write the kit's samples");
            return;
        }
    }
    std::string error;
    const std::vector<uint8_t> chunk = makeCorvaneKit(samples, error);
    if (chunk.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::vector<Hit> hits = makeHits();
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> oursVst3;
    // Once set, a silence flag stays set, so one silent round is enough to reject the figures.
    bool silent = false;
    bool silentVst3 = false;
    double vst2Energy = 0.0;
    double vst3Energy = 0.0;
    bool peerSilent = false;
    std::string peerMissing;
    for (auto _ : state) {
        // Whichever player goes first in a round was seen to run some 15 % slower, so each takes
        // each place in turn, round by round.
        const std::function<bool()> players[] = {
            [&] {
                const char* other = std::getenv("CORVANE_BENCH_VST2");
                CVst2Player corvane(other != nullptr ? other : CORVANE_VST2_LIBRARY, chunk, error);
                if (!corvane.ready()) {
                    return false;
                }
                const Played played = play(corvane, hits, false, kCorvaneNote);
                silent = silent || !played.everyPadSounds || played.energy <= 0.0;
                ours.push_back(played.share);
                // Overwritten each round, so the energies compared at the end are those of the
                // last round.
                vst2Energy = played.energy;
                state.counters["corvane_hit_s"] = played.hitSeconds;
                return true;
            },
            [&] {
                Played vst3;
                if (!playVst3(chunk, hits, vst3, error)) {
                    error = "the VST3 bundle: " + error;
                    return false;
                }
                silentVst3 = silentVst3 || !vst3.everyPadSounds || vst3.energy <= 0.0;
                oursVst3.push_back(vst3.share);
                vst3Energy = vst3.energy;
                state.counters["corvane_vst3_hit_s"] = vst3.hitSeconds;
                return true;
            },
            [&] {
#ifdef CORVANE_BENCH_HAVE_LILV
                // A peer that is absent or fails to start is not an error: the reason is kept for
                // the label and the round goes on.
                CPeerPlayer peer(samples, peerMissing);
                if (peer.ready()) {
                    const Played played = play(peer, hits, true, kPeerFirstNote);
                    peerSilent = peerSilent || !played.everyPadSounds || played.energy <= 0.0;
                    theirs.push_back(played.share);
                    state.counters["peer_hit_s"] = played.hitSeconds;
                }
#else
                peerMissing = "built without lilv";
#endif
                return true;
            },
        };
        constexpr int kPlayers = static_cast<int>(std::size(players));
        for (int round = 0; round < rounds(); ++round) {
            for (int place = 0; place < kPlayers; ++place) {
                // Round 0 plays in the order 0, 1, 2, round 1 in 1, 2, 0 and round 2 in 2, 0, 1,
                // so three rounds give each player each place once. False, which the peer does not
                // return, ends the benchmark.
                if (!players[(round + place) % kPlayers]()) {
                    state.SkipWithError(error.c_str());
                    return;
                }
            }
        }
    }
    // Near 1 when both formats render the kit at the same level. The floor avoids dividing by zero
    // after a silent VST2 round.
    state.counters["corvane_vst3_energy_ratio"] = vst3Energy / std::max(vst2Energy, 1e-30);
    // A plug-in that plays nothing is cheap to run, so its CPU share would mislead and is not
    // reported.
    if (silent) {
        state.SkipWithError("a pad of the kit stayed silent through the VST2 library");
        return;
    }
    if (silentVst3) {
        state.SkipWithError("a pad of the kit stayed silent through the VST3 bundle");
        return;
    }
    state.counters["corvane_cpu_share"] = median(ours);
    state.counters["corvane_vst3_cpu_share"] = median(oursVst3);
    if (!theirs.empty()) {
        state.counters["peer_cpu_share"] = median(theirs);
        // Above 1 means that the instrument costs more CPU than the peer.
        state.counters["ratio"] = median(ours) / median(theirs);
        state.counters["vst3_ratio"] = median(oursVst3) / median(theirs);
        if (peerSilent) {
            state.SetLabel("the peer left a pad silent");
        }
    } else {
        state.SetLabel("peer not measured: " + peerMissing);
    }
    state.counters["rounds"] = static_cast<double>(ours.size());
}
// One iteration, as the rounds inside the loop do the repeating.
BENCHMARK(BM_HostDrumKit)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
