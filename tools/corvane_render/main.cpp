// SPDX-License-Identifier: GPL-3.0-or-later
// corvane_render: the offline host. Builds an instrument of either edition, loads samples onto
// pads, plays a MIDI file or the built-in demo beat on its synthesised kit through it in host
// blocks and writes each output bus that sounds to a WAV file as it renders. The exit codes are
// RenderExit's: 0 written, 1 refused before rendering, 2 failed (nothing written), 3 written but
// samples of the bank were missing.
#include "framework/core/strings.h"
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/bank_loader.h"
#include "instrument/offline/demo_kit.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/midi_file.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/pad_sounds.h"
#include "instrument/offline/render_inputs.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/render_outputs.h"
#include "instrument/offline/sample_report.h"
#include "instrument/offline/stop_signals.h"
#include "instrument/sampler/jtv_sampler.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr double kProgressFromSeconds = 10.0;

int fail(const std::string& message, int code = kExitRefused) {
    std::fprintf(stderr, "corvane_render: %s\n", message.c_str());
    return code;
}

// Renders go to "renders" in the build folder the program was built in (beside tools/), so the
// source tree stays clean; the current folder when that cannot be found or made.
std::filesystem::path defaultFolder() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !self.has_parent_path()) {
        return std::filesystem::current_path(error);
    }
    const std::filesystem::path folder = self.parent_path().parent_path() / "renders";
    std::filesystem::create_directories(folder, error);
    return error ? std::filesystem::current_path(error) : folder;
}

std::string defaultOutput(const RenderOptions& options) {
    if (!options.output.empty()) {
        return options.output;
    }
    const std::string name = options.midiFile.empty()
                                 ? "corvane-demo.wav"
                                 : std::filesystem::path(options.midiFile).stem().string() + ".wav";
    return (defaultFolder() / name).string();
}

int run(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "%s", renderUsage());
        return fail(error);
    }
    if (options.help) {
        std::printf("%s", renderUsage());
        return kExitWritten;
    }

    Nubra::setEdition(options.singleOutput ? Nubra::Edition::singleOutput : Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(options.sampleRate);
    instrument->setBlockSize(options.blockSize);
    const int32_t padCount = instrument->getPadCount();

    // The length first: a render that could not be written is refused before anything is loaded.
    MidiFileContent content;
    if (!options.midiFile.empty()) {
        if (!CMidiFileReader::readFile(options.midiFile, options.sampleRate, content, error)) {
            return fail(error);
        }
    } else {
        content = makeDemoPattern(options.sampleRate, padCount);
    }
    const auto tailFrames = static_cast<int64_t>(std::llround(options.tailSeconds * options.sampleRate));
    const int64_t frames = COfflineRenderer::renderLength(content, tailFrames);
    if (!CRenderOutputs::checkLength(frames, options.sampleRate, error)) {
        return fail(error);
    }
    CRenderOutputs outputs(defaultOutput(options), frames, static_cast<uint32_t>(options.sampleRate),
                           options.singleOutput ? 1 : RenderedAudio::kBuses);
    if (!outputs.check(optionInputs(options), error) || !checkImpulseFiles(options.effects, error)) {
        return fail(error);
    }

    // A load that failed for want of memory is no refusal of the file: it ends as a failed render.
    bool outOfMemory = false;
    auto failLoad = [&] { return outOfMemory ? fail(error + "; nothing written", kExitFailed) : fail(error); };
    if (!options.bank.empty()) {
        // The bank's own samples and impulses are inputs too: a render written over one would
        // play in its place the next time.
        if (!loadBankFile(*instrument, options.bank, error, &outOfMemory)) {
            return failLoad();
        }
        if (!outputs.checkInputs(instrumentInputs(*instrument), error)) {
            return fail(error);
        }
    }
    bool kitLoaded = false;
    // A bank brings its own sounds for the beat; without one the pads get the demo kit.
    if (options.midiFile.empty() && options.bank.empty()) {
        if (!loadDemoKit(*instrument, error)) {
            return fail(error);
        }
        kitLoaded = true;
    }
    for (const PadSampleOption& each : options.samples) {
        if (!loadPadSampleFile(*instrument, each.pad, each.path, error, &outOfMemory)) {
            return failLoad();
        }
    }
    if (!applyEffectOptions(*instrument, options.effects, error, &outOfMemory)) {
        return failLoad();
    }
    // Which buses can sound is known once the pads are loaded; only their files are checked, so
    // nothing at the name of a bus that stays silent refuses the render.
    std::vector<RenderInput> inputs = optionInputs(options);
    const std::vector<RenderInput> loaded = instrumentInputs(*instrument);
    inputs.insert(inputs.end(), loaded.begin(), loaded.end());
    if (!outputs.checkBuses(busesThatCanSound(*instrument, RenderedAudio::kBuses), inputs, error)) {
        return fail(error);
    }
    const std::vector<MissingSample> missing = findMissingSamples(*instrument);
    for (const MissingSample& each : missing) {
        std::fprintf(stderr, "corvane_render: %s\n", describeMissingSample(each).c_str());
    }
    const std::vector<SilentNotes> silent = findNotesWithoutSample(*instrument, content);

    COfflineRenderer renderer(*instrument, options.blockSize);
    if (kitLoaded) {
        renderer.settle();
    }
    const double seconds = static_cast<double>(frames) / options.sampleRate;
    int lastShown = -1;
    auto progress = [&](double fraction) {
        const int percent = static_cast<int>(fraction * 100.0);
        if (seconds >= kProgressFromSeconds && percent / 10 != lastShown) {
            lastShown = percent / 10;
            std::fprintf(stderr, "\rrendering %3d%%", percent);
            std::fflush(stderr);
        }
    };
    const RenderSummary summary = renderer.renderTo(content, tailFrames, outputs, progress);
    if (lastShown >= 0) {
        std::fprintf(stderr, "\n");
    }
    instrument.reset();

    if (!summary.complete()) {
        outputs.discard();
        return fail(outputs.writeError() + "; nothing written", kExitFailed);
    }
    if (!summary.finite) {
        outputs.discard();
        return fail("the render produced values that are not numbers; nothing written", kExitFailed);
    }
    std::vector<std::string> written;
    if (!outputs.commit(summary, written, error)) {
        return fail(error + "; nothing written", kExitFailed);
    }
    // Told once the files stand in place: a commit that fails has rendered nothing a person keeps.
    std::printf("Rendered %.2f s at %.0f Hz (%s edition, %zu MIDI event%s, blocks of %d).\n",
                static_cast<double>(summary.frames) / options.sampleRate, static_cast<double>(options.sampleRate),
                options.singleOutput ? "single-output" : "multi-output", content.events.size(),
                content.events.size() == 1 ? "" : "s", options.blockSize);
    if (written.empty()) {
        std::printf("No output bus sounded, so no file was written.\n");
    }
    size_t shownBus = 0;
    for (int32_t bus = 0; bus < RenderedAudio::kBuses && shownBus < written.size(); ++bus) {
        if (!summary.sounds(bus)) {
            continue;
        }
        std::error_code ignored;
        const std::string shown = std::filesystem::absolute(written[shownBus++], ignored).string();
        std::printf("Bus %d: peak %.3f%s -> %s\n", bus + 1, static_cast<double>(summary.peak[bus]),
                    summary.peak[bus] > 1.0f ? " (above full scale)" : "", Core::quotedName(shown).c_str());
    }
    for (const SilentNotes& each : silent) {
        std::fprintf(stderr, "corvane_render: %s\n", describeSilentNotes(each).c_str());
    }
    // Notes that reach no sound are ordinary (a General MIDI file on a small kit), so they are
    // only told; a bank whose samples were not found did not render what it holds.
    if (!missing.empty()) {
        std::fprintf(stderr, "corvane_render: samples of the bank are missing; the render is incomplete\n");
        return kExitIncomplete;
    }
    return kExitWritten;
}

} // namespace

// Nothing a person gives the program ends it with an uncaught exception: what escapes the render
// is reported, and the outputs' temporary files have been removed on the way out.
int main(int argc, char** argv) {
    CStopSignals::install();
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        return fail("out of memory; nothing written", kExitFailed);
    } catch (const std::exception& e) {
        return fail(std::string("unexpected error: ") + e.what() + "; nothing written", kExitFailed);
    } catch (...) {
        return fail("unexpected error; nothing written", kExitFailed);
    }
}
