// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the allocations of the test program while a counting window is open, to prove that a
// block render allocates nothing. The program's global allocation functions are replaced.
#pragma once

namespace Vst3Test {

void openAllocationCounting();
// Returns the allocations made since the window opened.
long closeAllocationCounting();

} // namespace Vst3Test
