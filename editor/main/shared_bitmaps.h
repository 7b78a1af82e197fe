// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's process-wide set of pictures: read from the built-in resource pack on the first
// use, shared by every instance and editor of the process, freed when the last user gives its
// count back. Views read a picture by its resource name when they are built or draw; they take
// no reference on it and never free it. Interface thread only; no lock.
#pragma once

#include <cstdint>

namespace Tovik {

class CBitmap;

// Adds one use; the first use (or the first after the set was freed) reads every picture.
void loadSharedBitmaps();
// Takes one use off; the last one frees every picture. Nothing happens at a count of 0.
void releaseSharedBitmaps();
// The picture of that resource name, or null while the set is not loaded, for a name outside
// the set, or when the picture could not be read.
CBitmap* getSharedBitmap(const char* name);
// True while "main/CorvaneMainBackground.png" is held.
bool areSharedBitmapsLoaded();
int32_t getSharedBitmapUseCount();
// How many times the pictures were read from the resources since the program started.
int32_t getSharedBitmapLoadCount();

} // namespace Tovik
