// Seats of the global modes: roster draws, seat set-up and the player's picture
// downloaded over loopback.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "services/GLOBALS.h"
#include "opponents/AvatarArt.h"
#include "opponents/PlayerManagerClass.h"
#include "opponents/playerTurnScript.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "scenes/SceneKit.h"
#include "scenes/SeatPanels.h"
#include "support/HeadlessSession.h"
#include "support/LoopbackServer.h"

using testing_support::HeadlessSession;
using testing_support::json;
using testing_support::TempDir;

namespace {

// Registered below under the name Test_Seats, so that Load can build just the long-lived objects
// and the seat panels without a whole game scene.
void BuildSeatsScene(tw::Scene& scene) {
    kit::AddLongLived(scene);
    BuildSeatPanels(scene, kit::Canvas(scene));
}
TW_SCENE("Test_Seats", BuildSeatsScene);

TEST(Roster, HoldsTheBuiltInNamesAndShortOnes) {
    const auto& roster = PlayerManagerClass::botNamesArray();
    // The draw limits in the next test follow from these sizes: 978 names give indices 0 to 977,
    // and 20 pictures give 0 to 19.
    ASSERT_EQ(roster.size(), 978u);
    for (const auto& n : roster) {
        EXPECT_FALSE(n.empty());
        // size() counts bytes, so a name with accented letters reaches the limit sooner.
        EXPECT_LE(n.size(), 16u) << n;
    }
    EXPECT_EQ(avatar::All().size(), 20u);
}

TEST(Roster, DrawsNeverPickTheLastEntries) {
    HeadlessSession s;
    // The starting values lie outside the range of the draws, so the first draw replaces them.
    int lowestName = 1 << 30, highestName = -1, highestPicture = -1;
    for (int i = 0; i < 400; ++i) {
        // Each load sets the seats up anew with three names and three pictures, so 400 loads give
        // 1200 draws of each kind.
        s.Load("Test_Seats");
        const PlayerManagerClass* m = PlayerManagerClass::instance;
        ASSERT_NE(m, nullptr);
        for (int r : {m->random0, m->random1, m->random2}) {
            lowestName = std::min(lowestName, r);
            highestName = std::max(highestName, r);
        }
        for (int r : {m->random0Img, m->random1Img, m->random2Img}) highestPicture = std::max(highestPicture, r);
    }
    EXPECT_LE(highestName, 976);  // 977 is the last name
    // The lower bounds on the maxima show that the draws reach the upper end of the lists; without
    // them a draw stuck at 0 would pass.
    EXPECT_GE(highestName, 900);
    EXPECT_LE(highestPicture, 18);  // 19 is the last picture
    EXPECT_GE(highestPicture, 15);
    EXPECT_GE(lowestName, 0);
}

json SeatsOf(HeadlessSession& s) { return s.Send({{"cmd", "seats"}}); }

TEST(Seats, OneOnOneShowsTwoSeatsAndPublishesTheOpponent) {
    HeadlessSession s;
    s.Step(0.2);
    // The mode, name and player count are set before the load because the seats are set up from
    // them when the scene starts.
    s.SetGlobal("GlobalOneOnOne", true);
    s.SetGlobal("userName", "Robin");
    s.SetPref("PLAYERS_SELECTED", 2);
    s.Load("Test_Seats");
    s.Step(1.0 / 60.0);
    const PlayerManagerClass* m = PlayerManagerClass::instance;
    // random1 is an index into the names. In a one-on-one match that draw belongs to the opponent,
    // who sits in seat 2, opposite the player.
    const std::string opponent = m->playerName[size_t(m->random1)];
    EXPECT_EQ(s.Globals()["bot2Name"], opponent);
    EXPECT_TRUE(s.Find("loadingPanel")["active"].get<bool>());
    EXPECT_TRUE(s.Find("PlayerPanel0")["active"].get<bool>());
    EXPECT_TRUE(s.Find("PlayerPanel2")["active"].get<bool>());
    EXPECT_FALSE(s.Find("PlayerPanel1")["active"].get<bool>());
    EXPECT_EQ(s.Find("PlayerPanel0/playerNameText")["text"], "Robin");
    EXPECT_EQ(s.Find("PlayerPanel2/playerNameText")["text"], opponent);
    EXPECT_EQ(s.Find("LoadingEntry2/playerNameText")["text"], opponent);
    EXPECT_TRUE(SeatsOf(s)["searching"].get<bool>());
    // With the first frame this makes about 1.97 s, just short of the reveal at 2 s. The next step
    // of 0.4 s ends near 2.37 s, when the entry has grown to full size.
    s.Step(1.95);
    EXPECT_LT(s.Find("LoadingEntry2")["scale"][0].get<double>(), 0.5);  // revealed at 2 s
    s.Step(0.4);
    EXPECT_NEAR(s.Find("LoadingEntry2")["scale"][0].get<double>(), 1.0, 1e-6);
    // Now about 3.87 s, still before the 4 s mark; the following 0.2 s passes it. Changing one of
    // these steps shifts all the later checks.
    s.Step(1.5);
    EXPECT_TRUE(SeatsOf(s)["searching"].get<bool>());
    s.Step(0.2);  // 4 s after the start the search screen closes and seat 0's bar runs
    const json seats = SeatsOf(s);
    EXPECT_FALSE(seats["searching"].get<bool>());
    EXPECT_TRUE(seats["seats"][0]["timer"].get<bool>());
    EXPECT_EQ(seats["seats"][0]["picture"], 15);
    EXPECT_EQ(seats["seats"][2]["picture"], m->random1Img);
    EXPECT_FALSE(s.Find("loadingPanel")["active"].get<bool>());
    EXPECT_TRUE(s.Find("PlayerPanel0/prgressBar")["active"].get<bool>());
}

// Returns the bytes of a PNG file. The picture goes through a temporary file, and dir must stay
// alive until the file has been read back.
std::string PngOf(int w, int h) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are reached through pitch, since a surface's rows may be longer than w * 4
            // bytes.
            uint8_t* p = static_cast<uint8_t*>(surf->pixels) + y * surf->pitch + x * 4;
            // Top rows red, the rest green, so the crop's rows can be told apart.
            p[0] = y < h - 150 ? 255 : 0;
            // For a height of 180, rows 0 to 29 are red and rows 30 to 179 are green, so exactly
            // the lowest 150 rows are green.
            p[1] = y < h - 150 ? 0 : 255;
            p[2] = 0;
            p[3] = 255;
        }
    TempDir dir;
    const std::string file = dir.str() + "/face.png";
    IMG_SavePNG(surf, file.c_str());
    SDL_FreeSurface(surf);
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a one-on-one match for a player signed in through Facebook, with the picture host replaced
// by a local server. The session is made in StartFacebookOneOnOne and not in a set-up step,
// because the server's address must be known first.
class PictureDownload : public ::testing::Test {
protected:
    void StartFacebookOneOnOne(const std::string& host) {
        // The variable is set only while the session is built, which is when the host has to be
        // found, and removed right after so that later sessions in this process do not see it.
        setenv("TUMBLEWICK_GRAPH_API_HOST", host.c_str(), 1);
        session_ = std::make_unique<HeadlessSession>();
        unsetenv("TUMBLEWICK_GRAPH_API_HOST");
        session_->Step(0.2);
        session_->SetPref("FBLogin", 1);
        // This id becomes the first part of the path that the server is asked for.
        session_->SetPref("fb_Userid", "10042");
        session_->SetPref("User_Name_String", "Kim");
        session_->SetPref("PLAYERS_SELECTED", 2);
        session_->SetGlobal("GlobalOneOnOne", true);
        session_->Load("Test_Seats");
    }
    // Looks the object up afresh at each call, so comparing two results shows whether a new
    // picture has been put in place.
    tw::Picture SeatZeroPicture() {
        return session_->engine().Find("PlayerPanel0/playerIcon")->Get<tw::UiImage>()->picture;
    }
    std::unique_ptr<HeadlessSession> session_;
};

TEST_F(PictureDownload, SuccessSetsTheLowerLeftSquareOnBothSeatZeroPictures) {
    const std::string png = PngOf(200, 180);
    // Declared before the server because the handler writes to it by reference.
    std::string askedPath;
    tw::test::LoopbackServer server([&](const tw::test::ServerRequest& r) {
        askedPath = r.path;
        return tw::test::ServerReply{200, "OK", "image/png", png};
    });
    StartFacebookOneOnOne(server.Url(""));
    const tw::Picture before = SeatZeroPicture();
    // At most 300 frames, 5 s of game time. The 2 ms sleep gives the download real time to arrive,
    // as the frames alone may run far faster than the clock.
    for (int i = 0; i < 300 && SeatZeroPicture() == before; ++i) {
        session_->Step(1.0 / 60.0);
        if (SeatZeroPicture() == before) usleep(2000);
    }
    EXPECT_EQ(askedPath, "/10042/picture?type=square&height=150&width=150");
    const tw::Picture face = SeatZeroPicture();
    ASSERT_NE(face, before);
    // The 200 by 180 picture is cut to 150 by 150, not scaled. A cut from the top would begin with
    // red rows, where the green value is 0.
    EXPECT_EQ(face->width, 150);
    EXPECT_EQ(face->height, 150);
    EXPECT_EQ(face->Pixel(0, 0)[1], 255);  // only the green lower rows were taken
    EXPECT_EQ(face->Pixel(149, 149)[1], 255);
    // Seat 0 is also shown on the search screen, and that picture has to change as well.
    EXPECT_EQ(session_->engine().Find("LoadingEntry0/playerIcon")->Get<tw::UiImage>()->picture->width, 150);
    EXPECT_EQ(session_->Find("PlayerPanel0/playerNameText")["text"], "Kim");
}

TEST_F(PictureDownload, FailureLogsTheErrorAndKeepsThePicture) {
    tw::test::LoopbackServer server([](const tw::test::ServerRequest&) {
        return tw::test::ServerReply{404, "Not Found", "text/plain", "no picture"};
    });
    StartFacebookOneOnOne(server.Url(""));
    const tw::Picture before = SeatZeroPicture();
    bool logged = false;
    for (int i = 0; i < 300 && !logged; ++i) {
        session_->Step(1.0 / 60.0);
        for (const auto& line : session_->Log())
            if (line.find("404") != std::string::npos) logged = true;
        if (!logged) usleep(2000);
    }
    EXPECT_TRUE(logged);
    EXPECT_EQ(SeatZeroPicture(), before);
}

}  // namespace
