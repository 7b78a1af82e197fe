// SPDX-License-Identifier: GPL-3.0-or-later
// Entries of an RTAS library: the host opens the library (WinPlugInOpen), asks for its plug-in
// group (NewPlugIn, or the routine _PI_GetRoutineDescriptor names) and closes it again
// (WinPlugInClose); the group lives from the first open to the last close. The edition comes
// from the build (CORVANE_SINGLE_OUTPUT).
#include "editor/main/corvane_instance.h"
#include "framework/nubra/instance_factory.h"
#include "wrappers/rtas/nubra_wrapper_group.h"

#include <memory>

namespace {

#ifdef CORVANE_SINGLE_OUTPUT
constexpr Nubra::Edition kEdition = Nubra::Edition::singleOutput;
#else
constexpr Nubra::Edition kEdition = Nubra::Edition::multiOutput;
#endif

// Host interface thread only, as the host calls these entries.
std::unique_ptr<CProcessGroup> g_group;
int g_opens = 0;

} // namespace

#define CORVANE_RTAS_EXPORT extern "C" __attribute__((visibility("default")))

CORVANE_RTAS_EXPORT int32_t WinPlugInOpen(void* /*module*/) {
    ++g_opens;
    return 0;
}

CORVANE_RTAS_EXPORT int32_t WinPlugInClose() {
    if (g_opens > 0 && --g_opens == 0)
        g_group.reset();
    return 0;
}

// The library's group, made and set up on first use; null before the library was opened.
CORVANE_RTAS_EXPORT CProcessGroup* NewPlugIn() {
    if (g_opens <= 0)
        return nullptr;
    if (!g_group) {
        Nubra::setEdition(kEdition);
        Nubra::registerInstanceCreator(&createCorvaneInstanceWithEditor);
        g_group.reset(createNubraWrapperGroup());
        g_group->Initialize();
        g_group->SetupEffectTypes();
    }
    return g_group.get();
}

using RtasNewPlugInProc = CProcessGroup* (*)();

CORVANE_RTAS_EXPORT RtasNewPlugInProc _PI_GetRoutineDescriptor() {
    return &NewPlugIn;
}
