// The account server's reply decoders: any reply body, read as every record
// the game expects. Decoding never throws; it either succeeds with no reason
// or fails with a one-line reason; the same text always decodes the same way;
// a decoded leaderboard written out again reads back the same; a published
// version that reads as a version compares equal to itself.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "online/backend/BackendRecords.h"
#include "online/backend/VersionNumber.h"

namespace {

using namespace tw::backend;

template <class Record>
bool DecodeChecked(const std::string& text, Record& out, const char* what) {
    std::string error;
    const bool ok = Decode(text, out, error);
    if (ok && !error.empty()) tw::fuzz::Finding(std::string(what) + ": decoded, yet with a reason");
    if (!ok && error.empty()) tw::fuzz::Finding(std::string(what) + ": refused without a reason");
    if (tw::fuzz::SpansLines(error)) tw::fuzz::Finding(std::string(what) + ": the reason spans lines");
    Record again;
    std::string error2;
    if (Decode(text, again, error2) != ok || error2 != error)
        tw::fuzz::Finding(std::string(what) + ": the same text decodes differently");
    return ok;
}

bool SameBoard(const LeaderboardRes& a, const LeaderboardRes& b) {
    if (a.UserCoins.size() != b.UserCoins.size() || a.gamePlayed.size() != b.gamePlayed.size()) return false;
    for (size_t i = 0; i < a.UserCoins.size(); ++i)
        if (a.UserCoins[i].UserName != b.UserCoins[i].UserName || a.UserCoins[i].coins != b.UserCoins[i].coins ||
            a.UserCoins[i].email != b.UserCoins[i].email)
            return false;
    for (size_t i = 0; i < a.gamePlayed.size(); ++i)
        if (a.gamePlayed[i].UserName != b.gamePlayed[i].UserName ||
            a.gamePlayed[i].gamePlayed != b.gamePlayed[i].gamePlayed || a.gamePlayed[i].email != b.gamePlayed[i].email)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    LoginRes login;
    if (DecodeChecked(text, login, "LoginRes") && login.auth && login.token.size() > text.size())
        tw::fuzz::Finding("LoginRes: a token longer than the reply");

    RegRes reg;
    DecodeChecked(text, reg, "RegRes");

    AuthRes auth;
    if (DecodeChecked(text, auth, "AuthRes") && auth.user && auth.user->refCodeReward &&
        auth.user->refCodeReward->size() > text.size())
        tw::fuzz::Finding("AuthRes: a referral reward longer than the reply");

    LeaderboardRes board;
    if (DecodeChecked(text, board, "LeaderboardRes")) {
        LeaderboardRes again;
        std::string error;
        if (!Decode(Describe(board), again, error) || !SameBoard(board, again))
            tw::fuzz::Finding("LeaderboardRes: the lists written out do not read back the same");
    }

    ApkversionClass version;
    if (DecodeChecked(text, version, "ApkversionClass")) {
        if (auto v = VersionNumber::Parse(version.apkversion); v && v->Compare(*v) != 0)
            tw::fuzz::Finding("ApkversionClass: a version differs from itself");
    }
    // The bare text as a version too: parsing never throws and orders consistently.
    if (auto v = VersionNumber::Parse(text)) {
        const auto one = VersionNumber::Parse("1.9");
        if (v->Compare(*one) != -one->Compare(*v)) tw::fuzz::Finding("VersionNumber: the order is not symmetric");
    }
    return 0;
}
