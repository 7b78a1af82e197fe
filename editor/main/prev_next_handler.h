// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping a pad layer to the previous, the next or a random audio file of the folder its sample
// comes from. CPrevNextHandler serves one pad layer and is owned by its pad tile;
// CGlobalPrevNextHandler, owned by the editor, steps every registered layer at once and records
// the whole operation as one undo step. A folder is listed once and kept until the layer's sample
// comes from another folder. Interface thread only.
#pragma once

#include "engine/parameters/pad_parameter_table.h"
#include "gui/views/control_listener.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace Tovik {
class CDrumPadController;
}

class CGlobalPrevNextHandler;

// Path texts of the stepping: '\' and '/' read alike, doubled separators and "/.." folded away,
// and the result ends in one separator, written as '\'.
void normalisePath(std::string& path);

class CPrevNextHandler : public CControlListener {
public:
    // The control tags a tile's buttons carry.
    static constexpr int32_t kTagPrevious = int32_t('P') << 24 | int32_t('R') << 16 | int32_t('E') << 8 | int32_t('V');
    static constexpr int32_t kTagNext = int32_t('N') << 24 | int32_t('E') << 16 | int32_t('X') << 8 | int32_t('T');
    static constexpr int32_t kTagRandom = int32_t('R') << 24 | int32_t('A') << 16 | int32_t('N') << 8 | int32_t('D');
    enum Direction : int32_t { kPrevious = 0, kNext = 1, kRandom = 2 };
    enum Result : int32_t { kLoaded = 0, kSkipped = 1, kFailed = 2 };
    // A content-pack folder is kept with this prefix.
    static constexpr const char* kPackPrefix = "#CRVN#";

    CPrevNextHandler(Tovik::CDrumPadController* controller, int32_t pad, int32_t layer);
    ~CPrevNextHandler() override;
    CPrevNextHandler(const CPrevNextHandler&) = delete;
    CPrevNextHandler& operator=(const CPrevNextHandler&) = delete;

    // 'PREV', 'NEXT' and 'RAND' step when the control's value is above 0.5.
    void valueChanged(Tovik::CView* control) override;

    // A global step on an excluded handler, or a layer without sample, is skipped; kFailed when
    // nothing could be loaded or the file loaded is the one the layer had.
    int32_t step(int32_t direction, bool global);
    // Why the last step loaded nothing ("file" cannot be loaded, and the reason), for the person;
    // empty after a step that loaded a file or had nothing to tell. A tile's own buttons show it.
    const std::string& getFailure() const { return m_failure; }
    // Brings the folder listing and the positions up to date for the file at path ('/' paths).
    void listFolder(const char* path);

    // The global operations pass over an excluded handler (set from the pad-shifter mode).
    void setExcluded(bool excluded) { m_excluded = excluded; }
    bool isExcluded() const { return m_excluded; }
    int32_t getPad() const { return m_pad; }
    int32_t getLayer() const { return m_layer; }
    const std::string& getFolder() const { return m_folder; }
    const std::vector<std::string>& getFiles() const { return m_files; }
    // Seeds the random step, so a run can be repeated.
    void seedRandom(uint32_t seed) { m_random.seed(seed); }

private:
    friend class CGlobalPrevNextHandler;

    int32_t findFile(const std::string& name) const;
    bool listPackFolder(const std::string& dir);
    void listDiskFolder(const std::string& dir);

    Tovik::CDrumPadController* m_controller;
    int32_t m_pad;
    int32_t m_layer;
    std::string m_folder;
    std::string m_currentFileName;
    std::string m_failure;
    std::vector<std::string> m_files;
    int32_t m_index = 0;
    int32_t m_lastIndex = 0;
    bool m_excluded;
    std::minstd_rand m_random;
    // The global handler this one is registered with; it is told when this handler goes.
    CGlobalPrevNextHandler* m_global = nullptr;
};

// Where the global operation records its one undo step: the state of every pad layer's sample
// before the operation, and after it together with the step's name.
class IAllSamplesUndo {
public:
    // The block with the state before; the commit takes it over.
    virtual uint8_t* beginAllSamplesUndo() = 0;
    virtual void commitAllSamplesUndo(uint8_t* block, const char* name) = 0;

protected:
    ~IAllSamplesUndo() = default;
};

class CGlobalPrevNextHandler : public CControlListener {
public:
    static constexpr int32_t kTagPrevious = int32_t('G') << 24 | int32_t('L') << 16 | int32_t('_') << 8 | int32_t('P');
    static constexpr int32_t kTagNext = int32_t('G') << 24 | int32_t('L') << 16 | int32_t('_') << 8 | int32_t('N');
    static constexpr int32_t kTagRandom = int32_t('G') << 24 | int32_t('L') << 16 | int32_t('_') << 8 | int32_t('R');
    static constexpr int32_t kLayers = 2;

    explicit CGlobalPrevNextHandler(Tovik::CDrumPadController* controller);
    ~CGlobalPrevNextHandler() override;
    CGlobalPrevNextHandler(const CGlobalPrevNextHandler&) = delete;
    CGlobalPrevNextHandler& operator=(const CGlobalPrevNextHandler&) = delete;

    // Without a recorder the operation still runs, unrecorded.
    void setUndoRecorder(IAllSamplesUndo* recorder) { m_undo = recorder; }

    // Ignored without a handler, or for a pad or layer outside the slots. The handler tells this
    // object when it is destroyed, so a closed window's tiles leave no entry behind.
    void setPadHandler(CPrevNextHandler* handler, int32_t pad, int32_t layer);
    void forgetPadHandler(CPrevNextHandler* handler);
    CPrevNextHandler* getPadHandler(int32_t pad, int32_t layer) const;

    // 'GL_P', 'GL_N' and 'GL_R' step every registered layer when the value is above 0.5.
    void valueChanged(Tovik::CView* control) override;
    // The same operation by direction (CPrevNextHandler::Direction).
    void stepAll(int32_t direction);
    // What the last operation could not load, one text per layer (pad and layer first); the
    // buttons show them together.
    const std::vector<std::string>& getFailures() const { return m_failures; }

private:
    std::vector<std::string> m_failures;
    Tovik::CDrumPadController* m_controller;
    std::array<CPrevNextHandler*, kMaxPadCount * kLayers> m_handlers{};
    IAllSamplesUndo* m_undo = nullptr;
};
