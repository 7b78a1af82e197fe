// SPDX-License-Identifier: GPL-3.0-or-later
// How the offline host answers being stopped or losing its reader. SIGINT, SIGTERM, SIGHUP and
// SIGQUIT are blocked in every thread and taken by a thread of its own, which removes every
// temporary output file (CTemporaryFiles) and then ends the program by the same signal, as it
// would have ended without the watch. SIGPIPE and SIGXFSZ are ignored, so a closed pipe on
// standard output or error costs nothing but the lines, and a file-size limit makes the write
// fail and be reported.
#pragma once

class CStopSignals {
public:
    // Once, first thing in main, before any other thread starts (threads inherit the mask).
    static void install();
};
