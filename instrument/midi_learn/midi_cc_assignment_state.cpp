// SPDX-License-Identifier: GPL-3.0-or-later
// The document, written with indentation (a TAB per level, every line ended by CR LF):
//   <MIDI_CONTROLER_ASSIGNMENT>
//   	<CC7>                                  one per controller in use, ascending, no leading zeros
//   		<Listener PadIndex='0' ParamID='kPad1SampleAOffset'/>   one per record, in list order
//   	</CC7>
//   </MIDI_CONTROLER_ASSIGNMENT>
// With no records it is the line "<MIDI_CONTROLER_ASSIGNMENT/>". The state chunk and the files
// hold the text without a terminating NUL. PadIndex is written as a quoted text, the form every
// stored document has.
#include "instrument/midi_learn/midi_cc_assignment_state.h"

#include "engine/parameters/pad_parameter_table.h"
#include "framework/core/files.h"
#include "framework/core/string_helpers.h"
#include "framework/xml/xml_document.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kListenerName = "Listener";
constexpr const char* kPadIndexName = "PadIndex";
constexpr const char* kParamIdName = "ParamID";

std::string controllerElementName(int32_t controller) {
    std::string name = "CC";
    appendInt(name, controller);
    return name;
}

struct ReadAssignment {
    int32_t controller;
    int32_t pad;
    std::string parameterId;
};

// A document whose top element opens but never closes was cut short; taking the part that parsed
// would replace the assignments with half of them (or none).
bool isCutShort(std::string_view text) {
    const std::string opening = std::string("<") + kMidiCCAssignmentRootName;
    if (text.find(opening) == std::string_view::npos)
        return false;
    const std::string closing = std::string("</") + kMidiCCAssignmentRootName + ">";
    const std::string empty = std::string("<") + kMidiCCAssignmentRootName + "/>";
    return text.find(closing) == std::string_view::npos && text.find(empty) == std::string_view::npos;
}

// Every pair of the document in controller order, then document order; false when the document
// is cut short.
bool collectAssignments(const char* text, int32_t length, std::vector<ReadAssignment>& assignments) {
    if (text == nullptr || length <= 0)
        return true;
    const std::string copy(text, static_cast<std::size_t>(length));
    audioQuorin::CXMLDocument document;
    document.parse(copy.c_str());
    if (isCutShort(std::string_view(copy.c_str())))
        return false;
    const audioQuorin::CXMLElement* root = document.findChild(kMidiCCAssignmentRootName);
    if (root == nullptr)
        return true;
    for (int32_t controller = 0; controller < kMidiControllerCount; ++controller) {
        const audioQuorin::CXMLElement* cc = root->findChild(controllerElementName(controller).c_str());
        if (cc == nullptr)
            continue;
        for (std::uint64_t i = 0; i < cc->getChildCount(); ++i) {
            const audioQuorin::CXMLElement* listener = cc->getChild(i);
            const audioQuorin::CXMLAttribute* pad = listener->findAttribute(kPadIndexName);
            const audioQuorin::CXMLAttribute* id = listener->findAttribute(kParamIdName);
            if (pad == nullptr || id == nullptr)
                continue;
            // The pad picks the effect chain an "#FX#" ID is looked up in: one from outside is
            // never handed on.
            const int32_t padIndex = pad->getInt();
            if (padIndex < 0 || padIndex >= kMaxPadCount)
                continue;
            assignments.push_back({controller, padIndex, id->getText()});
        }
    }
    return true;
}

} // namespace

void writeMidiCCAssignmentState(CMidiCCAssignmentList& list, const char** text, int32_t* length) {
    Core::CScopedLock listLock(list.getLock());
    audioQuorin::CXMLDocument document;
    document.setName(kMidiCCAssignmentRootName);
    const auto& records = list.getAssignments();
    for (int32_t controller = 0; controller < kMidiControllerCount; ++controller) {
        audioQuorin::CXMLElement* cc = nullptr;
        for (const auto& record : records) {
            if (record->controller != controller)
                continue;
            if (cc == nullptr)
                cc = document.addChild(controllerElementName(controller).c_str());
            audioQuorin::CXMLElement* listener = cc->addChild(kListenerName);
            listener->addAttribute(kPadIndexName, formatString("%i", record->pad).c_str());
            listener->addAttribute(kParamIdName, record->parameterId);
        }
    }
    std::string& buffer = list.getTextBuffer();
    buffer = document.write(true, 0);
    if (text != nullptr)
        *text = buffer.c_str();
    if (length != nullptr)
        *length = static_cast<int32_t>(std::strlen(buffer.c_str()));
}

bool readMidiCCAssignmentState(CMidiCCAssignmentList& list, const char* text, int32_t length) {
    std::vector<ReadAssignment> assignments;
    if (!collectAssignments(text, length, assignments))
        return false;
    // Both locks across the whole exchange: the audio thread sees the old links or the new ones.
    Core::CScopedLock listLock(list.getLock());
    Core::CScopedLock tableLock(list.getLinkTable()->getLock());
    list.clear();
    for (const ReadAssignment& assignment : assignments)
        list.add(assignment.controller, assignment.parameterId.c_str(), assignment.pad);
    return true;
}

bool exportMidiCCAssignments(CMidiCCAssignmentList& list, const char* path) {
    const char* text = nullptr;
    int32_t length = 0;
    writeMidiCCAssignmentState(list, &text, &length);
    if (text == nullptr || length == 0)
        return false;
    return writeWholeFile(path, text, length);
}

bool importMidiCCAssignments(CMidiCCAssignmentList& list, const char* path) {
    char* data = nullptr;
    int32_t size = 0;
    if (path == nullptr || !readWholeFile(path, &data, &size))
        return false;
    const std::unique_ptr<char[]> owned(data);
    if (size <= 0)
        return false;
    return readMidiCCAssignmentState(list, data, size);
}
