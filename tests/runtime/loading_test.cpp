// The loading information of the app's content: local content is complete from the start
// and announces it on the first frame; content made to arrive over frames reports its
// bytes, with or without a total, and announces its completion once, on a later frame.
#include "runtime/loading.h"

#include <gtest/gtest.h>

#include "runtime/player.h"

namespace rt {
namespace {

TEST(LoadingInfo, LocalContentIsCompleteAndAnnouncedOnTheFirstFrame) {
  Player player;
  LoadingInfo& info = player.Loading();
  EXPECT_TRUE(info.Complete());
  EXPECT_GT(info.BytesTotal(), 0);
  EXPECT_EQ(info.BytesLoaded(), info.BytesTotal());
  int heard = 0;
  info.AddCompleteListener([&heard] { ++heard; });
  EXPECT_EQ(heard, 0);
  player.Step();
  EXPECT_EQ(heard, 1);
  // A listener that comes after the event never hears it.
  info.AddCompleteListener([&heard] { ++heard; });
  player.Step();
  player.Step();
  EXPECT_EQ(heard, 1);
}

TEST(LoadingInfo, ContentArrivingOverFramesAnnouncesItsEndOnce) {
  for (double total : {0.0, 2000.0}) {
    SCOPED_TRACE(total);
    Player player;
    LoadingInfo& info = player.Loading();
    info.Begin(total);
    int heard = 0, removed = 0;
    info.AddCompleteListener([&heard] { ++heard; });
    int id = info.AddCompleteListener([&removed] { ++removed; });
    info.RemoveCompleteListener(id);
    player.Step();  // the announcement of the content that was there is void now
    EXPECT_FALSE(info.Complete());
    EXPECT_EQ(info.BytesTotal(), total);
    info.SetLoaded(5000);
    EXPECT_EQ(info.BytesLoaded(), total > 0 ? total : 5000);  // never past a known total
    info.SetLoaded(700);
    EXPECT_EQ(info.BytesLoaded(), 700);
    EXPECT_EQ(heard, 0);
    info.Finish();
    EXPECT_TRUE(info.Complete());
    EXPECT_EQ(heard, 0);  // on the next frame
    player.Step();
    EXPECT_EQ(heard, 1);
    info.Finish();
    player.Step();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(removed, 0);
  }
}

}  // namespace
}  // namespace rt
