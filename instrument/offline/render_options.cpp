// SPDX-License-Identifier: GPL-3.0-or-later
#include "instrument/offline/render_options.h"
#include "framework/core/strings.h"

#include "content/samples/sample_limits.h"
#include "engine/effects/fx_impulse.h"
#include "engine/effects/fx_manager.h"
#include "engine/effects/fx_type_table.h"
#include "engine/effects/impulse_file_readers.h"
#include "framework/core/files.h"
#include "framework/core/paths.h"
#include "instrument/sampler/host_limits.h"
#include "instrument/sampler/jtv_sampler.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Decimal notation only ("44100", "0.5", "4.41e4"): strtod alone would also take "0x1F40", "inf"
// and leading blanks.
bool toDouble(const std::string& text, double& value) {
    // Only the characters are checked here, so text such as "1-2" or "e" passes; the test of end
    // below refuses it.
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    // strtod reports a number out of range through errno but never clears it, so a value left by
    // an earlier call would refuse a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // "12e" stops at the "e" and leaves text behind, and "1e999" sets errno, so both are refused.
    return errno == 0 && end != nullptr && *end == 0 && std::isfinite(value);
}

// Base 10 is fixed, so "010" reads as 10 and "0x10" stops at the "x" and is refused. value is
// written even on failure; callers use it only after true.
bool toInt(const std::string& text, int64_t& value) {
    // For an empty text strtoll would leave end at the closing zero, and the test below would take
    // it as the number 0.
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && end != nullptr && *end == 0;
}

// The names --effect takes: every type the factory can make, in menu order.
std::string effectNames() {
    std::string names;
    const FXTypeRow* rows = effectTypeRows();
    for (int32_t row = 0; row < kNumEffectTypes; ++row) {
        // parseEffect asks canCreate too, so a type the factory cannot make is neither listed nor
        // taken.
        if (rows[row].id != kDeleteEffectId && CFXTypeTableFactory::instance()->canCreate(rows[row].id)) {
            names += names.empty() ? "" : ", ";
            names += std::string("\"") + rows[row].name + "\"";
        }
    }
    return names;
}

// "PAD:SLOT:NAME", pad 1 to 16 and slot 1 to 8; the name may itself hold colons.
bool parseEffect(const std::string& text, PadEffectOption& effect, std::string& error) {
    // Only the first two colons divide the text: in "1:2:A:B" they stand at 1 and 3, which gives
    // pad 1, slot 2 and the name "A:B".
    const size_t first = text.find(':');
    const size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    int64_t pad = 0;
    int64_t slot = 0;
    // The missing-colon test must come first, as the substr lengths after it rely on both
    // positions being real. For "1:2:Delay" the slot's length is 3 - 1 - 1 = 1.
    if (second == std::string::npos || !toInt(text.substr(0, first), pad) ||
        !toInt(text.substr(first + 1, second - first - 1), slot) || pad < 1 || pad > 16 || slot < 1 ||
        slot > CFXManager::kNumSlots) {
        error = "--effect takes PAD:SLOT:NAME with a pad from 1 to 16 and a slot from 1 to 8, not " +
                Core::quotedName(text);
        return false;
    }
    // Stored 0-based, so "1:1:Delay" becomes pad 0, slot 0; messages add the 1 back. The range
    // test above makes the narrowing to 32 bits lossless.
    effect.pad = static_cast<int32_t>(pad - 1);
    effect.slot = static_cast<int32_t>(slot - 1);
    effect.name = text.substr(second + 1);
    effect.effectId = findEffectTypeIdByName(effect.name.c_str());
    // The bound on the id keeps the delete entry, which is a row of the type table too, from being
    // put into a slot as an effect.
    if (effect.effectId <= kDeleteEffectId || !CFXTypeTableFactory::instance()->canCreate(effect.effectId)) {
        error = "--effect: unknown effect " + Core::quotedName(effect.name) + "; the effects are " + effectNames();
        return false;
    }
    return true;
}

// Why the convolution did not take a file as its impulse: the load's own reason, or for a file
// with no frames at the convolution's rate, how many it holds at its own.
std::string impulseRefusal(const std::string& path, const char* failure) {
    // Reasons are compared by their text: one constant may sit at another address in each unit.
    const std::string reason = failure != nullptr ? failure : CImpulseFileReader::kErrorNoMemory;
    // Only this reason is made more precise; every other one is already what the user should read.
    if (reason != CImpulseFileReader::kErrorNoFrames) {
        return reason;
    }
    // The file is read a second time just to learn its own frame count and rate. If that fails,
    // the reason from the first load still stands.
    const std::unique_ptr<CImpulseFileReader> reader = CImpulseFileReader::forFile(path.c_str());
    if (reader == nullptr || !reader->read(path.c_str())) {
        return reason;
    }
    // A file of no frames at all is refused as a sample of none is.
    if (reader->getFrameCount() <= 0) {
        return SampleLimits::kErrorNoFrames;
    }
    // One frame at 96000 Hz reads "it holds 1 frame at 96000 Hz, less than one at ...".
    char text[160];
    std::snprintf(text, sizeof text, "it holds %d frame%s at %.0f Hz, less than one at the convolution's %.0f Hz",
                  reader->getFrameCount(), reader->getFrameCount() == 1 ? "" : "s",
                  static_cast<double>(reader->getSampleRate()), static_cast<double>(CImpulseProcessor::kSampleRate));
    return text;
}

} // namespace

bool checkImpulseFiles(const std::vector<PadEffectOption>& effects, std::string& error) {
    for (const PadEffectOption& effect : effects) {
        if (effect.impulse.empty()) {
            continue;
        }
        // The kind and size of the file are settled before measureSeconds looks into it, so that
        // call is only made for a regular file within the byte limit.
        const Core::FileCheck check = Core::checkRegularFile(effect.impulse.c_str(), CImpulseFileReader::kMaxFileBytes);
        if (check.refusal != Core::FileRefusal::kNone) {
            error = Core::fileRefusalMessage(check, "the impulse", effect.impulse, CImpulseFileReader::kMaxFileBytes);
            return false;
        }
        // A file whose length cannot be measured is not refused here; applyEffectOptions gives the
        // reason when the load fails. One that lasts exactly kMaxSeconds passes.
        double seconds = 0.0;
        if (CImpulseFileReader::measureSeconds(effect.impulse.c_str(), seconds) &&
            seconds > CImpulseFileReader::kMaxSeconds) {
            // The buffer holds only the fixed words and numbers; the path is joined as a string,
            // so a long name cannot be cut short.
            char text[96];
            std::snprintf(text, sizeof text, " lasts %.1f s, longer than the %.0f s an impulse may last", seconds,
                          CImpulseFileReader::kMaxSeconds);
            error = "the impulse " + Core::quotedName(effect.impulse) + text;
            return false;
        }
    }
    return true;
}

// Works on the instrument as it goes: after a false return the effects handled before the failing
// one are still in their slots.
bool applyEffectOptions(CJTV_Sampler& instrument, const std::vector<PadEffectOption>& effects, std::string& error,
                        bool* outOfMemory) {
    for (const PadEffectOption& effect : effects) {
        // The parser takes pads 1 to 16 whatever the edition, so the real count is tested here:
        // with one pad, "2:1:Delay" arrives as pad 1 and is refused.
        CFXManager* chain = effect.pad < instrument.getPadCount() ? instrument.getFXManager(effect.pad) : nullptr;
        if (chain == nullptr) {
            error = "pad " + std::to_string(effect.pad + 1) + " does not exist in this edition";
            return false;
        }
        // The slot is looked at again even after success, because an empty one would fail the cast
        // below and be reported as an effect that is not the convolution.
        if (!chain->setSlotEffect(effect.slot, effect.effectId, nullptr) ||
            chain->getSlotEffect(effect.slot) == nullptr) {
            error = "the effect " + Core::quotedName(effect.name) + " could not be put into pad " +
                    std::to_string(effect.pad + 1) + ", slot " + std::to_string(effect.slot + 1);
            return false;
        }
        if (!effect.impulse.empty()) {
            // The type of the object in the slot decides whether an impulse fits, not the name the
            // user typed.
            auto* convolution = dynamic_cast<CFXImpulse*>(chain->getSlotEffect(effect.slot));
            if (convolution == nullptr) {
                error = "--impulse goes with an --effect of the convolution, not " + Core::quotedName(effect.name);
                return false;
            }
            // The path is checked afresh right before the load, so a file removed or replaced
            // since checkImpulseFiles still gets the file's own message.
            const Core::FileCheck check =
                Core::checkRegularFile(effect.impulse.c_str(), CImpulseFileReader::kMaxFileBytes);
            if (check.refusal != Core::FileRefusal::kNone) {
                error =
                    Core::fileRefusalMessage(check, "the impulse", effect.impulse, CImpulseFileReader::kMaxFileBytes);
                return false;
            }
            CImpulseProcessor& processor = convolution->getProcessor();
            if (!processor.loadImpulseFile(effect.impulse.c_str())) {
                // A load that fails without a reason counts as out of memory, since impulseRefusal
                // turns null into kErrorNoMemory.
                const std::string reason = impulseRefusal(effect.impulse, processor.getLoadFailure());
                error = "cannot load the impulse " + Core::quotedName(effect.impulse) + ": " + reason;
                // Written on this path alone; every other return leaves the flag untouched, so the
                // caller has to set it beforehand.
                if (outOfMemory != nullptr) {
                    *outOfMemory = reason == CImpulseFileReader::kErrorNoMemory;
                }
                return false;
            }
        }
    }
    return true;
}

// The ranges and exit codes stand here as plain text: a change to kMaxTailSeconds, the pad and
// slot limits or RenderExit has to be repeated by hand here, and for the ranges in the parser's
// messages too.
const char* renderUsage() {
    return "usage: corvane_render [options] [file.mid]\n"
           "Renders a standard MIDI file through the instrument, or when none is given the built-in\n"
           "demo: a two-bar beat on a drum kit the program synthesises itself (on a --bank's pads\n"
           "instead when one is given). Writes every output bus that sounds to a 32-bit float WAV\n"
           "file.\n"
           "  --single            the single-output edition (one pad, one bus)\n"
           "  --rate HZ           sample rate in whole hertz, 8000 to 384000 (default 48000)\n"
           "  --block N           frames per host block, 1 to 65536 (default 512)\n"
           "  --bank FILE         loads a .CorvaneBank into the pads before any --sample\n"
           "  --pad N             the pad (1 to 16) the next --sample goes to (default 1)\n"
           "  --sample FILE       loads a WAV or AIFF file into the pad's layer A\n"
           "  --effect PAD:SLOT:NAME  puts an effect, at its default settings, into a slot (1 to 8)\n"
           "                      of a pad before rendering, e.g. 1:1:Delay or \"1:2:MB Distortion\";\n"
           "                      repeatable\n"
           "  --impulse FILE      after --effect PAD:SLOT:Impulse: the WAV or AIFF impulse it loads\n"
           "  --tail SECONDS      silence rendered after the last event, 0 to 60 (default 1)\n"
           "  --output FILE.wav   where to write (default: renders/corvane-demo.wav, or the MIDI\n"
           "                      file's name with .wav, in the build folder); with more than\n"
           "                      one sounding bus each gets -busNN before the extension\n"
           "  --help              this text\n"
           "Every file it reads (a bank's samples and impulses too) is kept from being an output,\n"
           "and so is a write-protected file. Stopped by SIGINT, SIGTERM, SIGHUP or SIGQUIT it\n"
           "removes its unfinished files, so every file stays as it was.\n"
           "Notes that reach no pad with a sample are named on standard error and do not change\n"
           "the exit code. Exit codes: 0 written (or nothing sounded), 1 refused before rendering,\n"
           "2 failed with nothing written, 3 written but samples the bank names were not found.\n";
}

// One pass from left to right that fills options as it goes, so after false they may be partly
// set. error must be empty on entry: several branches write their own message only if it still is.
bool parseRenderOptions(const std::vector<std::string>& arguments, RenderOptions& options, std::string& error) {
    // 0-based, and kept after a --sample: "--pad 2 --sample a.wav --sample b.wav" gives both files
    // pad index 1.
    int32_t pad = 0;
    // An option that sets one thing, given twice, is refused: taking either value would quietly
    // drop the other (a second --bank, a second --output).
    std::vector<std::string> given;
    // A --pad names the pad of the --sample after it; one with none after it would be ignored.
    bool padPending = false;
    // Returns false each time so that a caller can return its result directly. It reads pad by
    // reference, so it must be called before a new number is stored.
    auto padWithoutSample = [&] {
        error = "--pad " + std::to_string(pad + 1) + " is followed by no --sample";
        return false;
    };
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Both spellings become one name, so "-o a.wav --output b.wav" counts as given twice.
        const std::string option = argument == "-o" ? "--output" : argument;
        if (option == "--rate" || option == "--block" || option == "--bank" || option == "--tail" ||
            option == "--output") {
            if (std::find(given.begin(), given.end(), option) != given.end()) {
                error = option + " is given twice; it takes one value";
                return false;
            }
            given.push_back(option);
        }
        // An empty value names nothing: taken as "not given", it would render the demo, render
        // without a bank or write into the default folder.
        auto value = [&](std::string& out) {
            // The next argument is taken whatever it looks like, so in "--tail -1" the "-1"
            // reaches the range check instead of being read as an unknown option.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a value";
                return false;
            }
            // Moves the loop's own index, so the value is not read again as an argument.
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "--help" || argument == "-h") {
            // Reading goes on after this, so a bad argument behind --help still fails the parse.
            options.help = true;
        } else if (argument == "--single") {
            options.singleOutput = true;
        } else if (argument == "--rate") {
            // A whole number of hertz, so that the render, its header and what is said of it
            // name one rate.
            double rate = 0.0;
            // "4.41e4" is taken as 44100, while "44100.5" differs from its floor and is refused.
            if (!value(text) || !toDouble(text, rate) || !HostLimits::isPlayableRate(rate) ||
                rate != std::floor(rate)) {
                // error is already filled when the value was missing, and that message is kept;
                // otherwise the text was there but did not fit.
                error = error.empty()
                            ? "--rate takes a whole number of hertz from 8000 to 384000, not " + Core::quotedName(text)
                            : error;
                return false;
            }
            // A float holds every whole number up to 16777216 exactly, so no accepted rate is
            // rounded.
            options.sampleRate = static_cast<float>(rate);
        } else if (argument == "--block") {
            int64_t frames = 0;
            // The range is tested on the 64-bit number, so a huge count is refused before the cast
            // could wrap it into range.
            if (!value(text) || !toInt(text, frames) || !HostLimits::isPlayableBlock(frames)) {
                error = error.empty() ? "--block takes a frame count from 1 to 65536, not " + Core::quotedName(text)
                                      : error;
                return false;
            }
            options.blockSize = static_cast<int32_t>(frames);
        } else if (argument == "--pad") {
            int64_t number = 0;
            if (!value(text) || !toInt(text, number) || number < 1 || number > 16) {
                error = error.empty() ? "--pad takes a pad number from 1 to 16, not " + Core::quotedName(text) : error;
                return false;
            }
            // "--pad 2 --pad 3" is refused here, naming pad 2, because pad is not overwritten
            // until after this test.
            if (padPending) {
                return padWithoutSample();
            }
            pad = static_cast<int32_t>(number - 1);
            padPending = true;
        } else if (argument == "--bank") {
            if (!value(options.bank)) {
                return false;
            }
        } else if (argument == "--sample") {
            if (!value(text)) {
                return false;
            }
            options.samples.push_back({pad, text});
            padPending = false;
        } else if (argument == "--effect") {
            PadEffectOption effect;
            // The effect joins the list only once fully parsed; value and parseEffect each leave
            // their own message.
            if (!value(text) || !parseEffect(text, effect, error)) {
                return false;
            }
            options.effects.push_back(effect);
        } else if (argument == "--impulse") {
            if (!value(text)) {
                return false;
            }
            // The impulse belongs to the latest --effect, even with other options in between, and
            // each effect takes one. Whether that effect is the convolution is only found out in
            // applyEffectOptions.
            if (options.effects.empty() || !options.effects.back().impulse.empty()) {
                error = "--impulse FILE follows the --effect PAD:SLOT:Impulse it loads the impulse of";
                return false;
            }
            options.effects.back().impulse = text;
        } else if (argument == "--tail") {
            double seconds = 0.0;
            // Both ends are allowed: 0 renders no tail and 60 is the longest.
            if (!value(text) || !toDouble(text, seconds) || seconds < 0.0 || seconds > kMaxTailSeconds) {
                error = error.empty() ? "--tail takes seconds from 0 to 60, not " + Core::quotedName(text) : error;
                return false;
            }
            options.tailSeconds = seconds;
        } else if (argument == "--output" || argument == "-o") {
            if (!value(options.output)) {
                return false;
            }
        } else if (!argument.empty() && argument[0] == '-') {
            // Stands after all known options. A MIDI file whose name starts with a dash also ends
            // here, and has to be given as "./-name.mid".
            error = "unknown option " + Core::quotedName(argument);
            return false;
        } else if (argument.empty()) {
            // An empty midiFile stands for the built-in demo, so storing this argument would
            // render the demo instead of reporting the empty name.
            error = "the MIDI file needs a value, not an empty name";
            return false;
        } else if (options.midiFile.empty()) {
            options.midiFile = argument;
        } else {
            error = "only one MIDI file can be rendered at a time";
            return false;
        }
    }
    // Catches a --pad that no --sample followed before the arguments ran out, which the test in
    // the loop cannot see.
    return padPending ? padWithoutSample() : true;
}
