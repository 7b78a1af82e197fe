// SPDX-License-Identifier: GPL-3.0-or-later
// corvane_render: the offline host. Builds an instrument of either edition, loads samples onto
// pads, plays a MIDI file or the built-in demo beat on its synthesised kit through it in host
// blocks and writes each output bus that sounds to a WAV file. Exits 0 on success, 1 on bad input, 2 when writing
// fails.
#include "framework/nubra/instance_factory.h"
#include "instrument/offline/bank_loader.h"
#include "instrument/offline/demo_kit.h"
#include "instrument/offline/demo_pattern.h"
#include "instrument/offline/midi_file.h"
#include "instrument/offline/offline_renderer.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/sampler/jtv_sampler.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kProgressFromSeconds = 10.0;

int fail(const std::string& message, int code = 1) {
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

// name.wav for bus 1 of 1; name-bus03.wav for bus 3 when several sound.
std::string busPath(const std::string& output, int32_t bus, bool several) {
    if (!several) {
        return output;
    }
    std::filesystem::path path(output);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-bus%02d", bus + 1);
    const std::string extension = path.has_extension() ? path.extension().string() : ".wav";
    return (path.parent_path() / (path.stem().string() + suffix + extension)).string();
}

} // namespace

int main(int argc, char** argv) {
    RenderOptions options;
    std::string error;
    if (!parseRenderOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "%s", renderUsage());
        return fail(error);
    }
    if (options.help) {
        std::printf("%s", renderUsage());
        return 0;
    }

    Nubra::setEdition(options.singleOutput ? Nubra::Edition::singleOutput : Nubra::Edition::multiOutput);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(options.sampleRate);
    instrument->setBlockSize(options.blockSize);
    const int32_t padCount = instrument->getPadCount();

    if (!options.bank.empty() && !loadBankFile(*instrument, options.bank, error)) {
        return fail(error);
    }
    MidiFileContent content;
    bool kitLoaded = false;
    if (!options.midiFile.empty()) {
        if (!CMidiFileReader::readFile(options.midiFile, options.sampleRate, content, error)) {
            return fail(error);
        }
    } else {
        content = makeDemoPattern(options.sampleRate, padCount);
        // A bank brings its own sounds for the beat; without one the pads get the demo kit.
        if (options.bank.empty()) {
            if (!loadDemoKit(*instrument, error)) {
                return fail(error);
            }
            kitLoaded = true;
        }
    }
    for (const PadSampleOption& each : options.samples) {
        if (!loadPadSampleFile(*instrument, each.pad, each.path, error)) {
            return fail(error);
        }
    }

    if (!applyEffectOptions(*instrument, options.effects, error)) {
        return fail(error);
    }

    COfflineRenderer renderer(*instrument, options.blockSize);
    if (kitLoaded) {
        renderer.settle();
    }
    const auto tailFrames = static_cast<int64_t>(std::llround(options.tailSeconds * options.sampleRate));
    const double seconds = static_cast<double>(content.lengthFrames + tailFrames) / options.sampleRate;
    int lastShown = -1;
    auto progress = [&](double fraction) {
        const int percent = static_cast<int>(fraction * 100.0);
        if (seconds >= kProgressFromSeconds && percent / 10 != lastShown) {
            lastShown = percent / 10;
            std::fprintf(stderr, "\rrendering %3d%%", percent);
            std::fflush(stderr);
        }
    };
    const RenderedAudio audio = renderer.render(content, tailFrames, progress);
    if (lastShown >= 0) {
        std::fprintf(stderr, "\n");
    }
    instrument.reset();

    if (!audio.finite) {
        return fail("the render produced values that are not numbers; nothing written", 2);
    }
    int32_t sounding = 0;
    for (int32_t bus = 0; bus < RenderedAudio::kBuses; ++bus) {
        sounding += audio.sounds(bus) ? 1 : 0;
    }
    std::printf("Rendered %.2f s at %.0f Hz (%s edition, %zu MIDI events, blocks of %d).\n",
                static_cast<double>(audio.frames) / options.sampleRate, static_cast<double>(options.sampleRate),
                options.singleOutput ? "single-output" : "multi-output", content.events.size(), options.blockSize);
    if (sounding == 0) {
        std::printf("No output bus sounded, so no file was written.\n");
        return 0;
    }
    const std::string output = defaultOutput(options);
    for (int32_t bus = 0; bus < RenderedAudio::kBuses; ++bus) {
        if (!audio.sounds(bus)) {
            continue;
        }
        const std::string path = busPath(output, bus, sounding > 1);
        if (!CWavFileWriter::write(path, audio.left(bus), audio.right(bus), audio.frames,
                                   static_cast<uint32_t>(options.sampleRate), error)) {
            return fail(error, 2);
        }
        std::error_code ignored;
        const std::string shown = std::filesystem::absolute(path, ignored).string();
        std::printf("Bus %d: peak %.3f%s -> %s\n", bus + 1, static_cast<double>(audio.peak[bus]),
                    audio.peak[bus] > 1.0f ? " (above full scale)" : "", shown.c_str());
    }
    return 0;
}
