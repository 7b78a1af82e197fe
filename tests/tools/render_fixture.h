// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built offline host as a person would, and builds the files it is given: standard MIDI
// files, WAV samples and banks made by a real instrument. Shared by the host's tests.
#pragma once

#include "framework/nubra/instance_factory.h"
#include "instrument/offline/pad_sample_loader.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/wav_file_writer.h"
#include "instrument/preferences/global_preferences.h"
#include "instrument/sampler/instrument_pad.h"
#include "instrument/sampler/jtv_sampler.h"
#include "instrument/state/sampler_state.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RenderTest {

struct Run {
    int exitCode = -1; // -1: ended by a signal
    int signal = 0;    // the signal that ended it, or 0
    std::string out;
    std::string err;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// How the program is started beside its arguments.
struct RunSetup {
    // > 0: every write past that many bytes of a file fails (with SIGXFSZ, as the system sends it).
    rlim_t fileSizeLimit = 0;
    // > 0: the program's address space is bounded to that many bytes, so a large allocation fails.
    rlim_t addressSpaceLimit = 0;
    // Standard output or error is a pipe whose reading end is closed: each write to it fails.
    bool closedStdout = false;
    bool closedStderr = false;
};

// Starts corvane_render with the arguments, its output and error in files under scratch unless
// the setup closes them; finishRender waits for it.
inline pid_t startRender(const std::vector<std::string>& arguments, const std::string& scratch,
                         const RunSetup& setup = {}) {
    const std::string outPath = scratch + "/stdout.txt";
    const std::string errPath = scratch + "/stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        auto redirect = [](int target, bool closed, const std::string& path) {
            int fds[2] = {-1, -1};
            if (closed && pipe(fds) == 0) {
                ::close(fds[0]);
                dup2(fds[1], target);
                ::close(fds[1]);
            } else {
                dup2(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), target);
            }
        };
        redirect(1, setup.closedStdout, outPath);
        redirect(2, setup.closedStderr, errPath);
        // The program's own answer to each signal is under test: nothing is inherited.
        for (int number : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            std::signal(number, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const rlimit noCore{0, 0}; // SIGQUIT dumps no core
        setrlimit(RLIMIT_CORE, &noCore);
        if (setup.fileSizeLimit > 0) {
            const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (setup.addressSpaceLimit > 0) {
            const rlimit limit{setup.addressSpaceLimit, setup.addressSpaceLimit};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::vector<char*> argv{const_cast<char*>(CORVANE_RENDER_PROGRAM)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(CORVANE_RENDER_PROGRAM, argv.data());
        _exit(127);
    }
    return child;
}

inline Run finishRender(pid_t child, const std::string& scratch) {
    const std::string outPath = scratch + "/stdout.txt";
    const std::string errPath = scratch + "/stderr.txt";
    Run run;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        if (WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            run.signal = WTERMSIG(status);
        }
    }
    run.out = readText(outPath);
    run.err = readText(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return run;
}

// Runs corvane_render with the arguments; fileSizeLimit > 0 makes every write past that many
// bytes of a file fail, as a full disk does.
inline Run runRender(const std::vector<std::string>& arguments, const std::string& scratch, rlim_t fileSizeLimit = 0) {
    RunSetup setup;
    setup.fileSizeLimit = fileSizeLimit;
    return finishRender(startRender(arguments, scratch, setup), scratch);
}

// True once the process has ended (and waits to be collected).
inline bool hasEnded(pid_t child) {
    std::ifstream in("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(in, line);
    const size_t name = line.rfind(')');
    return name == std::string::npos || (name + 2 < line.size() && line[name + 2] == 'Z');
}

// The hidden temporary files the program is writing in a folder.
inline size_t temporaryFiles(const std::string& folder) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        count += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    }
    return count;
}

// Every entry of a folder (hidden ones too) with its bytes, so a test sees any new, changed or
// removed file.
inline std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        std::error_code noFile; // a loop of links has no type to read
        entries[name] = entry.is_regular_file(noFile) ? readText(entry.path().string()) : std::string("<not a file>");
    }
    return entries;
}

inline std::vector<uint8_t> variableLength(uint32_t value) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(value & 0x7F)};
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), static_cast<uint8_t>((value & 0x7F) | 0x80));
    }
    return bytes;
}

// A format-0 file of one track holding the events (each already with its delta time).
inline std::vector<uint8_t> midiFile(uint16_t division, const std::vector<uint8_t>& events) {
    std::vector<uint8_t> track = events;
    const std::vector<uint8_t> end{0x00, 0xFF, 0x2F, 0x00};
    track.insert(track.end(), end.begin(), end.end());
    std::vector<uint8_t> bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1};
    bytes.push_back(static_cast<uint8_t>(division >> 8));
    bytes.push_back(static_cast<uint8_t>(division));
    const auto size = static_cast<uint32_t>(track.size());
    const std::vector<uint8_t> header{'M',
                                      'T',
                                      'r',
                                      'k',
                                      static_cast<uint8_t>(size >> 24),
                                      static_cast<uint8_t>(size >> 16),
                                      static_cast<uint8_t>(size >> 8),
                                      static_cast<uint8_t>(size)};
    bytes.insert(bytes.end(), header.begin(), header.end());
    bytes.insert(bytes.end(), track.begin(), track.end());
    return bytes;
}

// Notes (channel 0-based, note) at frame 0 held for the seconds, at 120 BPM.
inline std::vector<uint8_t> heldNotes(const std::vector<std::pair<uint8_t, uint8_t>>& notes, double seconds) {
    constexpr uint16_t kDivision = 96; // ticks per quarter note, two quarters a second
    std::vector<uint8_t> events;
    for (const auto& [channel, note] : notes) {
        const std::vector<uint8_t> on{0x00, static_cast<uint8_t>(0x90 | channel), note, 100};
        events.insert(events.end(), on.begin(), on.end());
    }
    bool first = true;
    for (const auto& [channel, note] : notes) {
        const std::vector<uint8_t> delta =
            variableLength(first ? static_cast<uint32_t>(std::lround(seconds * 2 * kDivision)) : 0);
        events.insert(events.end(), delta.begin(), delta.end());
        const std::vector<uint8_t> off{static_cast<uint8_t>(0x80 | channel), note, 0};
        events.insert(events.end(), off.begin(), off.end());
        first = false;
    }
    return midiFile(kDivision, events);
}

// A short decaying tone as a stereo float WAV file.
inline void writeTone(const std::string& path, float hz = 220.0f) {
    constexpr int32_t kFrames = 4800;
    std::vector<float> left(kFrames);
    for (int32_t i = 0; i < kFrames; ++i) {
        left[static_cast<size_t>(i)] =
            0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / 48000.0f) * (1.0f - i / float(kFrames));
    }
    const float* channels[2] = {left.data(), left.data()};
    writeBytes(path, CWavFileWriter::encode(channels, 2, kFrames, 48000));
}

// What a bank made for a test holds beyond its samples.
struct BankExtras {
    bool busPerPad = false;    // each pad sent to its own output bus
    bool embedSamples = false; // the samples' data saved in the bank
    std::vector<PadEffectOption> effects;
};

// A ".CorvaneBank" of the multi-output edition with the samples on pads (0-based), each pad
// sent to its own output bus when busPerPad is set.
inline std::vector<uint8_t> makeBank(const std::vector<std::pair<int32_t, std::string>>& samples,
                                     const BankExtras& extras) {
    Nubra::setEdition(Nubra::Edition::multiOutput);
    setInstrumentPadFactory(nullptr);
    auto instrument = std::make_unique<CJTV_Sampler>(nullptr);
    instrument->setSampleRate(48000.0f);
    for (const auto& [pad, path] : samples) {
        std::string error;
        EXPECT_TRUE(loadPadSampleFile(*instrument, pad, path, error)) << error;
        if (extras.busPerPad) {
            instrument->setPadOutput(pad, pad);
        }
    }
    std::string error;
    EXPECT_TRUE(applyEffectOptions(*instrument, extras.effects, error)) << error;
    setSaveSamplesInProject(extras.embedSamples);
    CSamplerState& state = instrument->getSamplerState();
    state.setBankMode(true);
    const void* data = nullptr;
    const int32_t size = state.getState(&data);
    state.setBankMode(false);
    setSaveSamplesInProject(false);
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

inline std::vector<uint8_t> makeBank(const std::vector<std::pair<int32_t, std::string>>& samples,
                                     bool busPerPad = false) {
    BankExtras extras;
    extras.busPerPad = busPerPad;
    return makeBank(samples, extras);
}

} // namespace RenderTest
