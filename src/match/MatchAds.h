#pragma once
#include <functional>

// What a match asks of the advertising layer above it: a banner when the match
// scene opens, an interstitial when the result shows. The ad controller fills
// these in while it lives; empty ones do nothing.
struct MatchAds {
    static std::function<void()> requestBanner;
    static std::function<void()> showInterstitial;
};
