// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/render_outputs.h"

#include "framework/core/files.h"
#include "framework/core/strings.h"
#include "instrument/offline/block_scan.h"
#include "instrument/offline/render_options.h"
#include "instrument/offline/wav_file_writer.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr uint32_t kChannels = 2;
// Frames of silence written at a time before a bus's first sound.
constexpr int64_t kSilenceChunkFrames = 4096;

// "1:02:03" or "2:03.5".
std::string durationText(double seconds) {
    char text[48];
    const auto whole = static_cast<long long>(seconds);
    if (whole >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%04.1f", whole / 60, seconds - static_cast<double>(whole / 60 * 60));
    }
    return text;
}

// Where a file written at path lands, the same text however the path names it: the folder of
// the file a link leads to, without links, and the name there.
std::string landingPlace(const std::string& path) {
    const std::string target = Core::writeTarget(path);
    const std::string folder = outputFolder(target);
    char* resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return target;
    }
    std::string place(resolved);
    std::free(resolved);
    const size_t slash = target.find_last_of('/');
    return place + "/" + (slash == std::string::npos ? target : target.substr(slash + 1));
}

} // namespace

CRenderOutputs::CRenderOutputs(const std::string& output, int64_t frames, uint32_t sampleRate, int32_t busCount,
                               COutputFileSystem& files)
    : m_given(output), m_output(Core::writeTarget(output)), m_frames(frames), m_sampleRate(sampleRate),
      m_busCount(std::clamp(busCount, 1, RenderedAudio::kBuses)), m_files(files) {
    m_buses.resize(static_cast<size_t>(m_busCount));
}

std::string CRenderOutputs::busPath(const std::string& output, int32_t bus, bool several) {
    if (!several) {
        return output;
    }
    std::filesystem::path path(output);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-bus%02d", bus + 1);
    const std::string extension = path.has_extension() ? path.extension().string() : ".wav";
    return (path.parent_path() / (path.stem().string() + suffix + extension)).string();
}

bool CRenderOutputs::checkLength(int64_t frames, double sampleRate, std::string& error) {
    const double seconds = static_cast<double>(frames) / sampleRate;
    // The limit is inclusive: the last frame may stand at the limit itself. A file whose last
    // event falls at exactly two hours renders up to that event's frame, one past two hours' worth.
    const auto limitFrames = static_cast<int64_t>(std::floor(kMaxRenderSeconds * sampleRate));
    if (frames - 1 > limitFrames) {
        const std::string limit = durationText(kMaxRenderSeconds);
        std::string length = durationText(seconds) + " (h:mm:ss)";
        // Less than a second past, the whole seconds read as the limit: the frames past it say the length.
        if (durationText(seconds) == limit) {
            length += " and " + std::to_string(frames - limitFrames) + " frames";
        }
        error = "the render would last " + length + ", longer than the " + limit + " a render can last";
        return false;
    }
    const int64_t most = CWavFileWriter::maxFrames(kChannels);
    if (frames > most) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "the render would take %lld frames (%s at %.0f Hz), more than the %lld frames (%s) a WAV "
                      "file holds",
                      static_cast<long long>(frames), durationText(seconds).c_str(), sampleRate,
                      static_cast<long long>(most), durationText(static_cast<double>(most) / sampleRate).c_str());
        error = text;
        return false;
    }
    return true;
}

std::vector<std::string> CRenderOutputs::targets() const {
    std::vector<std::string> paths{m_output};
    for (int32_t bus : m_checkedBuses) {
        paths.push_back(busPath(m_output, bus, true));
    }
    return paths;
}

bool CRenderOutputs::checkTarget(const std::string& output, std::string& error) const {
    // Checked where the file will be written: a link at the name is followed as the write follows it.
    const std::string target = Core::writeTarget(output);
    if (!checkOutputFolder(outputFolder(target), m_files, error)) {
        return false;
    }
    // A name the file system cannot take would only fail once the render is done.
    if (!checkOutputName(target, error)) {
        return false;
    }
    const std::string obstacle = outputObstacle(target);
    if (!obstacle.empty()) {
        error = "the output " + Core::quotedName(target) + " " + obstacle;
        return false;
    }
    struct stat info {};
    if (stat(target.c_str(), &info) == 0 && isWriteProtected(info)) {
        error = "the output " + Core::quotedName(target) +
                " is write-protected, so it is kept (choose another --output, or make it writable to replace it)";
        return false;
    }
    return true;
}

bool CRenderOutputs::checkRoom(const std::string& output, std::string& error) const {
    const std::string folder = outputFolder(Core::writeTarget(output));
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0) {
        const uint64_t free = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
        const uint64_t need = CWavFileWriter::fileBytes(kChannels, m_frames);
        if (free < need) {
            error = "the render needs " + Core::byteCountText(need) + " for each bus that sounds, and " +
                    Core::quotedName(folder) + " has " + Core::byteCountText(free) + " free";
            return false;
        }
    }
    return true;
}

bool CRenderOutputs::checkTargets(const std::vector<std::string>& paths, const std::vector<RenderInput>& inputs,
                                  std::string& error) const {
    for (const std::string& path : paths) {
        if (!checkTarget(path, error)) {
            return false;
        }
    }
    if (!checkInputs(inputs, error)) {
        return false;
    }
    for (const std::string& path : paths) {
        if (!checkRoom(path, error)) {
            return false;
        }
    }
    return true;
}

bool CRenderOutputs::check(const std::vector<RenderInput>& inputs, std::string& error) const {
    // What the name as given leads to, as the system follows it: a link to a terminal or a pipe
    // ("/dev/stdout") has no place in a folder that its followed name could show.
    const std::string leadsTo = outputObstacle(m_given);
    if (!leadsTo.empty()) {
        error = "the output " + Core::quotedName(m_given) + " " + leadsTo;
        return false;
    }
    return checkTargets(targets(), inputs, error);
}

bool CRenderOutputs::checkBuses(const std::vector<int32_t>& buses, const std::vector<RenderInput>& inputs,
                                std::string& error) {
    m_checkedBuses.clear();
    // With one bus that can sound its file is the output itself, which check() took.
    if (m_busCount > 1 && buses.size() > 1) {
        for (int32_t bus : buses) {
            if (bus >= 0 && bus < m_busCount) {
                m_checkedBuses.push_back(bus);
            }
        }
    }
    std::vector<std::string> paths;
    std::vector<std::string> places;
    for (int32_t bus : m_checkedBuses) {
        paths.push_back(busPath(m_output, bus, true));
        places.push_back(landingPlace(paths.back()));
    }
    // Two names that lead to one file would leave only the last bus's render there.
    for (size_t i = 0; i < places.size(); ++i) {
        for (size_t j = i + 1; j < places.size(); ++j) {
            if (places[i] == places[j]) {
                error = "the outputs " + Core::quotedName(paths[i]) + " and " + Core::quotedName(paths[j]) +
                        " lead to the same file " + Core::quotedName(places[i]) + "; one bus would overwrite the other";
                return false;
            }
        }
    }
    return checkTargets(paths, inputs, error);
}

bool CRenderOutputs::checkInputs(const std::vector<RenderInput>& inputs, std::string& error) const {
    struct Input {
        const RenderInput* input;
        struct stat info;
    };
    std::vector<Input> read;
    for (const RenderInput& input : inputs) {
        struct stat info {};
        if (!input.path.empty() && stat(input.path.c_str(), &info) == 0) {
            read.push_back({&input, info});
        }
    }
    for (const std::string& target : targets()) {
        struct stat info {};
        if (stat(target.c_str(), &info) != 0) {
            continue;
        }
        for (const Input& each : read) {
            if (each.info.st_dev == info.st_dev && each.info.st_ino == info.st_ino) {
                error = "the output " + Core::quotedName(target) + " is the input " +
                        Core::quotedName(each.input->path) + " (" + each.input->what +
                        "); it would be overwritten (choose another --output)";
                return false;
            }
        }
    }
    return true;
}

bool CRenderOutputs::startBus(size_t bus, std::string& error) {
    // Which name a file takes is known once the render shows how many buses sound. Until then
    // each takes the name it would have if the render ended now, so that a failed write names
    // the file it was writing; the commit gives the final names.
    const bool several = std::any_of(m_buses.begin(), m_buses.end(), [](const auto& other) { return !!other; });
    auto file = std::make_unique<COutputFile>(m_files);
    if (!file->open(busPath(m_output, static_cast<int32_t>(bus), several), error)) {
        return false;
    }
    for (size_t other = 0; several && other < m_buses.size(); ++other) {
        if (m_buses[other] && !m_buses[other]->retarget(busPath(m_output, static_cast<int32_t>(other), true), error)) {
            return false;
        }
    }
    const std::vector<uint8_t> head = CWavFileWriter::header(kChannels, m_frames, m_sampleRate);
    if (head.empty()) {
        error = "a WAV file cannot hold " + std::to_string(m_frames) + " frames";
        return false;
    }
    if (!file->write(head.data(), head.size(), error)) {
        return false;
    }
    // The silence before the bus's first sound.
    const std::vector<float> zeros(static_cast<size_t>(kChannels * kSilenceChunkFrames), 0.0f);
    for (int64_t done = 0; done < m_position;) {
        const int64_t n = std::min(kSilenceChunkFrames, m_position - done);
        if (!file->write(zeros.data(), static_cast<size_t>(n) * kChannels * sizeof(float), error)) {
            return false;
        }
        done += n;
    }
    m_buses[bus] = std::move(file);
    return true;
}

bool CRenderOutputs::takeBlock(const float* const* channels, int32_t frames) {
    m_interleaved.resize(static_cast<size_t>(frames) * kChannels);
    for (size_t bus = 0; bus < m_buses.size(); ++bus) {
        const float* left = channels[2 * bus];
        const float* right = channels[2 * bus + 1];
        if (!m_buses[bus]) {
            if (OfflineScan::onlyPositiveZeros(left, frames) && OfflineScan::onlyPositiveZeros(right, frames)) {
                continue;
            }
            if (!startBus(bus, m_writeError)) {
                return false;
            }
        }
        for (int32_t i = 0; i < frames; ++i) {
            m_interleaved[2 * static_cast<size_t>(i)] = left[i];
            m_interleaved[2 * static_cast<size_t>(i) + 1] = right[i];
        }
        if (!m_buses[bus]->write(m_interleaved.data(), m_interleaved.size() * sizeof(float), m_writeError)) {
            return false;
        }
    }
    m_position += frames;
    return true;
}

bool CRenderOutputs::commit(const RenderSummary& summary, std::vector<std::string>& written, std::string& error) {
    written.clear();
    if (!summary.complete() || m_position != m_frames) {
        error = m_writeError.empty() ? "the render did not finish" : m_writeError;
        discard();
        return false;
    }
    int32_t sounding = 0;
    for (size_t bus = 0; bus < m_buses.size(); ++bus) {
        sounding += summary.sounds(static_cast<int32_t>(bus)) && m_buses[bus] ? 1 : 0;
    }
    std::vector<COutputFile*> files;
    std::vector<std::string> paths;
    for (size_t bus = 0; bus < m_buses.size(); ++bus) {
        if (!m_buses[bus]) {
            continue;
        }
        if (!summary.sounds(static_cast<int32_t>(bus))) {
            m_buses[bus]->discard(); // left silence only below the threshold
            continue;
        }
        if (!m_buses[bus]->retarget(busPath(m_output, static_cast<int32_t>(bus), sounding > 1), error) ||
            !m_buses[bus]->finish(error)) {
            discard();
            return false;
        }
        paths.push_back(m_buses[bus]->target());
        files.push_back(m_buses[bus].get());
    }
    if (!COutputFile::commitAll(files, error)) {
        discard();
        return false;
    }
    written = paths;
    return true;
}

void CRenderOutputs::discard() {
    for (std::unique_ptr<COutputFile>& file : m_buses) {
        if (file) {
            file->discard();
        }
    }
}
