/*
 * Turns enumerators into text for states, formats and channels, with a fallback for values outside
 * each set so that a bad cast still gives printable text.
 */
#include "game/ads/AdDefs.h"

namespace Ad {

const char* ToString(AD_UNIT_STATE state) {
  switch (state) {
    case AD_UNIT_STATE::INIT:
      return "INIT";
    case AD_UNIT_STATE::LOADING:
      return "LOADING";
    case AD_UNIT_STATE::LOADED:
      return "LOADED";
    case AD_UNIT_STATE::ERROR:
      return "ERROR";
    case AD_UNIT_STATE::SHOWUP:
      return "SHOWUP";
    case AD_UNIT_STATE::IMPRESSION:
      return "IMPRESSION";
    case AD_UNIT_STATE::CLOSED:
      return "CLOSED";
  }
  // Reached only by a value that matches no enumerator, such as an integer cast without a check.
  return "?";
}

const char* ToString(AD_TYPE type) {
  switch (type) {
    case AD_TYPE::BANNER:
      return "BANNER";
    case AD_TYPE::INTERSTITIAL:
      return "INTERSTITIAL";
    case AD_TYPE::VIDEO:
      return "VIDEO";
    case AD_TYPE::NATIVE:
      return "NATIVE";
    case AD_TYPE::NATIVE_INTERSTITIAL:
      return "NATIVE_INTERSTITIAL";
    case AD_TYPE::NATIVE_BANNER:
      return "NATIVE_BANNER";
    case AD_TYPE::NONE:
      return "NONE";
  }
  return "?";
}

const std::string& ChannelLabel(AD_CHANNEL ch) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string none;
  auto i = static_cast<int32_t>(ch);
  // The table has 11 labels, so HUAWEI (10) is the last valid index; NONE (11) and negative values
  // get the empty text.
  if (i < 0 || i >= static_cast<int32_t>(AD_CHANNEL_NAME.size())) return none;
  return AD_CHANNEL_NAME[i];
}

}  // namespace Ad
