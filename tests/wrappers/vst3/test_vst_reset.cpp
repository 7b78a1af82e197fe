// SPDX-License-Identifier: GPL-3.0-or-later
// A host's reset through the shipped VST2 and VST3 instruments, each edition: an instance that
// played for a while and was then deactivated and activated again plays the same notes exactly as
// a fresh instance given its saved state. The kits keep as much running state as they can (an
// arpeggiator, a trance gate, LFOs, random starts and pans, held notes, effects with tails), so
// whatever survives a reset is heard.
#include "engine/effects/fx_manager.h"
#include "engine/modulation/mod_handler.h"
#include "engine/parameters/pad_parameter_table.h"
#include "framework/nubra/instance_factory.h"
#include "framework/plugins/dynlib_wrapper.h"
#include "instrument/sampler/jtv_sampler.h"
#include "tests/wrappers/vst2/vst2_test_host.h"
#include "tests/wrappers/vst3/vst3_bundle_fixture.h"
#include "tests/wrappers/vst3/vst3_test_host.h"
#include "wrappers/vst3/vst3_state_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using EntryPoint = AEffect* (*)(audioMasterCallback);

constexpr float kRate = 44100.0f;
// 441 frames are exactly 10 ms at 44100 Hz, so block counts read as hundredths of a second.
constexpr int32_t kBlock = 441;
// A beat at this tempo lasts about 27278 frames, or 61.9 blocks, so beats do not line up with
// block edges.
constexpr double kTempo = 97.0;
// What the instance plays before the reset: 0.2 s, its notes still held.
constexpr int32_t kBlocksBefore = 20;
// What both play afterwards: the notes, let go half-way, and their tails.
constexpr int32_t kBlocksAfter = 200;
// The note-offs come 0.6 s into the 2 s recording, which leaves about 1.4 s for releases and
// effect tails.
constexpr int32_t kNotesOffBlock = 60;

struct Note {
    // Frames from the start of the block, for the note-on and for the note-off alike; it must stay
    // below kBlock.
    int32_t offset;
    uint8_t key;
    // On the MIDI scale of 0 to 127; the VST3 instance divides it by 127.
    uint8_t velocity;
};
constexpr Note kNotes[] = {{0, 60, 127}, {113, 64, 90}, {270, 67, 45}};

// All output channels, block after block.
using Recording = std::vector<std::vector<float>>;

// How a host resets an instance between two runs.
enum class Sequence { vst3Full, vst3ActiveOnly, vst2MainsOffOn };

struct Reset {
    Sequence sequence;
    // Becomes part of the test's name, so it may hold only letters, digits and underscores; the
    // description is free text for messages.
    const char* caseName;
    const char* description;
};
constexpr Reset kResets[] = {
    {Sequence::vst3Full, "Vst3FullReset",
     "VST3 setProcessing/setActive off, setupProcessing, setActive/setProcessing on"},
    {Sequence::vst3ActiveOnly, "Vst3ActiveOffAndOn", "VST3 setActive off and on"},
    {Sequence::vst2MainsOffOn, "Vst2MainsOffAndOn", "VST2 effMainsChanged off and on"},
};

void PrintTo(const Reset& reset, std::ostream* os) {
    *os << reset.description;
}

// One pad's effect chain and settings; each kit fills the chain with effects that keep memory.
struct Kit {
    const char* name;
    // One effect number per slot, in chain order, handed to setSlotEffect as it stands.
    int32_t effects[CFXManager::kNumSlots];
};
constexpr Kit kKits[] = {
    {"delay, reverbs and modulation effects", {1, 5, 4, 3, 2, 12, 9, 15}},
    {"rooms, gated reverb, ring modulation, distortions and limiter", {16, 6, 17, 8, 7, 10, 11, 1}},
};

struct MatrixRow {
    // Source and target are looked up by these ids when a pad is set up, so the table holds no
    // matrix indices that could go stale.
    const char* source;
    const char* target;
    float strength;
};
constexpr MatrixRow kMatrixRows[] = {
    {"kLFO1", "Filter Cutoff", 0.6f},
    {"kLFO2_ADD", "Panorama", 0.7f},
    {"gRandomOneShot", "Filter Resonance", 0.5f},
    {"gRandom", "Pan A", 0.5f},
};

struct PadSetting {
    // A row of the pad parameter table; the value goes to setValue unchanged and is not limited to
    // 0 to 1.
    int32_t row;
    float value;
};
constexpr PadSetting kPadSettings[] = {
    {PadParam::kArpState, 1.0f},    {PadParam::kArpSpeed, 9.0f},           {PadParam::kTGEnabled, 1.0f},
    {PadParam::kTGSpeed, 5.0f},     {PadParam::kSampleARandomOffst, 0.6f}, {PadParam::kPanorama, 0.8f},
    {PadParam::kFilterType, 7.0f},  {PadParam::kFilterReso, 0.6f},         {PadParam::kFilterFreq, 0.5f},
    {PadParam::kSampleALoFi, 0.4f}, {PadParam::kLFO1Rate, 3.0f},           {PadParam::kLFO2Rate, 0.7f},
    {PadParam::kLFO2Phase, 0.3f},
};

// The pads that play: the multi edition's second pad too, on its own MIDI channel and bus.
int32_t playedPads(Nubra::Edition edition) {
    // The same count serves as the number of pads set up, of MIDI channels played and of output
    // buses checked for sound.
    return edition == Nubra::Edition::multiOutput ? 2 : 1;
}

void setUpPad(CJTV_Sampler& instrument, int32_t pad, const Kit& kit) {
    // The first pad keeps the sound a new instrument starts with. Any further pad is given a sound
    // of its own and the output with its own index, which lets the test check pad n on bus n.
    if (pad > 0) {
        instrument.loadInitSawIntoPad(pad, 0);
        instrument.setPadOutput(pad, pad);
    }
    for (const PadSetting& s : kPadSettings)
        instrument.getParameters().getPadParameter(pad, s.row)->setValue(s.value);
    CFXManager& chain = *instrument.getFXManager(pad);
    for (int32_t slot = 0; slot < CFXManager::kNumSlots; ++slot)
        EXPECT_TRUE(chain.setSlotEffect(slot, kit.effects[slot], nullptr)) << "effect " << kit.effects[slot];
    CModHandler& matrix = *instrument.getModHandler(pad);
    for (int row = 0; row < int(std::size(kMatrixRows)); ++row) {
        const int source = matrix.getSourceIndexById(kMatrixRows[row].source);
        const int target = matrix.getTargetIndexById(kMatrixRows[row].target);
        // An index of 0 fails as well as a negative one, so a misspelt id shows up here instead of
        // quietly weakening the kit.
        EXPECT_GT(source, 0) << kMatrixRows[row].source;
        EXPECT_GT(target, 0) << kMatrixRows[row].target;
        matrix.setSlotSource(row, source);
        matrix.setSlotTarget(row, target);
        matrix.setSlotStrength(row, kMatrixRows[row].strength);
        matrix.setSlotEnabled(row, true, nullptr);
    }
    // Called once, after the last row is in place, so that it takes in all the rows together.
    matrix.recompile();
}

// The state of an instance of the edition: pad 1 plays kKits[kit], pad 2 (multi edition) the next kit.
std::vector<uint8_t> kitState(Nubra::Edition edition, size_t kit) {
    // The edition is set before the instrument is constructed, and the inner scope destroys the
    // instrument before the edition changes again.
    Nubra::setEdition(edition);
    std::vector<uint8_t> bytes;
    {
        CJTV_Sampler instrument(nullptr);
        // The kits rotate over the pads: for kit 1 in the multi edition, pad 0 gets kKits[1] and
        // pad 1 gets kKits[(1 + 1) % 2], which is kKits[0].
        for (int32_t pad = 0; pad < playedPads(edition); ++pad)
            setUpPad(instrument, pad, kKits[(kit + size_t(pad)) % std::size(kKits)]);
        const void* data = nullptr;
        const int32_t size = instrument.getState(&data);
        // Copied while the instrument still exists, since the state is reached only through a
        // pointer it handed out.
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    // Ends on multiOutput whatever the edition was before the call; the earlier value is not
    // remembered.
    Nubra::setEdition(Nubra::Edition::multiOutput);
    return bytes;
}

// One instance of either format, played the same way by the test.
class IPlayedInstance {
public:
    // Instances are deleted through a pointer to this base, and the derived destructors shut the
    // plug-in down.
    virtual ~IPlayedInstance() = default;
    // The instrument's own state chunk, in whatever the format wraps it in.
    virtual void load(const std::vector<uint8_t>& chunk) = 0;
    virtual std::vector<uint8_t> save() = 0;
    // Plays blocks from the start of the song: the notes at once, let go at notesOff (-1: held).
    void setChannels(int32_t channels) { m_channels = channels; }
    // The block index starts again at 0 on each call, so a run after a reset has the same song
    // positions as a first run. A null recording plays without keeping the sound. The output is
    // appended straight after its block, before another block can replace it.
    void play(int32_t blocks, int32_t notesOff, Recording* recording) {
        for (int32_t b = 0; b < blocks; ++b) {
            block(b, b == 0, b == notesOff);
            if (recording != nullptr)
                append(*recording);
        }
    }
    virtual void reset(Sequence sequence) = 0;

protected:
    virtual void block(int32_t index, bool notesOn, bool notesOff) = 0;
    virtual void append(Recording& recording) = 0;

    // The notes go to the pads on MIDI channels 0 to m_channels - 1.
    int32_t m_channels = 1;
};

class CVst3Instance final : public IPlayedInstance {
public:
    // Expects a plug-in that startPlugin has already started; it only adds the transport and
    // switches processing on. The state flags tell the plug-in which of the context's fields it
    // may rely on.
    explicit CVst3Instance(std::unique_ptr<Vst3Test::CHostedPlugin> plugin) : m_plugin(std::move(plugin)) {
        m_plugin->context.tempo = kTempo;
        m_plugin->context.sampleRate = kRate;
        m_plugin->context.state =
            ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid;
        m_plugin->processor->setProcessing(1);
    }
    // Runs before the m_plugin member is destroyed, so processing is off by the time the hosted
    // plug-in goes away.
    ~CVst3Instance() override { m_plugin->processor->setProcessing(0); }

    void load(const std::vector<uint8_t>& chunk) override {
        Vst3Test::CMemoryStream stream;
        ASSERT_EQ(Nubra::writeVst3State(stream, 0, false, chunk.data(), int32_t(chunk.size())), kResultOk);
        // Writing leaves the stream at its end; setState has to read from the start.
        stream.rewind();
        ASSERT_EQ(m_plugin->component->setState(&stream), kResultOk);
    }
    // Unwraps the VST3 state so that the result is the bare chunk that load takes. The check is an
    // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    std::vector<uint8_t> save() override {
        Vst3Test::CMemoryStream stream(m_plugin->saveState());
        Nubra::Vst3StateChunk state;
        EXPECT_EQ(Nubra::readVst3State(stream, state), kResultOk);
        return state.chunk;
    }
    void reset(Sequence sequence) override {
        if (sequence == Sequence::vst3Full) {
            // VST3 fixes this order: processing stops before the component is deactivated,
            // setupProcessing is allowed only while it is inactive, and processing starts again
            // only after activation.
            m_plugin->processor->setProcessing(0);
            m_plugin->component->setActive(0);
            ProcessSetup setup{kRealtime, kSample32, Vst3Test::CHostedPlugin::kMaxBlock, kRate};
            m_plugin->processor->setupProcessing(setup);
            m_plugin->component->setActive(1);
            m_plugin->processor->setProcessing(1);
        } else {
            // The shorter way leaves out setProcessing and setupProcessing, so the activation
            // switch alone has to clear the running state.
            m_plugin->component->setActive(0);
            m_plugin->component->setActive(1);
        }
    }

protected:
    void block(int32_t index, bool notesOn, bool notesOff) override {
        for (int16_t channel = 0; channel < m_channels; ++channel) {
            for (const Note& n : kNotes) {
                if (notesOn)
                    m_plugin->events.noteOn(n.offset, channel, n.key, n.velocity / 127.0f);
                if (notesOff)
                    m_plugin->events.noteOff(n.offset, channel, n.key);
            }
        }
        // Both positions are worked out from the index instead of being added up, so no rounding
        // error builds up. Block 60 starts at sample 26460, which is 26460 * 97 / (60 * 44100) =
        // 0.97 quarter notes.
        m_plugin->context.projectTimeSamples = int64(index) * kBlock;
        m_plugin->context.projectTimeMusic = double(index) * kBlock * kTempo / (60.0 * kRate);
        ASSERT_EQ(m_plugin->render(kBlock), kResultOk);
    }
    void append(Recording& recording) override {
        const int32 channels = 2 * m_plugin->component->getBusCount(kAudio, kOutput);
        // The first call creates the empty channels; later calls find the size unchanged and keep
        // what was recorded.
        recording.resize(size_t(channels));
        for (int32 c = 0; c < channels; ++c) {
            // Channels are numbered in stereo pairs: channel 5 is bus 5 / 2 = 2, side 5 % 2 = 1.
            const std::vector<float>& samples = m_plugin->output(c / 2, c % 2);
            recording[size_t(c)].insert(recording[size_t(c)].end(), samples.begin(), samples.end());
        }
    }

private:
    std::unique_ptr<Vst3Test::CHostedPlugin> m_plugin;
};

class CVst2Instance final : public IPlayedInstance {
public:
    // The host is shared by reference, so the played and the fresh instance use the same one, and
    // it must outlive both. A failed entry is reported with EXPECT, as a constructor cannot use
    // ASSERT, and the null check keeps the host calls off a missing effect.
    CVst2Instance(EntryPoint entry, CVst2TestHost& host) : m_effect(entry(&CVst2TestHost::callback)), m_host(host) {
        EXPECT_NE(m_effect, nullptr);
        if (m_effect != nullptr) {
            m_host.dispatch(m_effect, effOpen);
            m_host.start(m_effect, kRate, kBlock);
        }
    }
    ~CVst2Instance() override {
        // An instance whose entry returned null was never opened, so there is nothing to switch
        // off or close.
        if (m_effect != nullptr) {
            m_host.dispatch(m_effect, effMainsChanged, 0, 0);
            m_host.dispatch(m_effect, effClose);
        }
    }

    // load and save pass the same flag, so a saved chunk is of the kind that load hands back.
    void load(const std::vector<uint8_t>& chunk) override { m_host.setChunk(m_effect, chunk, true); }
    std::vector<uint8_t> save() override { return m_host.chunk(m_effect, true); }
    // The argument is ignored because VST2 has a single reset here: mains off (0), then on (1).
    void reset(Sequence) override {
        m_host.dispatch(m_effect, effMainsChanged, 0, 0);
        m_host.dispatch(m_effect, effMainsChanged, 0, 1);
    }

protected:
    void block(int32_t index, bool notesOn, bool notesOff) override {
        std::vector<VstMidiEvent> events;
        for (int32_t channel = 0; channel < m_channels; ++channel) {
            for (const Note& n : kNotes) {
                if (notesOn)
                    events.push_back(CVst2TestHost::midi(n.offset, uint8_t(0x90 + channel), n.key, n.velocity));
                if (notesOff)
                    events.push_back(CVst2TestHost::midi(n.offset, uint8_t(0x80 + channel), n.key, 0));
            }
        }
        if (!events.empty())
            m_host.sendMidi(m_effect, events);
        // Set before each process call, because the other instance may have left its own position
        // in the shared host.
        m_host.timeInfo.samplePos = double(index) * kBlock;
        m_host.timeInfo.ppqPos = double(index) * kBlock * kTempo / (60.0 * kRate);
        m_host.process(m_effect, kBlock);
    }
    void append(Recording& recording) override {
        // The shared host's outputs belong to whichever instance processed last, so this has to
        // follow that instance's own block.
        recording.resize(m_host.outputs.size());
        for (size_t c = 0; c < m_host.outputs.size(); ++c)
            recording[c].insert(recording[c].end(), m_host.outputs[c].begin(), m_host.outputs[c].end());
    }

private:
    AEffect* m_effect;
    CVst2TestHost& m_host;
};

// Where two recordings first part, and by how much they part at most; nothing when they are equal.
struct Difference {
    bool any = false;
    // Channel and frame mean something only when any is true.
    size_t channel = 0;
    size_t frame = 0;
    float largest = 0.0f;
};

// Compares the stretch both recordings have in common, so the caller checks the channel counts
// first. The position reported is the earliest frame over all channels, with the lower channel
// winning a tie: if channel 0 parts at frame 500 and channel 3 at frame 120, the result is channel
// 3, frame 120.
Difference compare(const Recording& a, const Recording& b) {
    Difference d;
    for (size_t c = 0; c < std::min(a.size(), b.size()); ++c) {
        for (size_t i = 0; i < std::min(a[c].size(), b[c].size()); ++i) {
            // The comparison is exact, with no tolerance. A NaN equals nothing, not even another
            // NaN, so it counts as a difference, though it leaves largest as it was.
            if (a[c][i] == b[c][i])
                continue;
            if (!d.any || i < d.frame) {
                d.channel = c;
                d.frame = i;
            }
            d.any = true;
            d.largest = std::max(d.largest, std::fabs(a[c][i] - b[c][i]));
        }
    }
    return d;
}

// The loudest sample of one stereo bus.
float busPeak(const Recording& recording, int32_t bus) {
    float peak = 0.0f;
    // Bus 1 covers channels 2 and 3. A bus the recording lacks gives 0, which the test's loudness
    // check then rejects.
    for (size_t c = size_t(2 * bus); c < size_t(2 * bus + 2) && c < recording.size(); ++c)
        peak = std::max(peak, Vst3Test::peak(recording[c]));
    return peak;
}

// Each VST3 instrument bundle with the VST2 library of its edition, under each reset.
class VstReset : public Vst3Test::Vst3BundleHostFor<std::tuple<Vst3Test::Bundle, Reset>> {
protected:
    bool multiOutput() const { return bundle().outputs == 16; }
    const Reset& reset() const { return std::get<1>(GetParam()); }
    Nubra::Edition edition() const {
        return multiOutput() ? Nubra::Edition::multiOutput : Nubra::Edition::singleOutput;
    }

    void SetUp() override {
        // The base class loads the bundle and fetches the factory that startPlugin needs.
        Vst3BundleHostFor::SetUp();
        ASSERT_TRUE(m_vst2.isLoaded());
        m_entry = reinterpret_cast<EntryPoint>(m_vst2.getProcAddress("VSTPluginMain"));
        ASSERT_NE(m_entry, nullptr);
        // The VST2 counterpart of the context that CVst3Instance fills in: same rate, same tempo,
        // transport playing.
        m_host2.timeInfo.sampleRate = kRate;
        m_host2.timeInfo.tempo = kTempo;
        m_host2.timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    }

    std::unique_ptr<IPlayedInstance> make(Sequence sequence) {
        std::unique_ptr<IPlayedInstance> instance;
        if (sequence == Sequence::vst2MainsOffOn)
            instance = std::make_unique<CVst2Instance>(m_entry, m_host2);
        else
            instance = std::make_unique<CVst3Instance>(startPlugin());
        // Without this only MIDI channel 0 would be played, and the multi edition's second pad
        // would stay silent.
        instance->setChannels(playedPads(edition()));
        return instance;
    }

    CDynlibWrapper m_vst2{multiOutput() ? CORVANE_VST2_INSTRUMENT_MULTI_OUTPUT_LIBRARY
                                        : CORVANE_VST2_INSTRUMENT_SINGLE_OUTPUT_LIBRARY,
                          false};
    EntryPoint m_entry = nullptr;
    // Lives in the fixture, so it outlasts the instances, which are local to the test body.
    CVst2TestHost m_host2;
};

} // namespace

// Each kit played, reset and compared with a fresh instance given its state. Every edition and
// reset is a case of its own, so that they run side by side.
TEST_P(VstReset, AResetInstancePlaysLikeAFreshOneGivenItsState) {
    const Sequence sequence = reset().sequence;
    for (size_t kit = 0; kit < std::size(kKits); ++kit) {
        const std::vector<uint8_t> state = kitState(edition(), kit);
        SCOPED_TRACE(std::string(kKits[kit].name) + ", " + reset().description);
        auto played = make(sequence);
        played->load(state);
        // Held notes, arpeggiator, gate and effects are all in motion when the reset comes; this
        // stretch is not recorded.
        played->play(kBlocksBefore, -1, nullptr);
        // Saved on both sides of the reset, to show that it clears running state without touching
        // the settings.
        const std::vector<uint8_t> beforeReset = played->save();
        played->reset(sequence);
        const std::vector<uint8_t> saved = played->save();
        EXPECT_EQ(saved, beforeReset) << "the reset leaves the state as it was";
        Recording afterReset;
        played->play(kBlocksAfter, kNotesOffBlock, &afterReset);

        auto fresh = make(sequence);
        // The fresh instance loads what the reset one saved, not the kit's first state, so the two
        // differ only in having played before.
        fresh->load(saved);
        Recording fromFresh;
        fresh->play(kBlocksAfter, kNotesOffBlock, &fromFresh);

        ASSERT_EQ(afterReset.size(), fromFresh.size());
        // Two silent recordings would compare as equal, so each played pad must first be heard on
        // its own bus.
        for (int32_t pad = 0; pad < playedPads(edition()); ++pad)
            EXPECT_GT(busPeak(fromFresh, pad), 0.01f) << "pad " << pad + 1 << " sounds";
        const Difference d = compare(afterReset, fromFresh);
        EXPECT_FALSE(d.any) << "first at channel " << d.channel << ", frame " << d.frame << "; largest "
                            << d.largest;
    }
}

// Two bundles times three resets make six cases, each of which goes through both kits.
INSTANTIATE_TEST_SUITE_P(
    Editions, VstReset,
    ::testing::Combine(::testing::Values(Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_MULTI_MODULE, "JTV Corvane", 16,
                                                          "JTCV", "JTV Corvane Stereo Out 1"},
                                         Vst3Test::Bundle{CORVANE_VST3_INSTRUMENT_SINGLE_MODULE, "JTV Corvane Single",
                                                          1, "JTCv", "JTV Corvane Single Stereo Out 1"}),
                       ::testing::ValuesIn(kResets)),
    [](const ::testing::TestParamInfo<VstReset::ParamType>& info) {
        const bool multi = std::get<0>(info.param).outputs == 16;
        // Gives names such as MultiOutput_Vst3FullReset.
        return std::string(multi ? "MultiOutput_" : "SingleOutput_") + std::get<1>(info.param).caseName;
    });
