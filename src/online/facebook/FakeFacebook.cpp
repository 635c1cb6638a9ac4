/*
 * Plays a scripted platform through a queue: each request records its name and queues a callback,
 * and Tick runs what is queued.
 */
#include "online/facebook/FakeFacebook.h"

namespace fb {

void FakeFacebook::Init(InitDelegate onInit, HideDelegate hide) {
    calls.push_back("Init");
    onHide = std::move(hide);
    // The script fields are read when the callback runs, so a test may still change them between
    // the call and the Tick.
    later_.push_back([this, onInit] {
        initialized_ = initSucceeds;
        if (initialized_ && loggedInAtStart) loggedIn_ = true;
        if (onInit) onInit();
    });
}

void FakeFacebook::LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDelegate onResult) {
    calls.push_back("LogIn");
    lastPermissions = permissions;
    later_.push_back([this, onResult] {
        if (loginResult.Error.empty() && !loginResult.Cancelled && !loginResult.RawResult.empty()) loggedIn_ = true;
        if (onResult) onResult(loginGivesNoResult ? nullptr : &loginResult);
    });
}

void FakeFacebook::GraphGet(const std::string& path, GraphDelegate onResult) {
    calls.push_back("Graph " + path);
    (holdGraph ? held_ : later_).push_back([this, path, onResult] {
        // The reply is looked up by the exact path, query included.
        GraphResult r;
        if (auto it = graphReplies.find(path); it != graphReplies.end()) r = it->second;
        else r.Error = "no scripted reply for " + path;
        if (onResult) onResult(r);
    });
}

void FakeFacebook::LogOut() {
    calls.push_back("LogOut");
    loggedIn_ = false;
}

void FakeFacebook::ReleaseGraph() {
    holdGraph = false;
    // Held replies go behind those already queued and run on the next Tick, not here.
    for (auto& fn : held_) later_.push_back(std::move(fn));
    held_.clear();
}

void FakeFacebook::Tick(double) {
    // The queue is emptied first because a callback may make new requests; those wait for the next
    // Tick instead of growing the list being walked.
    auto due = std::move(later_);
    later_.clear();
    for (auto& fn : due) fn();
}

}  // namespace fb
