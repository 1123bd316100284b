// Stand-in sounds written as scores: the samples a score makes, measured as one would a
// recording, and the art files' score format, read and checked field by field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "runtime/art_loader.h"
#include "runtime/sound.h"
#include "tests/runtime/sound_measure.h"

namespace rt {
namespace {

using test::AmplitudeAt;
using test::DominantHz;
using test::LargestStep;
using test::Peak;

// The rate these tests expect MakeSound to render at. At() turns times into sample indices with it
// and the measuring helpers turn bins into hertz with it, so a different rendering rate would
// shift the positions and pitches checked below.
constexpr int kRate = 22050;

// Rounds to the nearest sample, halves upwards for the positive times used here: 100 ms is sample
// 2205, and 150 ms is 3307.5, which becomes 3308. The expected lengths and note borders rest on
// this rounding matching the renderer's.
size_t At(double ms) {
  return static_cast<size_t>(std::llround(ms * kRate / 1000));
}

// The same pitch at both ends makes a glide that stays put. Attack and release keep the note's own
// defaults, which leave them to the score.
ScoreNote Held(double hz, double ms, double rest = 0) {
  return {hz, hz, ms, rest};
}

// Sets the fades on the note itself, overriding the score's. A 0 here means no fade on that side,
// which is what lets two neighbours join without a dip.
ScoreNote Legato(double hz, double ms, double attack, double release) {
  ScoreNote n = Held(hz, ms);
  n.AttackMs = attack;
  n.ReleaseMs = release;
  return n;
}

// ---------------------------------------------------------------- the samples

TEST(MakeSound, PlaysEachNoteAtItsPitchInItsTimeAndRestsInSilence) {
  Score score;
  score.Notes = {Held(440, 100, 50), Held(659.26, 100)};
  score.Volume = 0.5;
  SoundAsset a = MakeSound("sndTwoNotes", score);
  EXPECT_EQ(a.SampleRate, kRate);
  ASSERT_EQ(a.Samples.size(), At(250));
  // The FFT needs a power of two, and 2048 samples last 93 ms, so the stretch fits inside the 100
  // ms note. Bins lie 10.8 Hz apart, so the tolerance of 4 Hz relies on DominantHz interpolating
  // between them.
  EXPECT_NEAR(DominantHz(a.Samples.data(), 2048, kRate), 440, 4);
  // ASSERT rather than EXPECT, so the first sound found in the rest ends the test instead of
  // printing a failure for each of some 1100 samples.
  for (size_t i = At(100); i < At(150); ++i) ASSERT_EQ(a.Samples[i], 0) << "in the rest, at " << i;
  EXPECT_NEAR(DominantHz(a.Samples.data() + At(150), 2048, kRate), 659.26, 4);
  // Half of full scale is 16383.5, so the extra 0.5 lets a crest round up to 16384. The lower
  // bound below shows that the note really reaches its volume.
  EXPECT_LE(Peak(a.Samples), 0.5 * 32767 + 0.5);
  EXPECT_GE(Peak(a.Samples), 0.49 * 32767);
  EXPECT_EQ(MakeSound("sndTwoNotes", score).Samples, a.Samples);  // the same every time
}

TEST(MakeSound, TheTimbreSetsTheHarmonicsAndLeavesOutThoseThatWouldFoldBack) {
  Score score;
  score.Notes = {Held(200, 400)};
  score.Timbre = {1, 0.5, 0.25};
  SoundAsset a = MakeSound("sndRich", score);
  // The 200 ms measured start 100 ms into a 400 ms note, clear of the fades at both ends, so the
  // amplitudes are those of the steady tone.
  const int16_t* middle = a.Samples.data() + At(100);
  const size_t n = At(200);
  const double fundamental = AmplitudeAt(middle, n, 200, kRate);
  EXPECT_NEAR(AmplitudeAt(middle, n, 400, kRate) / fundamental, 0.5, 0.02);
  EXPECT_NEAR(AmplitudeAt(middle, n, 600, kRate) / fundamental, 0.25, 0.02);
  // The harmonics share the volume rather than each getting it. With the default of 0.3 their
  // amplitudes add up to about 9830, so weights of 1, 0.5 and 0.25 give the fundamental 9830 /
  // 1.75, about 5617.
  EXPECT_NEAR(fundamental + AmplitudeAt(middle, n, 400, kRate) + AmplitudeAt(middle, n, 600, kRate),
              0.3 * 32767, 0.02 * 32767);

  // At 6000 Hz the second harmonic would come back as 10050 Hz; the note keeps its loudness
  // on the fundamental alone.
  score.Notes = {Held(6000, 400)};
  score.Timbre = {1, 1};
  a = MakeSound("sndHigh", score);
  // The assignment above replaced the samples, so the pointer into the earlier ones must be taken
  // afresh.
  middle = a.Samples.data() + At(100);
  // The harmonic at 12000 Hz lies above half the rate, 11025 Hz, and must drop out of the sharing
  // too. Were it still counted, the fundamental would measure about 4915 instead of 9830.
  EXPECT_NEAR(AmplitudeAt(middle, n, 6000, kRate), 0.3 * 32767, 0.02 * 32767);
  EXPECT_LT(AmplitudeAt(middle, n, 10050, kRate), 0.001 * 32767);
}

// Notes start and end in silence, so a change of note never clicks; a note without a
// release and the next without an attack join as one sound with no dip and no jump, the
// wave's phase carried over.
TEST(MakeSound, NotesJoinInSilenceOrAsOneSound) {
  Score plain;
  plain.Notes = {Held(440, 100), Held(660, 100)};
  SoundAsset a = MakeSound("sndPlain", plain);
  const size_t join = At(100);
  EXPECT_EQ(a.Samples.front(), 0);
  // The last sample of the first note and the first of the second are both zero, so the fade
  // reaches silence on each side of the border.
  EXPECT_EQ(a.Samples[join - 1], 0);
  EXPECT_EQ(a.Samples[join], 0);
  EXPECT_EQ(a.Samples.back(), 0);

  Score legato;
  legato.Notes = {Legato(440, 100, 10, 0), Legato(660, 100, 0, 10)};
  a = MakeSound("sndLegato", legato);
  int around = 0;
  // Looks at 66 samples on each side of the join. That is more than one period of either note
  // (about 50 samples at 440 Hz, 33 at 660 Hz), so a full crest falls within the stretch unless
  // the loudness dips.
  for (size_t i = join - At(3); i < join + At(3); ++i)
    around = std::max(around, std::abs(static_cast<int>(a.Samples[i])));
  EXPECT_GT(around, 0.9 * Peak(a.Samples));
  // The steepest a sine of 660 Hz at this peak can be, and a sample's rounding.
  const double steepest = 2 * std::numbers::pi * 660 / kRate * 0.3 * 32767 + 1;
  // The limit comes to about 1850. A wave restarted at zero from near its crest would step by up
  // to 9830 and go well past it.
  EXPECT_LE(LargestStep(a.Samples), steepest);

  // An attack and a release longer than the note share it.
  Score tight;
  // The note has 441 samples, while the two fades together ask for 200 ms. They have to shrink to
  // fit, yet the middle must still come close to the full 9830; the check below wants more than
  // 8192.
  tight.Notes = {Held(440, 20)};
  tight.AttackMs = tight.ReleaseMs = 100;
  a = MakeSound("sndTight", tight);
  EXPECT_EQ(a.Samples.front(), 0);
  EXPECT_EQ(a.Samples.back(), 0);
  EXPECT_GT(Peak(a.Samples), 0.25 * 32767);
}

// A glide moves by equal musical steps: halfway from 300 to 1200 Hz it is at 600.
TEST(MakeSound, AGlideMovesFromItsPitchToItsTarget) {
  Score score;
  score.Notes = {{300, 1200, 1000, 0}};
  SoundAsset a = MakeSound("sndSweep", score);
  // A glide needs a short window, since its pitch moves while it is measured. The price is bins 43
  // Hz apart, hence the tolerance of 45 Hz.
  const size_t n = 512;  // 23 ms
  // The window covers about 20 to 43 ms, so its middle is some 3% into the glide: 300 * 4^0.03,
  // about 313 Hz. Starting 20 ms in keeps away from the attack.
  EXPECT_NEAR(DominantHz(a.Samples.data() + At(20), n, kRate), 300 * std::pow(4, 0.03), 45);
  // Centred on the halfway point. A glide by equal steps in hertz would be at 750 Hz here, far
  // outside the tolerance.
  EXPECT_NEAR(DominantHz(a.Samples.data() + At(500) - n / 2, n, kRate), 600, 45);
  // Mirrors the first window: it ends at 980 ms, so its middle is about 3% before the target, near
  // 1151 Hz.
  EXPECT_NEAR(DominantHz(a.Samples.data() + At(980) - n, n, kRate), 1200 * std::pow(4, -0.03), 45);
}

TEST(MakeSound, ScoresOfNothingGiveSilenceOrNoSamples) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* What;
    Score Sheet;
    size_t Samples;
    // Also true for a sound with no samples, because Peak of an empty list is 0.
    bool Silent;
  };
  // Two kinds of nothing are told apart. A note with a length but no usable pitch or harmonic
  // keeps its 2205 samples as silence, while a score without a usable length gives no samples.
  // Eleven minutes counts as the latter: the sound is dropped whole, not cut at ten minutes.
  Score empty, unlengthed, mute, loud, unpitched, endless;
  unlengthed.Notes = {Held(440, nan, nan)};
  mute.Notes = {Held(440, 100)};
  mute.Timbre = {0, 0};
  loud.Notes = {Held(440, 100)};
  loud.Volume = 7;
  unpitched.Notes = {Held(nan, 100)};
  endless.Notes = {Held(440, 11 * 60 * 1000)};
  const Case cases[] = {
      {"no notes", empty, 0, true},           {"a note of no length", unlengthed, 0, true},
      {"no harmonic", mute, At(100), true},   {"too loud", loud, At(100), false},
      {"no pitch", unpitched, At(100), true}, {"longer than ten minutes", endless, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    SoundAsset a = MakeSound("snd", c.Sheet);
    EXPECT_EQ(a.Samples.size(), c.Samples);
    EXPECT_EQ(Peak(a.Samples) == 0, c.Silent);
    EXPECT_LE(Peak(a.Samples), 32767);
  }
}

// ---------------------------------------------------------------- the format

std::string AllErrors(const ArtBundle& b) {
  // Puts each error on an indented line of its own, for streaming into a failed assertion. Without
  // errors the text is empty.
  std::string out;
  for (const ArtError& e : b.Errors) out += "\n  " + e.Text();
  return out;
}

TEST(SoundFormat, ReadsAScoreWithItsDefaults) {
  ArtBundle b = ParseArt(R"({"sounds": [
    {"class": "sndJingle", "volume": 0.2, "attack": 30, "release": 40, "timbre": [1, 0.5],
     "notes": [{"pitch": "A4", "ms": 100, "rest": 20},
               {"pitch": "C4", "to": "Bb2", "ms": 50, "attack": 0, "release": 5},
               {"pitch": 1000.5, "ms": 10}]},
    {"class": "sndBare", "notes": [{"pitch": "E5", "ms": 30}]},
    {"class": "sndTone", "ms": 120, "tone": 880}]})",
                         "case.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  ASSERT_EQ(b.Sounds.size(), 3u);
  const Score& jingle = b.Sounds[0].Sheet;
  EXPECT_EQ(b.Sounds[0].ClassName, "sndJingle");
  // Exact comparison works because the reader keeps the number as written; pitches worked out from
  // note names are compared with a tolerance instead.
  EXPECT_EQ(jingle.Volume, 0.2);
  EXPECT_EQ(jingle.AttackMs, 30);
  EXPECT_EQ(jingle.ReleaseMs, 40);
  EXPECT_EQ(jingle.Timbre, (std::vector<double>{1, 0.5}));
  // 100 + 20 + 50 + 10: rests count towards the length, while attack and release lie within their
  // notes and add nothing.
  EXPECT_EQ(jingle.LengthMs(), 180);
  ASSERT_EQ(jingle.Notes.size(), 3u);
  EXPECT_NEAR(jingle.Notes[0].Hz, 440, 1e-9);
  EXPECT_NEAR(jingle.Notes[0].ToHz, 440, 1e-9);
  EXPECT_EQ(jingle.Notes[0].RestMs, 20);
  // A negative value marks a fade the note did not give. It has to differ from 0, which the second
  // note uses to ask for no attack.
  EXPECT_LT(jingle.Notes[0].AttackMs, 0);  // the score's
  EXPECT_NEAR(jingle.Notes[1].Hz, 261.626, 1e-3);
  EXPECT_NEAR(jingle.Notes[1].ToHz, 116.541, 1e-3);
  EXPECT_EQ(jingle.Notes[1].AttackMs, 0);
  EXPECT_EQ(jingle.Notes[1].ReleaseMs, 5);
  EXPECT_EQ(jingle.Notes[2].Hz, 1000.5);

  // Compared with a default Score rather than with numbers, so the test keeps holding when the
  // defaults change.
  const Score defaults;
  const Score& bare = b.Sounds[1].Sheet;
  EXPECT_EQ(bare.Volume, defaults.Volume);
  EXPECT_EQ(bare.AttackMs, defaults.AttackMs);
  EXPECT_EQ(bare.Timbre, defaults.Timbre);
  // A plain tone is the one held sine the tests' tones are.
  EXPECT_EQ(MakeSound("sndTone", b.Sounds[2].Sheet).Samples, MakeTone("sndTone", 120, 880).Samples);
}

TEST(SoundFormat, NoteNamesAreTheirPitches) {
  // The octave digit belongs to the letter, before the sharp or flat is applied. B#3 is therefore
  // a semitone above B3, the same pitch as C4, and Cb4 is a semitone below C4, which is B3.
  const std::pair<const char*, double> names[] = {
      {"A4", 440},      {"C4", 261.626},  {"F#3", 184.997}, {"Bb2", 116.541},
      {"B#3", 261.626}, {"Cb4", 246.942}, {"A0", 27.5},     {"B8", 7902.133},
  };
  for (const auto& [name, hz] : names) {
    SCOPED_TRACE(name);
    ArtBundle b = ParseArt(R"({"sounds": [{"class": "s", "notes": [{"pitch": ")" +
                               std::string(name) + R"(", "ms": 10}]}]})",
                           "case.json");
    // Stops before the indexing below if the name was refused, and prints the reasons.
    ASSERT_EQ(b.Sounds.size(), 1u) << AllErrors(b);
    EXPECT_NEAR(b.Sounds[0].Sheet.Notes[0].Hz, hz, 1e-3);
  }
}

// A bad sound is reported by file, sound and field and left out; the good one beside it
// loads.
TEST(SoundFormat, ReportsBadSoundsByFileSoundAndField) {
  struct Case {
    std::string Sound;  // the text of one sound, after a good one
    // The class name where one could be read, otherwise the place in the list. The good sound is
    // sounds[0], so the one under test is sounds[1].
    const char* WantSound;
    const char* WantField;
    // Only a part of the message; the sound and the field must match in full.
    const char* WantMessage;
  };
  const std::string note = R"({"pitch": "A4", "ms": 100})";
  // These helpers nest: notes wraps a list of notes in a field, and score adds the class "s".
  // Cases about the class itself, or about a plain tone, spell out the whole object instead.
  auto score = [&](const std::string& more) { return R"({"class": "s", )" + more + "}"; };
  auto notes = [&](const std::string& list) { return score(R"("notes": [)" + list + "]"); };
  // Several cases sit just past a limit. A9 is 14080 Hz and C0 about 16 Hz, on either side of the
  // allowed range, and five notes of 60000 ms fill the 5 minutes exactly, so the rest of 1 ms is
  // what goes over.
  const Case cases[] = {
      {notes(R"({"pitch": "H4", "ms": 100})"), "s", "notes[0].pitch", "must be a note name"},
      {notes(R"({"pitch": "A9", "ms": 100})"), "s", "notes[0].pitch", "from 20 to 10000 Hz"},
      {notes(R"({"pitch": "C0", "ms": 100})"), "s", "notes[0].pitch", "from 20 to 10000 Hz"},
      {notes(R"({"pitch": "a4", "ms": 100})"), "s", "notes[0].pitch", "not \"a4\""},
      {notes(R"({"pitch": 10001, "ms": 100})"), "s", "notes[0].pitch", "from 20"},
      {notes(R"({"pitch": true, "ms": 100})"), "s", "notes[0].pitch", "from 20"},
      {notes(note + R"(, {"pitch": "A4", "to": "X", "ms": 100})"), "s", "notes[1].to", "from 20"},
      {notes(R"({"pitch": "A4"})"), "s", "notes[0].ms", "missing"},
      {notes(R"({"ms": 100})"), "s", "notes[0].pitch", "missing"},
      {notes(R"({"pitch": "A4", "ms": 0})"), "s", "notes[0].ms", "from 1 to"},
      {notes(R"({"pitch": "A4", "ms": 100, "rest": -1})"), "s", "notes[0].rest", "from 0 to"},
      {notes(R"({"pitch": "A4", "ms": 100, "attack": 20000})"), "s", "notes[0].attack", "to 10000"},
      {notes(R"({"pitch": "A4", "ms": 100, "release": "soft"})"), "s", "notes[0].release",
       "from 0"},
      {notes(R"({"pitch": "A4", "ms": 100, "vibrato": 5})"), "s", "notes[0].vibrato",
       "unknown key"},
      {notes(note + ", 440"), "s", "notes[1]", "must be an object"},
      {notes(""), "s", "notes", "at least one note"},
      {score(R"("notes": {"pitch": "A4"})"), "s", "notes", "must be a list"},
      {notes(R"({"pitch": "A4", "ms": 60000}, {"pitch": "A4", "ms": 60000}, )"
             R"({"pitch": "A4", "ms": 60000}, {"pitch": "A4", "ms": 60000}, )"
             R"({"pitch": "A4", "ms": 60000, "rest": 1})"),
       "s", "notes", "more than 5 minutes"},
      {score(R"("volume": 1.5, "notes": [)" + note + "]"), "s", "volume", "from 0 to 1"},
      {score(R"("attack": -1, "notes": [)" + note + "]"), "s", "attack", "from 0 to"},
      {score(R"("timbre": [], "notes": [)" + note + "]"), "s", "timbre", "1 to 8 harmonic"},
      {score(R"("timbre": [1, 1, 1, 1, 1, 1, 1, 1, 1], "notes": [)" + note + "]"), "s", "timbre",
       "1 to 8 harmonic"},
      {score(R"("timbre": [0, 0], "notes": [)" + note + "]"), "s", "timbre", "a harmonic above 0"},
      {score(R"("timbre": [1, 2], "notes": [)" + note + "]"), "s", "timbre[1]", "from 0 to 1"},
      {score(R"("ms": 100, "notes": [)" + note + "]"), "s", "ms", "its notes give it"},
      {score(R"("volume": 0.2)"), "s", "notes", "missing"},
      {R"({"class": "s", "ms": 50})", "s", "tone", "missing"},
      {R"({"class": "s", "ms": -5, "tone": 440})", "s", "ms", "from 1 to"},
      {R"({"class": "s", "ms": 5, "tone": 440, "timbre": [1]})", "s", "timbre", "unknown key"},
      {R"({"notes": [)" + note + "]}", "sounds[1]", "class", "missing"},
      {R"({"class": "", "notes": [)" + note + "]}", "sounds[1]", "class", "must not be empty"},
      {R"("sndGood")", "sounds[1]", "", "must be an object"},
      {R"({"class": "sndGood", "notes": [)" + note + "]}", "sndGood", "class",
       "already defined by sounds[0]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sound);
    ArtBundle b =
        ParseArt(R"({"sounds": [{"class": "sndGood", "ms": 10, "tone": 440}, )" + c.Sound + "]}",
                 "case.json");
    // One matching error is enough. A bad sound may raise others beside it, and those do not fail
    // the case.
    const ArtError* found = nullptr;
    for (const ArtError& e : b.Errors)
      if (e.File == "case.json" && e.Symbol == c.WantSound && e.Field == c.WantField &&
          e.Message.find(c.WantMessage) != std::string::npos)
        found = &e;
    EXPECT_NE(found, nullptr) << AllErrors(b);
    // Exactly one sound must remain, and the next line checks that it is the good one. This
    // matters most for the duplicate case, where the first definition stays.
    ASSERT_EQ(b.Sounds.size(), 1u) << AllErrors(b);
    EXPECT_EQ(b.Sounds[0].ClassName, "sndGood");
  }
  ArtBundle b =
      ParseArt(R"({"sounds": [)" + notes(R"({"pitch": "H4", "ms": 100})") + "]}", "sounds.json");
  ASSERT_FALSE(b.Errors.empty());
  // Searching backwards from position 0 can only match at the start, so this checks a prefix:
  // file, sound, field, then message.
  EXPECT_EQ(b.Errors[0].Text().rfind("sounds.json: s: notes[0].pitch: must be a note name", 0), 0u)
      << b.Errors[0].Text();
}

TEST(SoundFormat, ASoundDefinedAgainInALaterFileIsReportedThere) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder, and
  // the removal below clears what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("sound_files_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // folder is loaded.
  std::ofstream(dir / "a.json") << R"({"sounds": [{"class": "sndTwice", "ms": 10, "tone": 440}]})";
  std::ofstream(dir / "b.json") << R"({"sounds": [{"class": "sndTwice", "ms": 20, "tone": 220}]})";
  ArtBundle b = LoadArtFolder(dir.string());
  // Cleans up before the checks, because a failing ASSERT returns at once and would leave the
  // folder behind.
  fs::remove_all(dir);
  ASSERT_EQ(b.Errors.size(), 1u) << AllErrors(b);
  // This fixes the order of loading: a.json comes before b.json, whatever order the file system
  // lists them in. Files are named relative to the folder.
  EXPECT_EQ(b.Errors[0].Text(), "b.json: sndTwice: class: already defined in a.json");
  ASSERT_EQ(b.Sounds.size(), 1u);
  // The length tells which definition was kept: 10 ms is the one in a.json, 20 ms would be the
  // later one.
  EXPECT_EQ(b.Sounds[0].Sheet.LengthMs(), 10);
}

}  // namespace
}  // namespace rt
