// The launch frame: the launch advert and each way its phase ends (once), the loading
// indicator's two ways to 100 %, a launch without the indicator, the maker link, and the
// configuration file's bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ads_manager.h"
#include "app/config.h"
#include "app/launch_clips.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::Advert;
using test::AppRun;

// Options for one launch with the given advert behaviour. The delay is in milliseconds; at 4 ms a
// frame the default of 100 puts the advert's answer about 25 frames after the request.
AppRun::Options WithAdvert(Advert a, double delayMs = 100) {
  AppRun::Options o;
  o.Launch = a;
  o.AdvertDelayMs = delayMs;
  return o;
}

// The root's current frame, by which these tests tell where the launch is: 1 means the timeline
// still waits on the launch frame, 2 or more that it has been let go.
int Frame(AppRun& run) {
  return run.Root()->CurrentFrame();
}

TEST(LaunchAdvert, ShowsWithoutTheBackdropAsItArrivesAndTheTimelineWaitsForItsClose) {
  AppRun run(WithAdvert(Advert::Filled, 200));
  run.Launch();
  rt::AdExtension& ads = run.player.Ads();
  // The recorded calls are compared by position, because the order is part of the rule: the
  // extension is started with the application id before the interstitial unit is requested.
  EXPECT_EQ(ads.Calls().front(), "Init zandro-vexa-app-0001");
  EXPECT_EQ(ads.Calls().at(1), "Load zandro-vexa-interstitial-0001");
  ASSERT_TRUE(run.RunUntil([&] { return ads.Showing(); }, 200));
  // The 200 ms have passed at 4 ms a frame; it shows at once, on the launch frame.
  EXPECT_EQ(Frame(run), 1);
  EXPECT_FALSE(run.Node("mcAdBackground")->Visible);
  EXPECT_TRUE(run.app->Main.GameLoaded);  // the content is local: loaded on frame 2 of it
  // 500 frames are two seconds at 4 ms. The content is loaded by now, so a timeline still on frame
  // 1 shows that the open advert itself holds it.
  run.Frames(500);
  EXPECT_EQ(Frame(run), 1);
  ads.Dismiss();
  run.Frame();
  // A lower bound rather than an exact frame: once released the timeline plays on by itself, so
  // its position after the close is not fixed here.
  EXPECT_GE(Frame(run), 2);
  EXPECT_TRUE(run.OnTitle());
  EXPECT_EQ(run.Count("HideAdBackGround"), 1);
}

// No fill, a load refused, an extension that fails to start or is not there, no unit, an
// advert that never answers: each ends the launch phase as a failure, once.
TEST(LaunchAdvert, EveryFailureEndsThePhaseOnce) {
  // One way for the launch phase to fail. The text names the case in a failure message, the hook
  // changes the run before it is launched, and the two bounds limit how many frames the root may
  // stay on frame 1 after the launch. For no fill, the 100 ms delay is 25 frames, inside 20 to 40.
  // For the time-out, 3749 to 3755 frames at 4 ms are 14996 to 15020 ms, so the phase gives up
  // after about 15 seconds.
  struct Case {
    const char* what;
    Advert advert;
    std::function<void(AppRun&)> before;
    int minFrames, maxFrames;
  } cases[] = {
      {"no fill", Advert::NoFill, nullptr, 20, 40},
      {"init fails", Advert::Filled, [](AppRun& r) { r.player.Ads().SetInitFails(true); }, 0, 5},
      {"unsupported", Advert::Off, nullptr, 0, 5},
      {"no unit", Advert::Filled,
       [](AppRun& r) { r.app->Main.Config.AdsInterstitialUnitId.reset(); }, 0, 5},
      {"another extension", Advert::Filled,
       [](AppRun& r) { r.app->Main.Config.AdsLibrary = "elsewhere"; }, 0, 5},
      {"time-out", Advert::Never, nullptr, 3749, 3755},
  };
  for (const Case& c : cases) {
    AppRun run(WithAdvert(c.advert));
    // An empty hook tests as false and is skipped. The others must run between construction and
    // launch, since the launch is what reads the configuration and starts the extension.
    if (c.before) c.before(run);
    run.Launch();
    int frames = 0;
    // The ceiling of 5000 lies above the largest upper bound, 3755, so a phase that fails to end
    // leaves the loop and shows up as a failed bound instead of a test that hangs.
    while (Frame(run) == 1 && frames < 5000) {
      run.Frame();
      ++frames;
    }
    // The lower bound matters as much as the upper one: a time-out that fired early would still
    // reach the title. Where it is 0, the phase may be over before the launch call returns.
    EXPECT_GE(frames, c.minFrames) << c.what;
    EXPECT_LE(frames, c.maxFrames) << c.what;
    EXPECT_TRUE(run.app->Main.LaunchPhaseOver) << c.what;
    EXPECT_TRUE(run.OnTitle()) << c.what;
    EXPECT_EQ(run.Count("HideAdBackGround"), 1) << c.what;
    EXPECT_FALSE(run.player.Ads().Showing()) << c.what;
  }
}

// The advert here would be filled if it were asked for, so the empty call list shows that the
// unknown library name stops the launch before the extension is touched, not that the extension
// refused.
TEST(LaunchAdvert, AnotherExtensionLeavesNoWrapperAndAdvertsOff) {
  AppRun run(WithAdvert(Advert::Filled));
  run.app->Main.Config.AdsLibrary = "elsewhere";
  run.Launch();
  EXPECT_EQ(run.app->Main.AdsManager, nullptr);
  EXPECT_FALSE(run.app->Main.ShowAds);
  EXPECT_TRUE(run.Logged(
      "ERROR: the advertising extension \"elsewhere\" is not supported; there is no advert "
      "wrapper"));
  EXPECT_TRUE(run.player.Ads().Calls().empty());
}

TEST(LaunchAdvert, AnAdvertClosedBeforeLoadingEndedWaitsForTheIndicator) {
  // With no delay the advert is there before the loading has ended, the reverse of the order in
  // the first test.
  AppRun run(WithAdvert(Advert::Filled, 0));
  // The loading is opened before the launch, with a total of 1000, so that the launch finds the
  // content incomplete from its first frame.
  run.player.Loading().Begin(1000);
  run.Launch();
  rt::AdExtension& ads = run.player.Ads();
  ASSERT_TRUE(run.RunUntil([&] { return ads.Showing(); }, 20));
  ads.Dismiss();
  run.Frame();
  Main& m = run.app->Main;
  // The close ends the advert's part but not the wait: the flag and the visible indicator take
  // over, and the root stays on frame 1 until the loading is complete.
  EXPECT_TRUE(m.WaitingForLoader);
  EXPECT_TRUE(run.Node("mcPreloader")->Visible);
  EXPECT_EQ(Frame(run), 1);
  rt::Node* percent = run.Node("mcPreloader.mcLoader.txtPorcentaje");
  // 420 of 1000 gives 42 %. A part of the total moves the text and nothing else; the root is
  // checked to be on frame 1 still.
  run.player.Loading().SetLoaded(420);
  run.Frames(2);
  EXPECT_EQ(percent->AsText()->Text(), "42 %");
  EXPECT_EQ(Frame(run), 1);
  run.player.Loading().SetLoaded(1000);
  run.Frames(3);
  EXPECT_TRUE(m.GameLoaded);
  EXPECT_FALSE(percent->Visible);
  EXPECT_GE(Frame(run), 2);
  EXPECT_TRUE(run.OnTitle());
}

// Without a reported total the percentage creeps up to 99, one every 50 visits of the
// indicator's first frame (hidden, it plays all the same); only the completion gives 100.
TEST(Preloader, WithoutATotalOnlyTheCompletionGivesAHundred) {
  AppRun run;
  // A total of 0 stands for a loading whose size is not reported, so there is no fraction to show
  // and the text must come from the creeping count.
  run.player.Loading().Begin(0);
  run.Launch();
  rt::Node* percent = run.Node("mcPreloader.mcLoader.txtPorcentaje");
  run.Frames(2);
  EXPECT_EQ(percent->AsText()->Text(), "0 %");
  // After 102 frames in all the text reads 1 %: the indicator's first frame has been visited at
  // least 50 times but fewer than 100, or the second step would show.
  run.Frames(100);
  EXPECT_EQ(percent->AsText()->Text(), "1 %");
  // 99 steps of 50 visits need 4950 visits. 20000 frames bring far more than that, so the 99 read
  // here is the ceiling and not a value passed on the way.
  run.Frames(20000);
  EXPECT_EQ(percent->AsText()->Text(), "99 %");
  EXPECT_EQ(Frame(run), 1);
  EXPECT_FALSE(run.app->Main.GameLoaded);
  run.player.Loading().Finish();
  run.Frames(3);
  EXPECT_TRUE(run.app->Main.GameLoaded);
  EXPECT_TRUE(run.Logged("Se completó la carga del juego: 100 %"));
  EXPECT_TRUE(run.OnTitle());
}

// Without the indicator nothing would set `GameLoaded`: the launch goes on all the same,
// at once for content already there, or when it has arrived.
TEST(Preloader, WithoutTheIndicatorTheShellTellsTheLoadingEnded) {
  AppRun at_once;
  // The instance is dropped before the launch, so the indicator is absent from the first frame on.
  // This run opens no loading, which makes its content count as already there.
  at_once.DropFromMain({"mcPreloader"});
  at_once.Launch();
  EXPECT_TRUE(at_once.app->Main.GameLoaded);
  EXPECT_TRUE(at_once.OnTitle());

  AppRun later;
  later.DropFromMain({"mcPreloader"});
  later.player.Loading().Begin(0);
  later.Launch();
  later.Frames(100);
  EXPECT_EQ(Frame(later), 1);
  // The same flag that the indicator's road uses marks the wait here; finishing the loading is
  // then enough to set the loaded flag and release the timeline.
  EXPECT_TRUE(later.app->Main.WaitingForLoader);
  later.player.Loading().Finish();
  later.Frames(2);
  EXPECT_TRUE(later.app->Main.GameLoaded);
  EXPECT_TRUE(later.OnTitle());
}

// A system that answers every request to open an address with a refusal and keeps the base class's
// behaviour for the rest.
struct RefusingSystem : rt::System {
  bool LaunchBrowser(const std::string&) override { return false; }
};

TEST(MakerLink, OpensTheHomePageInSpanishAndTheLanguagePageOtherwise) {
  AppRun run;
  run.Launch();
  rt::Node* link = run.Node("mcTolmecGamesLink.mcTolmecLink");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->ButtonMode);
  EXPECT_TRUE(link->UseHandCursor);
  run.Click("mcTolmecGamesLink.mcTolmecLink");
  // The variable is changed after the link was wired and its next click follows it, so the address
  // is chosen at the click. Russian gets the language page with lang=en.
  run.app->Main.SetRootVar("Language", "Ruso");
  run.Click("mcTolmecGamesLink.mcTolmecLink");
  // Comparing the whole list also shows that each of the two clicks opened one address and that
  // they came in order.
  EXPECT_EQ(run.player.GetSystem().OpenedUrls(),
            (std::vector<std::string>{"https://www.tolmecgames.example/",
                                      "https://www.tolmecgames.example/idioma.php?lang=en"}));

  // Declared before the run that points to it: locals are destroyed in reverse order, so the
  // system outlives its user.
  RefusingSystem refusing;
  AppRun::Options o;
  o.System = &refusing;
  AppRun refused(o);
  refused.Launch();
  refused.Click("mcTolmecGamesLink.mcTolmecLink");
  EXPECT_TRUE(refused.Logged("WARNING: the address was refused: https://www.tolmecgames.example/"));
}

TEST(MakerLink, TheLoaderCaptionShowsTheLanguage) {
  AppRun run;
  run.Launch();
  EXPECT_EQ(run.Clip("mcLoaderTextOrvina")->CurrentLabel(), "Spanish");
  // The caption has one label for each language, so the clip must stand still on it; playing, it
  // would run on from that label.
  EXPECT_FALSE(run.Clip("mcLoaderTextOrvina")->IsPlaying());
}

// Writes the text to a file in the test's temporary folder and returns its path. The stream is a
// temporary that is destroyed at the end of its statement, so the file is flushed and closed
// before the path is used. A file of the same name is replaced.
std::string TempFile(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(Configuration, BadFilesAndKeysLeaveTheirOptionsUnsetAndTheStartGoesOn) {
  struct Case {
    const char* what;
    std::string path;
    const char* warning;
  } cases[] = {
      {"missing", "/nonexistent/config.json",
       "WARNING: the configuration file /nonexistent/config.json cannot be read"},
      {"not json", TempFile("config_not_json.json", "{ \"AdsLibrary\": "),
       "WARNING: config_not_json.json is not a configuration object"},
      {"a list", TempFile("config_list.json", "[1, 2]"),
       "WARNING: config_list.json is not a configuration object"},
      {"bad keys",
       TempFile("config_bad_keys.json",
                "// partly broken\n{\"AdsLibrary\": 7, \"MakerSite\": \"http://x.example/\", "
                "\"SpanishSiteFragments\": [\"a\", 3], \"Extra\": 1}"),
       "WARNING: config_bad_keys.json: AdsLibrary must be a text, not 7"},
  };
  for (const Case& c : cases) {
    AppRun::Options o;
    o.Launch = Advert::Filled;
    o.App.ConfigFile = c.path;
    AppRun run(o);
    run.Launch();
    // The warning is matched by its start, so the expected text may leave out whatever the message
    // adds after it.
    EXPECT_TRUE(run.LoggedStart(c.warning)) << c.what;
    Main& m = run.app->Main;
    // The advert would be filled in all these runs, so adverts staying off comes from the unset
    // option alone.
    EXPECT_TRUE(m.RootVar("AdsLibrary").IsEmpty()) << c.what;
    EXPECT_FALSE(m.ShowAds) << c.what;
    EXPECT_TRUE(run.player.Ads().Calls().empty()) << c.what;
    // The link is refused in the case with bad keys too: its maker's site carries a scheme and a
    // path where a host name is wanted, so it counts as not configured.
    run.Click("mcTolmecGamesLink.mcTolmecLink");
    EXPECT_TRUE(run.Logged("WARNING: the maker's site is not configured; its link is refused"))
        << c.what;
    EXPECT_TRUE(run.player.GetSystem().OpenedUrls().empty()) << c.what;
    EXPECT_TRUE(run.OnTitle()) << c.what;
  }
}

TEST(Configuration, EachBadKeyIsNamed) {
  // The second argument is the name that the warnings carry; no file is read for it.
  AppConfig c = ParseAppConfig(
      "{\"AdsLibrary\": \"standin\", \"MakerSite\": \"http://x.example/\", "
      "\"SpanishGamesFolder\": \"juegos\", \"EnglishGamesFolder\": \"/../\", "
      "\"SpanishSiteFragments\": [\"a\", 3], \"Extra\": 1}",
      "c.json");
  // A good key keeps its value beside bad ones: faults are judged key by key and do not discard
  // the object.
  EXPECT_EQ(c.AdsLibrary, "standin");
  EXPECT_FALSE(c.AdsApplicationId);
  EXPECT_FALSE(c.MakerSite);
  EXPECT_FALSE(c.SpanishGamesFolder);
  EXPECT_FALSE(c.EnglishGamesFolder);
  // One element of the wrong type, the 3, drops the whole list; the valid "a" is not kept on its
  // own.
  EXPECT_FALSE(c.SpanishSiteFragments);
  auto warned = [&c](const std::string& start) {
    return std::any_of(c.Warnings.begin(), c.Warnings.end(),
                       [&start](const std::string& w) { return w.starts_with(start); });
  };
  EXPECT_TRUE(warned("WARNING: c.json: AdsApplicationId is missing; the option is left unset"));
  EXPECT_TRUE(warned("WARNING: c.json: MakerSite must be a host name"));
  EXPECT_TRUE(warned("WARNING: c.json: SpanishGamesFolder must be a folder"));
  EXPECT_TRUE(warned("WARNING: c.json: EnglishGamesFolder must be a folder"));
  EXPECT_TRUE(warned("WARNING: c.json: SpanishSiteFragments must be a list of texts"));
  EXPECT_TRUE(warned("WARNING: c.json: unknown key Extra is ignored"));
  // The shipped file has no fault.
  EXPECT_TRUE(ReadAppConfig(APP_CONFIG_FILE).Warnings.empty());
}

}  // namespace
}  // namespace app
