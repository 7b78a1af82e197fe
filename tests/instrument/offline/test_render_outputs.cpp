// SPDX-License-Identifier: GPL-3.0-or-later
// The offline host's outputs over a file system that fails on cue: a full disk, a failure on the
// second of several buses while writing or while putting the files in place, with and without
// hard links. Each leaves the folder exactly as it was; a whole render replaces what was there.
#include "instrument/offline/render_outputs.h"

#include "instrument/offline/wav_file_writer.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int64_t kFrames = 4096;
constexpr int32_t kBlock = 512;
constexpr int32_t kBuses = RenderedAudio::kBuses;

// Every entry with its bytes; a folder, pipe or link that leads nowhere is named, not read.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::error_code noFile;
        std::string& bytes = entries[entry.path().filename().string()];
        if (entry.is_regular_file(noFile)) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes = std::string(std::istreambuf_iterator<char>(in), {});
        } else {
            bytes = entry.is_directory(noFile) ? "<folder>" : "<not a file>";
        }
    }
    return entries;
}

// A snapshot taken while the render's temporary files exist, as it should be once they are gone.
std::map<std::string, std::string> withoutTemporaries(std::map<std::string, std::string> entries) {
    std::erase_if(entries, [](const auto& entry) { return entry.first.find(".tmp-") != std::string::npos; });
    return entries;
}

// The real file system, but the write that would take a file past byteLimit fails as a full
// disk, and so does the nth write, link or rename asked for (counted from 1; 0 never). A folder
// whose mode denies writing refuses new files even to root, and with otherDisk every folder is
// on a file system of its own.
class CFailingFiles final : public COutputFileSystem {
public:
    uint64_t byteLimit = UINT64_MAX;
    int failWrite = 0;
    int failRename = 0;
    bool noLinks = false;
    bool otherDisk = false;

    int createNew(const std::string& path) override {
        struct stat folder {};
        if (stat(outputFolder(path).c_str(), &folder) == 0 && (folder.st_mode & S_IWUSR) == 0) {
            errno = EACCES;
            return -1;
        }
        return COutputFileSystem::createNew(path);
    }
    bool write(int fd, const void* bytes, size_t count) override {
        m_written[fd] += count;
        if (++m_writes == failWrite || m_written[fd] > byteLimit) {
            errno = ENOSPC;
            return false;
        }
        return COutputFileSystem::write(fd, bytes, count);
    }
    bool link(const std::string& existing, const std::string& alias) override {
        if (crossesDisks(existing, alias)) {
            errno = EXDEV;
            return false;
        }
        if (noLinks) {
            errno = EPERM;
            return false;
        }
        return COutputFileSystem::link(existing, alias);
    }
    bool rename(const std::string& from, const std::string& to) override {
        if (crossesDisks(from, to)) {
            errno = EXDEV;
            return false;
        }
        // Only the renames that put a new file in place are counted.
        if (from.find(".tmp-") != std::string::npos && to.find(".tmp-") == std::string::npos &&
            ++m_renames == failRename) {
            errno = EIO;
            return false;
        }
        return COutputFileSystem::rename(from, to);
    }

private:
    bool crossesDisks(const std::string& from, const std::string& to) const {
        return otherDisk && outputFolder(from) != outputFolder(to);
    }

    std::map<int, uint64_t> m_written;
    int m_writes = 0;
    int m_renames = 0;
};

// Blocks of a render in which the buses named sound (a sine-ish ramp) and the rest are silent.
RenderSummary feed(CRenderOutputs& outputs, const std::vector<int32_t>& sounding) {
    std::vector<std::vector<float>> channels(2 * kBuses, std::vector<float>(kBlock, 0.0f));
    float* pointers[2 * kBuses];
    for (int32_t bus : sounding) {
        for (int32_t i = 0; i < kBlock; ++i) {
            channels[2 * bus][i] = channels[2 * bus + 1][i] = 0.25f * static_cast<float>(i % 64) / 64.0f;
        }
    }
    RenderSummary summary;
    summary.frames = kFrames;
    for (int32_t bus : sounding) {
        summary.peak[bus] = 0.25f;
    }
    for (int64_t start = 0; start < kFrames; start += kBlock) {
        for (size_t c = 0; c < channels.size(); ++c) {
            pointers[c] = channels[c].data();
        }
        if (!outputs.takeBlock(pointers, kBlock)) {
            break;
        }
        summary.rendered = start + kBlock;
    }
    return summary;
}

class RenderOutputs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"mix.wav", "mix-bus01.wav", "mix-bus02.wav"}) {
            std::ofstream(temp / name) << "old " << name;
        }
    }
    testing_support::TempFolder temp;
    const std::string output = temp / "mix.wav";
};

TEST_F(RenderOutputs, AFailureLeavesTheFolderAsItWas) {
    struct Case {
        const char* what;
        std::vector<int32_t> sounding;
        uint64_t byteLimit;
        int failWrite;
        int failRename;
        bool noLinks;
        bool linked = false;    // the first bus's name a link to a file in another folder
        bool otherDisk = false; // that folder on another file system
    };
    const Case cases[] = {
        {"a full disk under the only bus", {0}, 10000, 0, 0, false},
        {"a full disk under the second of two buses", {0, 1}, UINT64_MAX, 4, 0, false},
        {"the second of three buses cannot be put in place", {0, 1, 2}, UINT64_MAX, 0, 2, false},
        {"the third bus cannot be put in place, without hard links", {0, 1, 2}, UINT64_MAX, 0, 3, true},
        // The third write is the copy of the first bus's file, made once the second bus starts.
        {"a full disk while the first bus's file is copied to another disk",
         {0, 1},
         UINT64_MAX,
         3,
         0,
         false,
         true,
         true},
        {"the first bus's file cannot be put in place where its link leads", {0, 1}, UINT64_MAX, 0, 1, false, true},
    };
    const std::string elsewhere = temp / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::ofstream(elsewhere + "/a.wav") << "old a.wav";
    const std::string linkedName = temp / "mix-bus01.wav";
    const std::string unlinked = snapshot(temp.path())["mix-bus01.wav"];
    for (const Case& c : cases) {
        ASSERT_EQ(std::remove(linkedName.c_str()), 0) << c.what;
        if (c.linked) {
            ASSERT_EQ(symlink("elsewhere/a.wav", linkedName.c_str()), 0) << c.what;
        } else {
            std::ofstream(linkedName) << unlinked;
        }
        const auto before = snapshot(temp.path());
        const auto beforeElsewhere = snapshot(elsewhere);
        CFailingFiles files;
        files.byteLimit = c.byteLimit;
        files.failWrite = c.failWrite;
        files.failRename = c.failRename;
        files.noLinks = c.noLinks;
        files.otherDisk = c.otherDisk;
        std::string error;
        {
            CRenderOutputs outputs(output, kFrames, 48000, kBuses, files);
            ASSERT_TRUE(outputs.check({}, error)) << error;
            const RenderSummary summary = feed(outputs, c.sounding);
            std::vector<std::string> written;
            EXPECT_FALSE(outputs.commit(summary, written, error)) << c.what;
            EXPECT_TRUE(written.empty()) << c.what;
            EXPECT_NE(error.find(c.failRename != 0 ? "cannot put" : "No space left on device"), std::string::npos)
                << c.what << ": " << error;
        }
        EXPECT_EQ(snapshot(temp.path()), before) << c.what;
        EXPECT_EQ(snapshot(elsewhere), beforeElsewhere) << c.what;
        struct stat info {};
        EXPECT_TRUE(lstat(linkedName.c_str(), &info) == 0 && S_ISLNK(info.st_mode) == c.linked) << c.what;
    }
}

// What is put at an output's name while the render runs is the person's: the commit neither
// moves nor hides it, fails naming it, and puts no bus's file in place.
TEST_F(RenderOutputs, SomethingPutAtAnOutputDuringTheRenderStaysWhereItIs) {
    enum class Put { kFolder, kPipe, kLinkToItself };
    struct Case {
        const char* what;
        std::vector<int32_t> sounding;
        const char* name; // where it is put
        Put put;
        bool noLinks;
    };
    const Case cases[] = {
        {"a folder at the only bus's file", {0}, "mix.wav", Put::kFolder, false},
        {"a folder at the only bus's file, without hard links", {0}, "mix.wav", Put::kFolder, true},
        {"a folder at the second of two buses' files", {0, 1}, "mix-bus02.wav", Put::kFolder, false},
        {"a pipe at the only bus's file", {0}, "mix.wav", Put::kPipe, false},
        {"a link to itself at the first of two buses' files", {0, 1}, "mix-bus01.wav", Put::kLinkToItself, true},
    };
    for (const Case& c : cases) {
        SetUp();
        const std::string path = temp / c.name;
        CFailingFiles files;
        files.noLinks = c.noLinks;
        std::string error;
        {
            CRenderOutputs outputs(output, kFrames, 48000, kBuses, files);
            ASSERT_TRUE(outputs.check({}, error)) << c.what << ": " << error;
            const RenderSummary summary = feed(outputs, c.sounding);
            ASSERT_EQ(std::remove(path.c_str()), 0) << c.what;
            ASSERT_EQ(c.put == Put::kFolder ? mkdir(path.c_str(), 0700)
                      : c.put == Put::kPipe ? mkfifo(path.c_str(), 0600)
                                            : symlink(c.name, path.c_str()),
                      0)
                << c.what;
            const auto before = withoutTemporaries(snapshot(temp.path()));
            std::vector<std::string> written;
            EXPECT_FALSE(outputs.commit(summary, written, error)) << c.what;
            EXPECT_TRUE(written.empty()) << c.what;
            EXPECT_NE(error.find("the output \"" + path + "\" "), std::string::npos) << c.what << ": " << error;
            EXPECT_NE(error.find("so it stays as it is"), std::string::npos) << c.what << ": " << error;
            EXPECT_EQ(snapshot(temp.path()), before) << c.what << ": nothing moved, hidden, added or replaced";
        }
        std::filesystem::remove(path);
    }
}

// A hidden name a killed run of the same process id left behind is passed over: the render
// is written under the next name, and the file left there stays as it was.
TEST_F(RenderOutputs, NamesLeftByAnEarlierRunOfThisProcessIdArePassedOver) {
    enum Step { kCheck, kRender, kCommit };
    struct Case {
        const char* what;
        Step step;          // before which the names are left
        const char* kind;   // of the names
        std::string beside; // the file they are named after
        bool noLinks;
    };
    const Case cases[] = {
        {"the folder's probe", kCheck, "probe", "corvane-render", false},
        {"the bus's temporary file", kRender, "tmp", "mix.wav", false},
        {"the replaced file's second name", kCommit, "old", "mix.wav", false},
        {"the replaced file's name aside, without hard links", kCommit, "old", "mix.wav", true},
    };
    constexpr uint64_t kLeft = 3; // names in a row, from the next one this process would choose
    for (const Case& c : cases) {
        SetUp();
        auto expected = snapshot(temp.path());
        // Names count up in the process: the next ones follow the one taken here.
        auto leaveNames = [&](Step step) {
            if (step != c.step) {
                return;
            }
            const std::string taken = besideName(temp / c.beside, c.kind);
            const size_t dash = taken.find_last_of('-');
            const uint64_t next = std::stoull(taken.substr(dash + 1)) + 1;
            for (uint64_t n = next; n < next + kLeft; ++n) {
                const std::string name = taken.substr(0, dash + 1) + std::to_string(n);
                std::ofstream(name) << "left by an earlier run";
                expected[name.substr(temp.path().size() + 1)] = "left by an earlier run";
            }
        };
        CFailingFiles files;
        files.noLinks = c.noLinks;
        CRenderOutputs outputs(output, kFrames, 48000, kBuses, files);
        std::string error;
        leaveNames(kCheck);
        ASSERT_TRUE(outputs.check({}, error)) << c.what << ": " << error;
        leaveNames(kRender);
        const RenderSummary summary = feed(outputs, {0});
        ASSERT_TRUE(summary.complete()) << c.what << ": " << outputs.writeError();
        leaveNames(kCommit);
        std::vector<std::string> written;
        ASSERT_TRUE(outputs.commit(summary, written, error)) << c.what << ": " << error;
        auto after = snapshot(temp.path());
        EXPECT_EQ(after["mix.wav"].substr(0, 4), "RIFF") << c.what;
        expected["mix.wav"] = after["mix.wav"];
        EXPECT_EQ(after, expected) << c.what << ": only the output changed";
        for (const auto& [name, bytes] : after) {
            if (name[0] == '.') {
                std::remove((temp / name).c_str());
            }
        }
    }
}

// A link at a bus's name stays a link, and the bus's file appears where it points, written
// beside it: the file of the bus that starts first moves there once a second bus starts (and
// back when that one stays below the threshold).
TEST_F(RenderOutputs, AWholeRenderReplacesTheTargetsTogether) {
    struct Case {
        const char* what;
        std::vector<int32_t> sounding;
        std::vector<std::string> names; // written, from the folder
        bool noLinks;
        std::map<std::string, std::string> links{}; // a link's name, and where it points from the folder
        bool otherDisk = false;
        int32_t quiet = -1; // a bus of those sounding that stays below the threshold
    };
    const Case cases[] = {
        {"one bus", {0}, {"mix.wav"}, false},
        {"two buses", {0, 2}, {"mix-bus01.wav", "mix-bus03.wav"}, false},
        {"two buses without hard links", {1, 2}, {"mix-bus02.wav", "mix-bus03.wav"}, true},
        {"the first bus's name a link to a file in another folder",
         {0, 1},
         {"elsewhere/a.wav", "mix-bus02.wav"},
         false,
         {{"mix-bus01.wav", "elsewhere/a.wav"}}},
        {"the second bus's name a link to a file not there yet in another folder",
         {0, 1},
         {"mix-bus01.wav", "elsewhere/new.wav"},
         false,
         {{"mix-bus02.wav", "elsewhere/new.wav"}}},
        {"the first bus's name a link into another folder, without hard links",
         {0, 1},
         {"elsewhere/a.wav", "mix-bus02.wav"},
         true,
         {{"mix-bus01.wav", "elsewhere/a.wav"}}},
        {"the first bus's name a link into another folder on another disk",
         {0, 1},
         {"elsewhere/new.wav", "mix-bus02.wav"},
         false,
         {{"mix-bus01.wav", "elsewhere/new.wav"}},
         true},
        {"the first bus's name a link into another folder, the second bus below the threshold",
         {0, 1},
         {"mix.wav"},
         false,
         {{"mix-bus01.wav", "elsewhere/a.wav"}},
         false,
         1},
        {"the same on another disk", {0, 1}, {"mix.wav"}, false, {{"mix-bus01.wav", "elsewhere/a.wav"}}, true, 1},
    };
    const std::string elsewhere = temp / "elsewhere";
    // The folder and the one the links lead into, as one map.
    auto look = [&]() {
        auto entries = snapshot(temp.path());
        for (const auto& [name, bytes] : snapshot(elsewhere)) {
            entries["elsewhere/" + name] = bytes;
        }
        return entries;
    };
    for (const Case& c : cases) {
        SetUp();
        std::remove((temp / "mix-bus03.wav").c_str());
        ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0) << c.what;
        std::ofstream(elsewhere + "/a.wav") << "old a.wav";
        for (const auto& [name, pointsTo] : c.links) {
            ASSERT_EQ(std::remove((temp / name).c_str()), 0) << c.what;
            ASSERT_EQ(symlink(pointsTo.c_str(), (temp / name).c_str()), 0) << c.what;
        }
        auto expected = look();
        CFailingFiles files;
        files.noLinks = c.noLinks;
        files.otherDisk = c.otherDisk;
        CRenderOutputs outputs(output, kFrames, 48000, kBuses, files);
        RenderSummary summary = feed(outputs, c.sounding);
        if (c.quiet >= 0) {
            summary.peak[c.quiet] = RenderedAudio::kSoundThreshold / 2.0f;
        }
        std::vector<std::string> written;
        std::string error;
        ASSERT_TRUE(outputs.commit(summary, written, error)) << c.what << ": " << error;
        ASSERT_EQ(written.size(), c.names.size()) << c.what;
        auto after = look();
        for (size_t i = 0; i < c.names.size(); ++i) {
            EXPECT_EQ(written[i], temp / c.names[i]) << c.what;
            ASSERT_EQ(after.count(c.names[i]), 1u) << c.what;
            const std::string& bytes = after.at(c.names[i]);
            EXPECT_EQ(bytes.substr(0, 4), "RIFF") << c.what;
            EXPECT_EQ(bytes.size(), CWavFileWriter::fileBytes(2, kFrames)) << c.what;
            expected[c.names[i]] = bytes;
        }
        for (const auto& [name, pointsTo] : c.links) {
            struct stat info {};
            ASSERT_EQ(lstat((temp / name).c_str(), &info), 0) << c.what;
            EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what << ": " << name << " was replaced by a file";
            // What the link shows is the file it leads to.
            if (after.count(pointsTo) != 0) {
                expected[name] = after.at(pointsTo);
            }
        }
        EXPECT_EQ(after, expected) << c.what << ": only the buses that sounded changed, no file left aside";
        std::filesystem::remove_all(elsewhere);
        for (const auto& [name, pointsTo] : c.links) {
            std::remove((temp / name).c_str());
        }
    }
}

TEST_F(RenderOutputs, ABusBelowTheThresholdWritesNothing) {
    const auto before = snapshot(temp.path());
    CRenderOutputs outputs(output, kFrames, 48000, kBuses);
    RenderSummary summary = feed(outputs, {3});
    summary.peak[3] = RenderedAudio::kSoundThreshold / 2.0f;
    std::vector<std::string> written;
    std::string error;
    ASSERT_TRUE(outputs.commit(summary, written, error)) << error;
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(snapshot(temp.path()), before);
}

// A bus's file holds the render's bits from frame 0 however its first sound falls: the silence
// before it written in one go, a -0 or a denormal kept, a single sample at a block's end or in
// the right channel only found.
TEST_F(RenderOutputs, ABusFileHoldsTheRendersBitsFromItsFirstSound) {
    constexpr float kDenormal = std::numeric_limits<float>::denorm_min();
    struct Sample {
        int64_t frame;
        int32_t channel; // 0 left, 1 right
        float value;
    };
    struct Case {
        const char* what;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"one sample at a block's end", {{3 * kBlock - 1, 0, 0.5f}}},
        {"one sample at the render's last frame, right only", {{kFrames - 1, 1, -0.5f}}},
        {"a negative zero before the sound", {{kBlock + 7, 1, -0.0f}, {5 * kBlock, 0, 0.25f}}},
        {"a denormal before the sound", {{kBlock - 1, 0, kDenormal}, {2 * kBlock + 1, 1, 0.25f}}},
        {"sound from the first frame", {{0, 0, 0.125f}, {kBlock, 1, -0.125f}}},
    };
    constexpr int32_t kBus = 5;
    for (const Case& c : cases) {
        std::vector<float> expected(static_cast<size_t>(2 * kFrames), 0.0f);
        for (const Sample& s : c.samples) {
            expected[static_cast<size_t>(2 * s.frame + s.channel)] = s.value;
        }
        std::string error;
        CRenderOutputs outputs(output, kFrames, 48000, kBuses);
        std::vector<std::vector<float>> channels(2 * kBuses, std::vector<float>(kBlock, 0.0f));
        float* pointers[2 * kBuses];
        for (int64_t start = 0; start < kFrames; start += kBlock) {
            for (int32_t i = 0; i < kBlock; ++i) {
                for (int32_t side = 0; side < 2; ++side) {
                    channels[2 * kBus + side][i] = expected[static_cast<size_t>(2 * (start + i) + side)];
                }
            }
            for (size_t ch = 0; ch < channels.size(); ++ch) {
                pointers[ch] = channels[ch].data();
            }
            ASSERT_TRUE(outputs.takeBlock(pointers, kBlock)) << c.what << ": " << outputs.writeError();
        }
        RenderSummary summary;
        summary.frames = summary.rendered = kFrames;
        summary.peak[kBus] = 0.5f;
        std::vector<std::string> written;
        ASSERT_TRUE(outputs.commit(summary, written, error)) << c.what << ": " << error;
        ASSERT_EQ(written, std::vector<std::string>{output}) << c.what;
        std::ifstream in(output, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const size_t head = CWavFileWriter::header(2, kFrames, 48000).size();
        ASSERT_EQ(bytes.size(), head + expected.size() * sizeof(float)) << c.what;
        EXPECT_EQ(std::memcmp(bytes.data() + head, expected.data(), expected.size() * sizeof(float)), 0) << c.what;
    }
}

TEST_F(RenderOutputs, RefusesAnOutputThatIsAnInputOrAFolder) {
    std::ofstream(temp / "song.mid") << "MThd";
    ASSERT_EQ(link((temp / "song.mid").c_str(), (temp / "same.wav").c_str()), 0);
    ASSERT_EQ(mkdir((temp / "folder.wav").c_str(), 0700), 0);
    std::ofstream(temp / "kept.wav") << "keep this";
    ASSERT_EQ(chmod((temp / "kept.wav").c_str(), 0444), 0);
    // 251 bytes fit a file name of 255; with "-bus01" they do not.
    const std::string longName = std::string(247, 'n') + ".wav";
    ASSERT_EQ(symlink("self.wav", (temp / "self.wav").c_str()), 0);
    ASSERT_EQ(symlink("l2.wav", (temp / "l1.wav").c_str()), 0);
    ASSERT_EQ(symlink("l1.wav", (temp / "l2.wav").c_str()), 0);
    ASSERT_EQ(symlink("loop-bus16.wav", (temp / "loop-bus16.wav").c_str()), 0);
    std::ofstream(temp / "quiet-bus16.wav") << "keep this";
    ASSERT_EQ(chmod((temp / "quiet-bus16.wav").c_str(), 0444), 0);
    // Links at buses' names: into a write-protected folder, to a name too long, to the MIDI
    // file, and to another bus's name.
    ASSERT_EQ(mkdir((temp / "locked").c_str(), 0700), 0);
    ASSERT_EQ(symlink("locked/b.wav", (temp / "lock-bus02.wav").c_str()), 0);
    ASSERT_EQ(chmod((temp / "locked").c_str(), 0555), 0);
    ASSERT_EQ(symlink((std::string(256, 'n') + ".wav").c_str(), (temp / "long-bus03.wav").c_str()), 0);
    ASSERT_EQ(symlink("song.mid", (temp / "in-bus04.wav").c_str()), 0);
    ASSERT_EQ(symlink("twin-bus01.wav", (temp / "twin-bus05.wav").c_str()), 0);
    std::vector<int32_t> everyBus;
    for (int32_t bus = 0; bus < kBuses; ++bus) {
        everyBus.push_back(bus);
    }
    const std::vector<RenderInput> inputs{{"", "nothing"}, {temp / "song.mid", "the MIDI file"}};
    struct Case {
        std::string output;
        int32_t buses;
        std::string message;
    };
    const Case cases[] = {
        {temp / "song.mid", 1, "is the input"},
        {temp / "same.wav", 1, "is the input"},
        {temp / "same.wav", kBuses, "is the input"},
        {temp / "folder.wav", 1, "is a folder"},
        {temp / "nowhere/x.wav", 1, "does not exist"},
        {temp / "mix.wav/x.wav", 1, "is not a folder"},
        {temp / "kept.wav", 1, "is write-protected, so it is kept"},
        {temp / "kept.wav", kBuses, "is write-protected"},
        {temp / (std::string(256, 'n') + ".wav"), 1, "is 260 bytes long, more than the 255 a file name can have"},
        {temp / longName, kBuses, "-bus01.wav\" is 257 bytes long, more than the 255"},
        {temp / "self.wav", 1, "self.wav\" is a symbolic link that leads to no file (a loop of links"},
        {temp / "l1.wav", kBuses, "l1.wav\" is a symbolic link that leads to no file"},
        {temp / "loop.wav", kBuses, "loop-bus16.wav\" is a symbolic link that leads to no file"},
        {temp / "quiet.wav", kBuses, "quiet-bus16.wav\" is write-protected"},
        {temp / "lock.wav", kBuses, "cannot write in the output folder \"" + temp / "locked" + "\""},
        {temp / "long.wav", kBuses, "name \"" + std::string(256, 'n') + ".wav\" is 260 bytes long, more than the 255"},
        {temp / "in.wav", kBuses, "in-bus04.wav\" is the input \"" + temp / "song.mid" + "\""},
        {temp / "twin.wav", kBuses, "twin-bus05.wav\" lead to the same file \"" + temp / "twin-bus01.wav" + "\""},
    };
    CFailingFiles files;
    for (const Case& c : cases) {
        CRenderOutputs outputs(c.output, kFrames, 48000, c.buses, files);
        std::string error;
        EXPECT_FALSE(outputs.check(inputs, error) && outputs.checkBuses(everyBus, inputs, error)) << c.output;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.output << ": " << error;
    }
    // The file of a bus that stays silent is never written, so nothing at its name is looked at.
    struct Quiet {
        std::string output;
        std::vector<int32_t> sounding;
    };
    const Quiet quiet[] = {
        {temp / longName, {0}},
        {temp / "loop.wav", {0, 1}},
        {temp / "quiet.wav", {3}},
        {temp / "quiet.wav", {}},
    };
    for (const Quiet& c : quiet) {
        CRenderOutputs outputs(c.output, kFrames, 48000, kBuses);
        std::string error;
        EXPECT_TRUE(outputs.check(inputs, error) && outputs.checkBuses(c.sounding, inputs, error))
            << c.output << " with " << c.sounding.size() << " buses that can sound: " << error;
    }
    CRenderOutputs fine(temp / "new.wav", kFrames, 48000, kBuses);
    std::string error;
    EXPECT_TRUE(fine.check({{temp / "song.mid", "the MIDI file"}}, error)) << error;
    CRenderOutputs oneBus(temp / longName, kFrames, 48000, 1);
    EXPECT_TRUE(oneBus.check({}, error)) << error;
}

TEST(RenderLength, RefusesWhatNoRenderOrWavFileHolds) {
    std::string error;
    EXPECT_TRUE(CRenderOutputs::checkLength(static_cast<int64_t>(48000.0 * 7200), 48000.0, error)) << error;
    // The limit is inclusive: the frame at two hours itself, where a file's last event may fall.
    EXPECT_TRUE(CRenderOutputs::checkLength(static_cast<int64_t>(48000.0 * 7200) + 1, 48000.0, error)) << error;
    EXPECT_TRUE(CRenderOutputs::checkLength(static_cast<int64_t>(44100.0 * 7200) + 1, 44100.0, error)) << error;
    // Less than a second past it, the length says the frames past two hours.
    EXPECT_FALSE(CRenderOutputs::checkLength(static_cast<int64_t>(48000.0 * 7200) + 2, 48000.0, error));
    EXPECT_NE(error.find("would last 2:00:00 (h:mm:ss) and 2 frames, longer than the 2:00:00"), std::string::npos)
        << error;
    EXPECT_FALSE(CRenderOutputs::checkLength(static_cast<int64_t>(48000.0 * 7201), 48000.0, error));
    EXPECT_NE(error.find("2:00:01 (h:mm:ss), longer than the 2:00:00"), std::string::npos) << error;
    EXPECT_FALSE(CRenderOutputs::checkLength(CWavFileWriter::maxFrames(2) + 1, 384000.0, error));
    EXPECT_NE(error.find("a WAV file holds"), std::string::npos) << error;
    EXPECT_TRUE(CRenderOutputs::checkLength(CWavFileWriter::maxFrames(2), 384000.0, error)) << error;
}

} // namespace
