/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A stand-in sibling library for the tests: it exports the three entry points of a sibling
 * plug-in library. Each answers a marker of its own, so a test can tell it called the right one.
 * Written in C so that the framework suite's source glob leaves it out. */

#define SIBLING_EXPORT __attribute__((visibility("default")))

static int instanceMarker;
static int listMarker = 2;
static int samplerMarker = 3;

SIBLING_EXPORT void* createNubraInstance(void* callback, int pluginId) {
    (void)callback;
    instanceMarker = pluginId;
    return &instanceMarker;
}

SIBLING_EXPORT void* getNubraPluginListPTR(void) {
    return &listMarker;
}

SIBLING_EXPORT void* getSamplerInterface(void) {
    return &samplerMarker;
}
