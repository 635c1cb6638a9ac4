/*
 * Defines the two advertising callbacks, both empty until something assigns them.
 */
#include "match/MatchAds.h"

std::function<void()> MatchAds::requestBanner;
std::function<void()> MatchAds::showInterstitial;
