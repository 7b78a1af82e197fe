// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/main/prev_next_handler.h"

#include "content/filedb/directory_listing.h"
#include "content/packs/shared_data_manager.h"
#include "content/samples/empty_sample.h"
#include "content/samples/sample_file_kind.h"
#include "content/store/sample_store.h"
#include "editor/main/drum_pad_controller.h"
#include "engine/voice/sampler_pad.h"
#include "framework/core/paths.h"
#include "framework/core/string_lists.h"
#include "framework/nubra/parameter_value_forms.h"
#include "framework/ui/message_box.h"
#include "gui/views/control.h"

#include <algorithm>
#include <cctype>

namespace {

// Moves pad layers through the audio files of the folder their sample lies in. A button's value
// change leads to step, which takes the path of the layer's sample, lets listFolder bring file
// list and position in line with it, picks a new position, loads that file and puts it into the
// layer. The global handler runs the same step for its registered layers between the begin and the
// commit of one undo record, and gathers the failure texts. Both kinds of handler hold plain
// pointers to each other, so each destructor clears the other side.
constexpr const char* kFailureTitle = "Error";
// The random step draws 0..32767.
constexpr uint32_t kRandomRange = 32768;
// The longest path a step builds.
constexpr std::size_t kMaxStepPath = 1279;

// The casts are needed because std::tolower is undefined for negative values, which a plain char
// outside ASCII can have.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isAudioFileName(const std::string& name) {
    return sampleFileKind(Core::pathExtension(name)) != SampleFileKind::kNone;
}

void replaceAll(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

} // namespace

// Works on '/' throughout and turns to '\' only at the end. "C:\kits\snares\..\kicks\a.wav" loses
// "/snares/.." and becomes "C:\kits\kicks\a.wav\"; the closing separator is added to a file path
// too.
void normalisePath(std::string& path) {
    replaceAll(path, '\\', '/');
    for (std::size_t at = path.find("//"); at != std::string::npos; at = path.find("//"))
        path.replace(at, 2, "/");
    // p > 0 keeps p - 1 from wrapping round; a path that starts with "/.." ends the loop.
    for (std::size_t p = path.find("/.."); p != std::string::npos && p > 0; p = path.find("/..")) {
        const std::size_t q = path.rfind('/', p - 1);
        const std::size_t from = q != std::string::npos && q > 0 ? q : p;
        path.erase(from, p + 3 - from);
    }
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    replaceAll(path, '/', '\\');
}

// The shifter mode is read once here; later changes must come through setExcluded. The seed
// differs from layer to layer (pad 3, layer 1 gives 3 * 2 + 1 + 1 = 8), so the layers do not all
// draw the same numbers in a global random step.
CPrevNextHandler::CPrevNextHandler(Tovik::CDrumPadController* controller, int32_t pad, int32_t layer)
    : m_controller(controller), m_pad(pad), m_layer(layer),
      m_excluded(controller != nullptr && controller->getPadShifterMode(pad) == Tovik::CDrumPadController::kShifterOff),
      m_random(uint32_t(pad) * 2u + uint32_t(layer) + 1u) {}

// The global handler's slot would otherwise keep pointing here, and its next stepAll would call a
// destroyed object.
CPrevNextHandler::~CPrevNextHandler() {
    if (m_global != nullptr)
        m_global->forgetPadHandler(this);
}

void CPrevNextHandler::valueChanged(Tovik::CView* view) {
    auto* control = dynamic_cast<Tovik::CControl*>(view);
    if (control == nullptr || !(ValueForm::switchOn(control->getValue())))
        return;
    // Starts as skipped so that an unknown tag shows no message, even while m_failure holds the
    // text of an earlier step.
    int32_t result = kSkipped;
    switch (control->getTag()) {
    case kTagPrevious:
        result = step(kPrevious, false);
        break;
    case kTagNext:
        result = step(kNext, false);
        break;
    case kTagRandom:
        result = step(kRandom, false);
        break;
    default:
        break;
    }
    // The layer keeps what it had; the person learns why the file did not take its place.
    if (result == kFailed && !m_failure.empty())
        showMessageBox(control->getFrame(), kMessageKindStop, kFailureTitle, "%s", m_failure.c_str());
}

int32_t CPrevNextHandler::step(int32_t direction, bool global) {
    // Cleared before the early returns: a result of kFailed with an empty text, as for a missing
    // pad or a folder without audio files, stays silent.
    m_failure.clear();
    if (global && m_excluded)
        return kSkipped;
    CSamplerPad* pad = m_controller != nullptr ? m_controller->getPad(m_pad) : nullptr;
    if (pad == nullptr)
        return kFailed;
    CVoiceHandler& voices = pad->getVoiceHandler();
    ISample* current = voices.getSample(m_layer);
    if (current == nullptr || current == &g_emptySample)
        return kSkipped;

    // A copy of the path, because it is compared at the end of the step, after the current sample
    // has left the layer.
    std::string path = current->getPath();
    // This leaves a closing '\', which the lines below turn into '/' and drop, so that listFolder
    // sees a file name at the end and not a folder.
    normalisePath(path);
    replaceAll(path, '\\', '/');
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    listFolder(path.c_str());
    if (m_files.empty())
        return kFailed;

    const auto count = int32_t(m_files.size());
    if (direction == kPrevious) {
        // Adding count keeps the left side of % from going negative: with 5 files, index 0 gives
        // (0 - 1 + 5) % 5 = 4, the last file.
        m_index = (m_index - 1 + count) % count;
    } else if (direction == kNext) {
        m_index = (m_index + 1) % count;
    } else if (direction == kRandom) {
        // Draws until the file differs from the last one: with 5 files a draw of 12 gives index 2,
        // and is repeated if m_lastIndex is 2. The count test ends the loop for a single file,
        // where no other index exists.
        std::uniform_int_distribution<uint32_t> draw(0, kRandomRange - 1);
        do
            m_index = int32_t(draw(m_random) % uint32_t(count));
        while (m_index == m_lastIndex && count >= 2);
    }
    m_index = std::clamp(m_index, 0, count - 1);

    // A plain join, so m_folder has to end in its separator. For a content-pack folder it also
    // carries kPackPrefix.
    std::string newPath = m_folder + m_files[std::size_t(m_index)];
    if (newPath.size() > kMaxStepPath) {
        m_failure = "\"" + newPath + "\" cannot be loaded:\nThe path is longer than " + std::to_string(kMaxStepPath) +
                    " characters";
        return kFailed;
    }
    CSampleStore* store = m_controller->getSampleStore();
    if (store == nullptr)
        return kFailed;
    std::string reason;
    ISample* loaded = store->loadSample(newPath, -1, -1, &reason);
    if (loaded == nullptr) {
        m_failure =
            "\"" + newPath + "\" cannot be loaded:\n" + (reason.empty() ? CSampleStore::kErrorUnreadable : reason);
        return kFailed;
    }
    // The old sample goes only now that the new one is loaded, so a failed load leaves the layer
    // as it was. This function gives up its own hold on loaded last, after setSample and
    // refreshPadSample have used it.
    voices.releaseLayerSample(m_layer);
    voices.setSample(m_layer, loaded);
    m_controller->refreshPadSample(m_pad, m_layer);
    loaded->release();
    // A pad's own step records no undo step (the step of all pads does): the host hears of it here.
    m_controller->noteStateEdited();

    // Lets listFolder see on the next step that the layer still has this file, and keep m_index
    // without a search.
    m_currentFileName = m_files[std::size_t(m_index)];
    m_lastIndex = m_index;
    // In a folder with one file the step loads that file again and reports kFailed. m_failure is
    // empty then, so no message appears, but the global step passes false to the pad's indicator.
    return equalsIgnoringCase(newPath, path) ? kFailed : kLoaded;
}

// A name that is not in the list counts as index 0: from there next goes to the second file and
// previous to the last.
int32_t CPrevNextHandler::findFile(const std::string& name) const {
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (equalsIgnoringCase(m_files[i], name))
            return int32_t(i);
    return 0;
}

void CPrevNextHandler::listFolder(const char* path) {
    if (path == nullptr)
        return;
    const std::string dir = Core::pathFolder(path);
    const std::string name = Core::pathBaseName(path) + Core::pathExtension(path);
    // The same folder is not read again, so files added to it meanwhile do not show up. The name
    // differs from m_currentFileName when the layer got its sample by another way than step; the
    // position is then looked up afresh.
    if (dir == m_folder) {
        if (name != m_currentFileName)
            m_index = findFile(name);
        return;
    }
    m_files.clear();
    // Set before the listing, because listPackFolder may put the pack prefix in front of it.
    m_folder = dir;
    m_index = 0;
    if (!listPackFolder(dir))
        listDiskFolder(dir);
    m_index = m_lastIndex = findFile(name);
}

// True means that the packs have this folder, even if it holds no audio file; the disk is not read
// then.
bool CPrevNextHandler::listPackFolder(const std::string& dir) {
    // A sample of the content packs steps through its pack folder; without the shared data
    // manager no pack can hold it and the folder is read from disk.
    const DataManagerRef manager = g_dataManager.load();
    if (!manager)
        return false;
    const std::size_t prefix = std::char_traits<char>::length(kPackPrefix);
    // "#CRVN#Kits/" is looked up as "Kits/"; a folder without the prefix is tried as it stands.
    const std::string inPack = dir.compare(0, prefix, kPackPrefix) == 0 ? dir.substr(prefix) : dir;
    CPackFolderIterator folder(manager->getFolderTree());
    if (inPack.empty() || folder.openFolder(inPack.c_str()) == nullptr)
        return false;
    if (m_folder.compare(0, prefix, kPackPrefix) != 0)
        m_folder = kPackPrefix + m_folder;
    std::string entry;
    while (folder.next(entry) != nullptr)
        if (!entry.empty() && entry.front() != '/' && isAudioFileName(entry))
            m_files.push_back(entry);
    // Sorted before listFolder looks up the current file, since m_index counts positions in this
    // order.
    sortStringList(m_files, kSortNaturalAscending);
    return true;
}

void CPrevNextHandler::listDiskFolder(const std::string& dir) {
    const CDirectoryListing listing(dir, "*.*", 0);
    for (const std::string& file : listing.getFiles())
        if (file != "." && file != ".." && isAudioFileName(file))
            m_files.push_back(file);
    // The platform's folder walk has no fixed order: the files go in natural order.
    sortStringList(m_files, kSortNaturalAscending);
}

CGlobalPrevNextHandler::CGlobalPrevNextHandler(Tovik::CDrumPadController* controller) : m_controller(controller) {}

// Handlers may outlive this object; with m_global cleared, their destructors do not call back into
// it.
CGlobalPrevNextHandler::~CGlobalPrevNextHandler() {
    for (CPrevNextHandler* handler : m_handlers)
        if (handler != nullptr && handler->m_global == this)
            handler->m_global = nullptr;
}

void CGlobalPrevNextHandler::setPadHandler(CPrevNextHandler* handler, int32_t pad, int32_t layer) {
    if (handler == nullptr || pad < 0 || pad >= kMaxPadCount || layer < 0 || layer >= kLayers)
        return;
    // Two slots per pad: pad 3, layer 1 is slot 3 * 2 + 1 = 7. The handler pushed out of the slot
    // loses its back pointer, or it would still count as registered.
    CPrevNextHandler*& slot = m_handlers[std::size_t(pad * kLayers + layer)];
    if (slot != nullptr && slot != handler && slot->m_global == this)
        slot->m_global = nullptr;
    // A handler stands in one slot at a time.
    if (handler->m_global != nullptr)
        handler->m_global->forgetPadHandler(handler);
    // Must follow forgetPadHandler, which empties each slot that holds the handler, this one
    // included, and clears its m_global.
    slot = handler;
    handler->m_global = this;
}

void CGlobalPrevNextHandler::forgetPadHandler(CPrevNextHandler* handler) {
    for (CPrevNextHandler*& slot : m_handlers)
        if (slot == handler)
            slot = nullptr;
    if (handler != nullptr && handler->m_global == this)
        handler->m_global = nullptr;
}

CPrevNextHandler* CGlobalPrevNextHandler::getPadHandler(int32_t pad, int32_t layer) const {
    if (pad < 0 || pad >= kMaxPadCount || layer < 0 || layer >= kLayers)
        return nullptr;
    return m_handlers[std::size_t(pad * kLayers + layer)];
}

void CGlobalPrevNextHandler::valueChanged(Tovik::CView* view) {
    auto* control = dynamic_cast<Tovik::CControl*>(view);
    if (control == nullptr || !(ValueForm::switchOn(control->getValue())))
        return;
    switch (control->getTag()) {
    case kTagPrevious:
        stepAll(CPrevNextHandler::kPrevious);
        break;
    case kTagNext:
        stepAll(CPrevNextHandler::kNext);
        break;
    case kTagRandom:
        stepAll(CPrevNextHandler::kRandom);
        break;
    // Returns at once, so that a foreign tag does not show the failures of an earlier operation
    // again.
    default:
        return;
    }
    if (m_failures.empty())
        return;
    std::string text;
    for (const std::string& failure : m_failures)
        text += (text.empty() ? "" : "\n\n") + failure;
    showMessageBox(control->getFrame(), kMessageKindStop, kFailureTitle, "%s", text.c_str());
}

void CGlobalPrevNextHandler::stepAll(int32_t direction) {
    // Indexed by direction, so the order has to follow CPrevNextHandler::Direction; the range
    // check below also guards this lookup.
    static constexpr const char* kStepNames[] = {"global prev. sample", "global next sample", "global random sample"};
    if (m_controller == nullptr || direction < CPrevNextHandler::kPrevious || direction > CPrevNextHandler::kRandom)
        return;
    m_failures.clear();
    // Taken before the first layer steps, as the block has to hold the samples from before the
    // operation.
    uint8_t* before = m_undo != nullptr ? m_undo->beginAllSamplesUndo() : nullptr;
    for (int32_t pad = 0; pad < kMaxPadCount; ++pad) {
        for (int32_t layer = 0; layer < kLayers; ++layer) {
            CPrevNextHandler* handler = m_handlers[std::size_t(pad * kLayers + layer)];
            if (handler == nullptr)
                continue;
            const int32_t result = handler->step(direction, true);
            // A skipped layer keeps the indicator it had.
            if (result != CPrevNextHandler::kSkipped)
                m_controller->setPadLayerIndicator(pad, layer, result == CPrevNextHandler::kLoaded);
            // Pads are counted from 1 for the reader: pad 0, layer 1 reads "pad 1, sample B: ". A
            // failure without text is not listed.
            if (!handler->getFailure().empty())
                m_failures.push_back("pad " + std::to_string(pad + 1) + ", sample " + (layer == 0 ? "A" : "B") + ": " +
                                     handler->getFailure());
        }
    }
    // One step for the whole operation, also when no layer changed.
    if (m_undo != nullptr)
        m_undo->commitAllSamplesUndo(before, kStepNames[direction]);
}
