// SPDX-License-Identifier: GPL-3.0-or-later
// What the content layer asks of the bridge to the hosted sibling drum instrument: renders of
// its samples and kit pieces, and its content name lists. The instrument implements it over the
// sibling's library and installs it process-wide; until then, and whenever the sibling is not
// installed, a bridge without a sibling stands in: it renders nothing and lists no names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A kit piece as the sibling renders it; the bridge owns it until freeRenderedPreset.
struct TambraRenderedPreset {
    float* left = nullptr;
    float* right = nullptr;
    int32_t frameCount = 0;
    float sampleRate = 0.0f;
    int32_t bits = 0;
    int32_t channels = 0;
};

class ITambraBridge {
public:
    virtual ~ITambraBridge() = default;

    // True when the bridge holds a hosted instance (and its sampler interface).
    virtual bool hasSiblingInstance() const = 0;
    // Renders a sample path (beginning with "atk") as a whole WAV image in memory; true when a
    // block came back. The block belongs to the bridge until freeRenderedSample.
    virtual bool renderSample(const char* path, void** block, int32_t* size) = 0;
    virtual void freeRenderedSample(void* block) = 0;
    // Renders a kit-piece path (beginning with "kck"); the record stays null when nothing came.
    virtual void renderPreset(const char* path, TambraRenderedPreset** record) = 0;
    virtual void freeRenderedPreset(TambraRenderedPreset* record) = 0;
    virtual void refreshContentLists() = 0;
    // Replace the list with the sibling's current names, or leave it as it is when none are held.
    virtual void getSampleNames(std::vector<std::string>& names) = 0;
    virtual void getPresetNames(std::vector<std::string>& names) = 0;
};

// The bridge when no sibling instrument is loaded.
class CNoTambraBridge : public ITambraBridge {
public:
    bool hasSiblingInstance() const override { return false; }
    bool renderSample(const char* path, void** block, int32_t* size) override;
    void freeRenderedSample(void*) override {}
    void renderPreset(const char* path, TambraRenderedPreset** record) override;
    void freeRenderedPreset(TambraRenderedPreset*) override {}
    void refreshContentLists() override {}
    void getSampleNames(std::vector<std::string>&) override {}
    void getPresetNames(std::vector<std::string>&) override {}
};

// The installed bridge, or the stand-in; never null.
ITambraBridge* getTambraBridge();
// Installs the process-wide bridge (the caller keeps ownership); null restores the stand-in.
void setTambraBridge(ITambraBridge* bridge);
